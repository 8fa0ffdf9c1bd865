// The system services on Win32.
#include "platform/system.h"

#include <windows.h>

#include "common/fixed_now.h"

namespace {

uint32_t ProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                       uint32_t size, const char* file)
{
    // Windows looks for a file named without a path in its own directory, not in the current one.
    return GetPrivateProfileStringA(section, key, fallback, buffer, size, file);
}

uint32_t Environment(const char* name, char* buffer, uint32_t size)
{
    return GetEnvironmentVariableA(name, buffer, size);
}

uint32_t CurrentDirectory(char* buffer, uint32_t size)
{
    // The Win32 call takes the size before the buffer, the reverse of the table's order.
    return GetCurrentDirectoryA(size, buffer);
}

bool ChangeDirectory(const char* path) { return SetCurrentDirectoryA(path) != 0; }

bool IsReadable(const char* path)
{
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return false;
    _lclose(file);
    return true;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

uint32_t ModulePath(void* module, char* buffer, uint32_t size)
{
    return GetModuleFileNameA(static_cast<HMODULE>(module), buffer, size);
}

void MachineString(const char* keyName, const char* valueName, char* text, uint32_t size)
{
    // Emptied before the key is opened, so that the early return leaves an empty text.
    text[0] = '\0';
    HKEY key = nullptr;
    // Read access only: asking for more fails for users who are not administrators.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return;
    }
    DWORD type = 0;
    // Goes in as the room in text and comes back as the bytes stored, a stored NUL included.
    DWORD stored = size;
    LONG status = RegQueryValueExA(key, valueName, nullptr, &type,
                                   reinterpret_cast<BYTE*>(text), &stored);
    RegCloseKey(key);
    // A value longer than size fails with ERROR_MORE_DATA and so reads as empty; a value of
    // another type may already have put its bytes in text.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        text[0] = '\0';
        return;
    }
    // With size 64, four bytes stored without a NUL are ended at text[4], and a value of all 64
    // bytes loses its last one to text[63].
    text[stored < size ? stored : size - 1] = '\0';
}

void* WindowOfClass(const char* className) { return FindWindowA(className, nullptr); }

void* LockPath(const char* path)
{
    HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // CreateFile fails with INVALID_HANDLE_VALUE, which is not null, while callers test for null.
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

void ReleaseLock(void* lock) { CloseHandle(static_cast<HANDLE>(lock)); }

// The 32 bits wrap about every 49.7 days: a fixed time of 5000000 seconds gives 705032704.
uint32_t NowMilliseconds()
{
    int64_t fixed = 0;
    if (FixedNow(&fixed)) return (uint32_t)(fixed * 1000);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // 100 ns units since 1601 to milliseconds since 1970.
    return (uint32_t)((t.QuadPart - 116444736000000000ULL) / 10000ULL);
}

bool WindowExists(void* window) { return window != nullptr && IsWindow((HWND)window); }

intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return (intptr_t)SendMessageA((HWND)window, message, (WPARAM)wParam, (LPARAM)lParam);
}

bool RemoveFile(const char* path) { return DeleteFileA(path) != 0; }

// Ask right after the failed call, since a later API call in the thread may overwrite the code.
uint32_t LastFileError() { return GetLastError(); }

// Filled by position, so the order must be that of SystemServices: ChangeDirectory, IsReadable,
// Exists and RemoveFile share one signature, and swapping them would still compile.
const SystemServices kWin32 = {ProfileString, Environment,   CurrentDirectory, ChangeDirectory,
                               IsReadable,    Exists,        ModulePath,       MachineString,
                               WindowOfClass, LockPath,      ReleaseLock,      NowMilliseconds,
                               WindowExists,  SendToWindow,  RemoveFile,       LastFileError,
                               '\\'};

}  // namespace

const SystemServices& DefaultSystem() { return kWin32; }
