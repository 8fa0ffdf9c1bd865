// The system services of the native build: a real clock, the one window a test opens
// (native_window.h), and no INI files, modules, registry, other windows or locks, whose services
// answer as for a missing key, module, value or window, or a held lock.
#include "platform/system.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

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

uint32_t ProfileString(const char*, const char*, const char* fallback, char* buffer,
                       uint32_t size, const char*)
{
    if (size == 0) return 0;
    size_t length = strnlen(fallback ? fallback : "", size - 1);
    memcpy(buffer, fallback ? fallback : "", length);
    buffer[length] = '\0';
    return (uint32_t)length;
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

bool IsReadable(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return false;
    fclose(file);
    return true;
}

bool Exists(const char* path) { return access(path, F_OK) == 0; }

uint32_t ModulePath(void*, char*, uint32_t) { return 0; }

void MachineString(const char*, const char*, char* text, uint32_t size)
{
    if (size > 0) text[0] = '\0';
}

bool WindowOfClass(const char*) { return false; }

// No work library is made natively: no lock is given.
void* LockPath(const char*) { return nullptr; }
void ReleaseLock(void*) {}

uint32_t NowMilliseconds()
{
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

const SystemServices kPosix = {ProfileString, Environment, CurrentDirectory, ChangeDirectory,
                               IsReadable,    Exists,      ModulePath,       MachineString,
                               WindowOfClass, LockPath,    ReleaseLock,      NowMilliseconds,
                               WindowExists,  SendToWindow};

}  // namespace

const SystemServices& DefaultSystem() { return kPosix; }

void SetNativeWindow(void* window, NativeWindowProc proc)
{
    g_window = window;
    g_windowProc = proc;
}
