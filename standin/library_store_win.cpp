// Win32 file handling of the stand-in's libraries.
#include "library_store.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "library_file.h"
#include "standin_errors.h"
#include "store_faults.h"

namespace {

std::string FullPath(const std::string& path)
{
    char buffer[MAX_PATH];
    char* filePart = nullptr;
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, &filePart);
    if (n == 0 || n >= sizeof buffer) return path;
    return std::string(buffer, n);
}

std::string DirectoryOf(const std::string& fullPath)
{
    size_t slash = fullPath.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash + 1);
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD piece = (DWORD)std::min<size_t>(bytes.size() - done, 1u << 20);
        DWORD written = 0;
        if (StoreFaultNow()) {
            // A disk that fills up takes part of the piece and then refuses the rest.
            WriteFile(file, bytes.data() + done, piece / 2, &written, nullptr);
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        if (!WriteFile(file, bytes.data() + done, piece, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

int32_t ReadWholeFile(const std::string& path, std::string* bytes, std::string* problem)
{
    auto tell = [&](const char* what) {
        if (problem) *problem = path + ": " + what;
    };
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                       error == ERROR_INVALID_NAME;
        tell(missing ? "no such file" : "the file cannot be opened");
        return missing ? kErrLibraryNotFound : kErrReadFailed;
    }
    // Closed however the read ends, also when memory for the bytes runs out.
    struct Closer {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer{file};
    int32_t result = kStandinOk;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) {
        tell("the file's size cannot be read");
        result = kErrReadFailed;
    } else if (size.QuadPart > (LONGLONG)kMaxLibraryFileSize) {
        tell("the file is larger than 256 MB");
        result = kErrLibraryTooLarge;
    } else {
        bytes->assign((size_t)size.QuadPart, '\0');
        size_t done = 0;
        while (done < bytes->size()) {
            DWORD read = 0;
            DWORD piece = (DWORD)std::min<size_t>(bytes->size() - done, 1u << 20);
            if (!ReadFile(file, &(*bytes)[done], piece, &read, nullptr) || read == 0) break;
            done += read;
        }
        // A file that shrank while it was read is read as far as it goes: the format check
        // then refuses it.
        bytes->resize(done);
    }
    return result;
}

int32_t ReplaceWholeFile(const std::string& path, const std::string& bytes)
{
    std::string target = FullPath(path);
    char temporary[MAX_PATH];
    if (StoreFaultNow() || GetTempFileNameA(DirectoryOf(target).c_str(), "zsl", 0, temporary) == 0)
        return kErrWriteFailed;
    HANDLE file = StoreFaultNow() ? INVALID_HANDLE_VALUE
                             : CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(temporary);
        return kErrWriteFailed;
    }
    bool written = WriteAll(file, bytes) && !StoreFaultNow() && FlushFileBuffers(file);
    CloseHandle(file);
    if (!written || StoreFaultNow() ||
        !MoveFileExA(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        return kErrWriteFailed;
    }
    return kStandinOk;
}

bool FileStamp(const std::string& path, uint64_t* size, uint64_t* writeTime)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    *size = ((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    *writeTime = ((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) |
                 data.ftLastWriteTime.dwLowDateTime;
    return true;
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int32_t DeleteWholeFile(const std::string& path)
{
    return DeleteFileA(path.c_str()) ? kStandinOk : kErrDeleteFailed;
}

bool SameFilePath(const std::string& a, const std::string& b)
{
    return lstrcmpiA(FullPath(a).c_str(), FullPath(b).c_str()) == 0;
}
