// The system services of the native build: INI files read as Windows reads them, the
// environment, directories, file probes, the executable's path, lock files, a real clock and
// the one window a test or the tool opens (native_window.h). There is no registry and no window
// of another program, so those services answer as for a missing value or window.
#include "platform/system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

#include "common/fixed_now.h"
#include "platform/ini_text.h"
#include "platform/lock_file_posix.h"
#include "platform/native_window.h"

namespace {

// Copies text into buffer as the Win32 calls that return a length do: its length when it fits,
// else the size it needs with the NUL (buffer untouched).
uint32_t CopyOrNeed(const char* text, char* buffer, uint32_t size)
{
    size_t length = strlen(text);
    if (length >= size) return (uint32_t)length + 1;
    memcpy(buffer, text, length + 1);
    return (uint32_t)length;
}

// Copies what fits, as the Win32 calls that cut: the characters copied, always terminated.
uint32_t CopyCut(const char* text, size_t length, char* buffer, uint32_t size)
{
    if (size == 0) return 0;
    if (length > size - 1) length = size - 1;
    memcpy(buffer, text, length);
    buffer[length] = '\0';
    return (uint32_t)length;
}

bool ReadWhole(const char* path, std::string* text)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return false;
    char piece[8192];
    size_t got;
    while ((got = fread(piece, 1, sizeof piece, file)) > 0) text->append(piece, got);
    fclose(file);
    return true;
}

// A file named without a directory would be looked for in the Windows directory, which a
// native machine has not: its settings are missing.
uint32_t ProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                       uint32_t size, const char* file)
{
    if (size == 0) return 0;
    std::string text, value;
    if (section != nullptr && key != nullptr && file != nullptr && strchr(file, '/') != nullptr &&
        ReadWhole(file, &text) && FindIniSetting(text, section, key, &value)) {
        return CopyCut(value.data(), value.size(), buffer, size);
    }
    const char* none = fallback ? fallback : "";
    return CopyCut(none, strlen(none), buffer, size);
}

uint32_t Environment(const char* name, char* buffer, uint32_t size)
{
    const char* value = getenv(name);
    return value ? CopyOrNeed(value, buffer, size) : 0;
}

uint32_t CurrentDirectory(char* buffer, uint32_t size)
{
    char* directory = getcwd(nullptr, 0);
    if (directory == nullptr) return 0;
    uint32_t result = CopyOrNeed(directory, buffer, size);
    free(directory);
    return result;
}

bool ChangeDirectory(const char* path) { return chdir(path) == 0; }

// A file, not a directory, that opens for reading.
bool IsReadable(const char* path)
{
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat status;
    bool readable = fstat(file, &status) == 0 && !S_ISDIR(status.st_mode);
    close(file);
    return readable;
}

bool Exists(const char* path) { return access(path, F_OK) == 0; }

// The executable's path; a module of another kind does not exist natively.
uint32_t ModulePath(void* module, char* buffer, uint32_t size)
{
    if (module != nullptr || size == 0) return 0;
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || (size_t)length >= sizeof path) return 0;
    uint32_t copied = CopyCut(path, (size_t)length, buffer, size);
    return copied < (size_t)length ? size : copied;
}

void MachineString(const char*, const char*, char* text, uint32_t size)
{
    if (size > 0) text[0] = '\0';
}

void* WindowOfClass(const char*) { return nullptr; }

// A lock that another holds is busy; one whose file its holder deleted meanwhile (releasing it)
// is tried again on the path's new file.
void* LockPath(const char* path)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        HeldLockFile* held = nullptr;
        LockFileTry tried = TryLockFile(path, &held);
        if (tried == LockFileTry::kHeld) return held;
        if (tried != LockFileTry::kReplaced) return nullptr;
    }
    return nullptr;
}

void ReleaseLock(void* lock) { ReleaseLockFile(static_cast<HeldLockFile*>(lock)); }

uint32_t NowMilliseconds()
{
    int64_t fixed = 0;
    if (FixedNow(&fixed)) return (uint32_t)(fixed * 1000);
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (uint32_t)((uint64_t)tv.tv_sec * 1000u + (uint64_t)tv.tv_usec / 1000u);
}

// The one window that tests may open (native_window.h), and its procedure.
NativeWindowProc g_windowProc = nullptr;
void* g_window = nullptr;

bool WindowExists(void* window) { return window != nullptr && window == g_window; }

intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (!WindowExists(window) || g_windowProc == nullptr) return 0;
    return g_windowProc(window, message, wParam, lParam);
}

bool RemoveFile(const char* path) { return unlink(path) == 0; }

// errno in Windows' numbers, which the codes of the layers above are given in.
uint32_t LastFileError()
{
    switch (errno) {
    case 0: return 0;
    case ENOENT: return 2;        // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;       // ERROR_PATH_NOT_FOUND
    case EMFILE: return 4;        // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;         // ERROR_ACCESS_DENIED
    case ENOMEM: return 8;        // ERROR_NOT_ENOUGH_MEMORY
    case ENOSPC: return 112;      // ERROR_DISK_FULL
    case ENAMETOOLONG: return 206;  // ERROR_FILENAME_EXCED_RANGE
    default: return 31;           // ERROR_GEN_FAILURE
    }
}

const SystemServices kPosix = {ProfileString, Environment,  CurrentDirectory, ChangeDirectory,
                               IsReadable,    Exists,       ModulePath,       MachineString,
                               WindowOfClass, LockPath,     ReleaseLock,      NowMilliseconds,
                               WindowExists,  SendToWindow, RemoveFile,       LastFileError,
                               '/'};

}  // namespace

const SystemServices& DefaultSystem() { return kPosix; }

void SetNativeWindow(void* window, NativeWindowProc proc)
{
    g_window = window;
    g_windowProc = proc;
}
