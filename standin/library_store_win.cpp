// Win32 file handling of the stand-in's libraries.
#include "library_store.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <stdio.h>

#include <algorithm>

#include "library_file.h"
#include "standin_errors.h"
#include "store_system.h"

namespace {

// Resolves the path against the current directory. GetFullPathNameA returns the length without the
// NUL on success, 0 on failure, and the size it would need when the buffer is too small. In the
// last two cases the path comes back as it was given, so callers can get a relative path.
std::string FullPath(const std::string& path)
{
    char buffer[MAX_PATH];
    char* filePart = nullptr;
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, &filePart);
    if (n == 0 || n >= sizeof buffer) return path;
    return std::string(buffer, n);
}

// Keeps the trailing slash: "C:\a\b.pbl" gives "C:\a\". A path without a slash gives ".".
std::string DirectoryOf(const std::string& fullPath)
{
    size_t slash = fullPath.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash + 1);
}

// The cause of a failed call from its system error.
FileFailure FailureOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME: return FileFailure::kNoSuchFile;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return FileFailure::kNoSuchFolder;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileFailure::kDiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FileFailure::kHeldOpen;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return FileFailure::kNoPermission;
    case ERROR_FILENAME_EXCED_RANGE: return FileFailure::kPathTooLong;
    default: return FileFailure::kOther;
    }
}

// The problem text of a failure, with the system's number when the cause has no words.
std::string Problem(const std::string& path, FileFailure failure, DWORD error = 0)
{
    return FileProblem(path, failure, "Windows error", (long)error);
}

// The cause that keeps an existing path from being replaced or deleted as a file, or none.
bool RefusesChange(const std::string& path, FileFailure* failure)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) *failure = FileFailure::kNotAFile;
    else if (attributes & FILE_ATTRIBUTE_READONLY) *failure = FileFailure::kReadOnly;
    else return false;
    return true;
}

// Why an existing file refused to be replaced or deleted: another program's handle on it (which
// a reader keeps for a moment, another program perhaps longer), or the file itself.
FileFailure WhyRefused(const std::string& path, DWORD error)
{
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION &&
        error != ERROR_LOCK_VIOLATION)
        return FailureOf(error);
    HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return FileFailure::kNoPermission;
    }
    DWORD probeError = GetLastError();
    if (probeError == ERROR_SHARING_VIOLATION || probeError == ERROR_LOCK_VIOLATION)
        return FileFailure::kHeldOpen;
    return probeError == ERROR_FILE_NOT_FOUND ? FailureOf(error) : FailureOf(probeError);
}

// Repeats an attempt on an existing file while another program holds the file open, until the
// store's wait has passed. False with the last cause (and its system error) when it failed.
template <typename Attempt>
bool WhileHeldOpen(const std::string& path, Attempt attempt, FileFailure* failure, DWORD* error)
{
    DWORD start = GetTickCount();
    for (DWORD pause = 1;; pause = std::min<DWORD>(pause * 2, 50)) {
        if (attempt()) return true;
        *error = GetLastError();
        *failure = WhyRefused(path, *error);
        if (*failure != FileFailure::kHeldOpen || GetTickCount() - start >= StoreWaitMilliseconds())
            return false;
        Sleep(pause);
    }
}

// Counts one file operation of a write (store_system.h); true, with the system's error of a
// failed write, when it is the one that must fail.
bool FaultNow()
{
    if (!StoreFaultNow()) return false;
    SetLastError(ERROR_WRITE_FAULT);
    return true;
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
        if (!WriteFile(file, bytes.data() + done, piece, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}


// What the lock file of a held lock says of its holder.
std::string HolderOf(const std::string& lockPath)
{
    HANDLE file = CreateFileA(lockPath.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    char text[512];
    DWORD got = 0;
    if (!ReadFile(file, text, sizeof text - 1, &got, nullptr)) got = 0;
    CloseHandle(file);
    return std::string(text, got);
}

// Writes who holds the lock into its file: the process, its program and the time. Other
// processes read it from the system's cache, so it is not flushed to the disk.
void NameHolder(HANDLE lock)
{
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, sizeof program);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[MAX_PATH + 96];
    int n = snprintf(text, sizeof text, "process %lu (%s) since %04u-%02u-%02u %02u:%02u:%02u",
                     (unsigned long)GetCurrentProcessId(), program, now.wYear, now.wMonth,
                     now.wDay, now.wHour, now.wMinute, now.wSecond);
    DWORD written = 0;
    if (n > 0) WriteFile(lock, text, (DWORD)std::min<int>(n, sizeof text - 1), &written, nullptr);
}

}  // namespace

int32_t ReadWholeFile(const std::string& path, std::string* bytes, std::string* problem)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        FileFailure failure = FailureOf(error);
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            failure = FileFailure::kNotAFile;
        bool missing = failure == FileFailure::kNoSuchFile || failure == FileFailure::kNoSuchFolder;
        TellProblem(problem, Problem(path, failure, error));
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
        TellProblem(problem, path + ": the file's size cannot be read");
        result = kErrReadFailed;
    } else if (size.QuadPart > (LONGLONG)kMaxLibraryFileSize) {
        TellProblem(problem, path + ": the file is larger than 256 MB");
        result = kErrLibraryTooLarge;
    } else {
        bytes->assign((size_t)size.QuadPart, '\0');
        size_t done = 0;
        while (done < bytes->size()) {
            DWORD read = 0;
            DWORD piece = (DWORD)std::min<size_t>(bytes->size() - done, 1u << 20);
            if (!ReadFile(file, &(*bytes)[done], piece, &read, nullptr)) {
                DWORD error = GetLastError();
                TellProblem(problem, Problem(path, FailureOf(error), error));
                result = kErrReadFailed;
                break;
            }
            // A file that shrank while it was read is read as far as it goes: the format check
            // then refuses it.
            if (read == 0) break;
            done += read;
        }
        bytes->resize(done);
    }
    return result;
}

