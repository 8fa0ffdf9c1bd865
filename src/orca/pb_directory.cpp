// The temporary change into PowerBuilder 5's directory, found through its App Paths key.
#include "orca/orca_binding.h"

#include <windows.h>

#include <string.h>

namespace {

const char kPB5AppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PB050.EXE";
const int kDirectorySize = 256;
const int kExecutableNameLength = 9;  // "PB050.EXE"

char g_savedDirectory[kDirectorySize];

// The key's string value (the default value for the empty name) into text; empty when the key
// or the value is missing, is not a string, or does not fit.
void ReadAppPathsValue(const char* valueName, char* text)
{
    text[0] = '\0';
    HKEY key = nullptr;
    // Read access only: asking for more fails for users who are not administrators.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPB5AppPathsKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    DWORD type = 0;
    DWORD size = kDirectorySize;
    LONG status = RegQueryValueExA(key, valueName, nullptr, &type,
                                   reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        text[0] = '\0';
        return;
    }
    // A value stored without its NUL, or filling the whole area, is cut to the area.
    text[size < (DWORD)kDirectorySize ? size : kDirectorySize - 1] = '\0';
}

}  // namespace

void SwitchToPBDirectory(const char* valueName, char* output, int32_t outputSize)
{
    DWORD saved = GetCurrentDirectoryA(kDirectorySize, g_savedDirectory);
    // A directory too long for the saved text could not be gone back to: then stay in it.
    bool restorable = saved != 0 && saved < (DWORD)kDirectorySize;
    if (!restorable) g_savedDirectory[0] = '\0';

    char directory[kDirectorySize];
    ReadAppPathsValue(valueName, directory);
    if (directory[0] == '\0') return;
    if (lstrcmpiA(valueName, "path") == 0) {
        char* separator = strchr(directory, ';');
        if (separator) *separator = '\0';
    } else {
        size_t length = strlen(directory);
        directory[length > (size_t)kExecutableNameLength ? length - kExecutableNameLength : 0] =
            '\0';
    }
    if (directory[0] == '\0') return;
    if (output) {
        if ((int32_t)strlen(directory) >= outputSize) return;
        strcpy(output, directory);
    }
    if (restorable) SetCurrentDirectoryA(directory);
}

void RestoreDirectory()
{
    if (g_savedDirectory[0] != '\0') SetCurrentDirectoryA(g_savedDirectory);
}
