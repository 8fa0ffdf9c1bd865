/*
 * Locates a file through the system's search, then opens it for reading, and gives 0 only when
 * both succeed; a failure gives a Win32 error code.
 */
#include "platform/file_search.h"

#include <windows.h>

#include <string.h>

namespace {

bool HasDirectoryPart(const char* name) { return strpbrk(name, "\\/:") != nullptr; }

}  // namespace

uint32_t TestFileExists(const char* name)
{
    char found[MAX_PATH];
    // Cleared so that a code left by an earlier call is not taken for this search's.
    SetLastError(0);
    DWORD length = SearchPathA(nullptr, name, nullptr, sizeof found, found, nullptr);
    if (length == 0) {
        DWORD error = GetLastError();
        // The search reports a missing directory as a missing file; the path itself tells.
        if (error == ERROR_FILE_NOT_FOUND && HasDirectoryPart(name) &&
            GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_PATH_NOT_FOUND) {
            error = ERROR_PATH_NOT_FOUND;
        }
        return error ? error : ERROR_FILE_NOT_FOUND;
    }
    // For a path that does not fit, the search returns the size it needs and found holds no usable
    // path.
    if (length >= sizeof found) return ERROR_INVALID_DATA;
    HFILE file = _lopen(found, OF_READ);
    if (file == HFILE_ERROR) {
        DWORD error = GetLastError();
        return error ? error : ERROR_ACCESS_DENIED;
    }
    _lclose(file);
    return 0;
}