int32_t CheckReplaceable(const std::string& path, std::string* problem)
{
    FileFailure refusal;
    if (!RefusesChange(FullPath(path), &refusal)) return kStandinOk;
    TellProblem(problem, Problem(path, refusal));
    return kErrWriteFailed;
}

int32_t ReplaceWholeFile(const std::string& path, const std::string& bytes, std::string* problem)
{
    std::string target = FullPath(path);
    if (CheckReplaceable(path, problem) != kStandinOk) return kErrWriteFailed;
    char temporary[MAX_PATH];
    if (FaultNow() || GetTempFileNameA(DirectoryOf(target).c_str(), "zsl", 0, temporary) == 0) {
        DWORD error = GetLastError();
        TellProblem(problem, Problem(path, FailureOf(error), error));
        return kErrWriteFailed;
    }
    HANDLE file = FaultNow() ? INVALID_HANDLE_VALUE
                             : CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DeleteFileA(temporary);
        TellProblem(problem, Problem(path, FailureOf(error), error));
        return kErrWriteFailed;
    }
    bool written = WriteAll(file, bytes) && !FaultNow() && FlushFileBuffers(file);
    DWORD error = GetLastError();
    CloseHandle(file);
    FileFailure failure = FailureOf(error);
    if (written && FaultNow()) {
        written = false;
        error = GetLastError();
        failure = FailureOf(error);
    } else if (written) {
        written = WhileHeldOpen(target, [&] {
            return MoveFileExA(temporary, target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }, &failure, &error);
    }
    if (!written) {
        DeleteFileA(temporary);
        TellProblem(problem, Problem(path, failure, error));
        return kErrWriteFailed;
    }
    return kStandinOk;
}

bool FileStamp(const std::string& path, uint64_t* size, uint64_t* writeTime)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // On failure neither output is changed.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    *size = ((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    *writeTime = ((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) |
                 data.ftLastWriteTime.dwLowDateTime;
    return true;
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A directory does not count as a file, nor does a path whose attributes cannot be read.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int32_t DeleteWholeFile(const std::string& path, std::string* problem)
{
    FileFailure refusal;
    if (RefusesChange(path, &refusal)) {
        TellProblem(problem, Problem(path, refusal));
        return kErrDeleteFailed;
    }
    FileFailure failure = FileFailure::kOther;
    DWORD error = 0;
    bool deleted = FaultNow() ||
                   WhileHeldOpen(path, [&] { return DeleteFileA(path.c_str()) != 0; }, &failure, &error);
    if (!deleted) {
        TellProblem(problem, Problem(path, failure, error));
        return kErrDeleteFailed;
    }
    // A file the system protects may be reported deleted and stay.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        TellProblem(problem, Problem(path, FileFailure::kStillThere));
        return kErrDeleteFailed;
    }
    return kStandinOk;
}

bool SameFilePath(const std::string& a, const std::string& b)
{
    // Compares names only, so neither file has to exist: with C:\work as current directory,
    // "a.pbl" and "C:\WORK\A.PBL" are the same.
    return lstrcmpiA(FullPath(a).c_str(), FullPath(b).c_str()) == 0;
}

void LibraryLock::Release()
{
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

int32_t LockLibrary(const std::string& path, LibraryLock* lock, std::string* problem)
{
    lock->Release();
    std::string lockPath = LockPathOf(path);
    DWORD start = GetTickCount();
    for (DWORD pause = 1;; pause = std::min<DWORD>(pause * 2, 20)) {
        // Others may read who holds it, nobody may take it too; it goes when its last handle does.
        HANDLE handle = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            SetEndOfFile(handle);
            NameHolder(handle);
            lock->handle_ = handle;
            return kStandinOk;
        }
        DWORD error = GetLastError();
        // A lock that is just going may still deny its file for a moment; a lock file that is
        // not there and cannot be made is no lock held.
        bool held = error == ERROR_SHARING_VIOLATION ||
                    (error == ERROR_ACCESS_DENIED &&
                     GetFileAttributesA(lockPath.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!held) {
            TellProblem(problem, Problem(path, FailureOf(error), error) + " (its lock file " + lockPath +
                              " cannot be made)");
            return kErrWriteFailed;
        }
        DWORD waited = GetTickCount() - start;
        if (waited >= StoreWaitMilliseconds()) {
            TellProblem(problem, LockHeldProblem(path, lockPath, HolderOf(lockPath), waited));
            return kErrWriteFailed;
        }
        Sleep(pause);
    }
}

// The lock file of a library: its long full path (so that every spelling of the library meets
// the same lock) with ".lck" added.
std::string LockPathOf(const std::string& library)
{
    std::string full = FullPath(library);
    char longPath[MAX_PATH];
    DWORD n = GetLongPathNameA(full.c_str(), longPath, sizeof longPath);
    if (n == 0 || n >= sizeof longPath) {
        // A library yet to be made: the long form of its folder.
        std::string folder = DirectoryOf(full);
        n = GetLongPathNameA(folder.c_str(), longPath, sizeof longPath);
        if (n != 0 && n < sizeof longPath) {
            std::string longFolder(longPath, n);
            if (!longFolder.empty() && longFolder.back() != '\\') longFolder += '\\';
            full = longFolder + full.substr(folder.size());
        }
    } else {
        full.assign(longPath, n);
    }
    return full + ".lck";
}

int CompareLockPaths(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()); }
