// The operating system services that the application logic needs, behind one table.
//
// The DLL build installs the Win32 services (system_win.cpp), the native build the POSIX ones
// (system_posix.cpp); tests install a fake to drive the logic above without touching the
// machine. Every service follows its Win32 counterpart's contract, so that the logic reads the
// same under either: a text result is NUL-terminated and cut to the buffer where the Win32 call
// cuts it, and a length result is what that call returns.
#pragma once

#include <stdint.h>

struct SystemServices {
    // A key's value from an INI file into buffer (size bytes), fallback when it is missing; the
    // characters copied, at most size - 1 (GetPrivateProfileString).
    uint32_t (*ProfileString)(const char* section, const char* key, const char* fallback,
                              char* buffer, uint32_t size, const char* file);
    // An environment variable's value into buffer: its length when it fits, else the size it
    // needs with the NUL; 0 when it is not set (GetEnvironmentVariable).
    uint32_t (*Environment)(const char* name, char* buffer, uint32_t size);
    // The current directory into buffer: its length when it fits, else the size it needs with
    // the NUL; 0 on failure (GetCurrentDirectory).
    uint32_t (*CurrentDirectory)(char* buffer, uint32_t size);
    bool (*ChangeDirectory)(const char* path);
    // Whether the file can be opened for reading.
    bool (*IsReadable)(const char* path);
    // Whether anything (file or directory) is at path.
    bool (*Exists)(const char* path);
    // The path of a module's file (null: the executable) into buffer: its length; size when it
    // was cut; 0 on failure (GetModuleFileName).
    uint32_t (*ModulePath)(void* module, char* buffer, uint32_t size);
    // A string value of a key under the machine's registry hive into text (size bytes; the
    // empty name reads the key's default value). Empty when the key or the value is missing or
    // is no string; a value stored without its NUL, or filling the whole area, is cut to
    // size - 1 characters.
    void (*MachineString)(const char* key, const char* valueName, char* text, uint32_t size);
    // A top-level window of the class, or null when none exists (FindWindow).
    void* (*WindowOfClass)(const char* className);
    // A lock file at path, made if missing and held by this process alone: null when another
    // holds it. The lock ends when it is released or the process ends in any way; a released
    // lock takes its file along (CreateFile with no sharing and FILE_FLAG_DELETE_ON_CLOSE; the
    // native lock is flock's, and a file left by a process that died is taken over).
    void* (*LockPath)(const char* path);
    void (*ReleaseLock)(void* lock);
    // Milliseconds since 1970 (seconds * 1000 + milliseconds), kept in 32 bits; fixed by
    // ZENDRY_NOW (common/fixed_now.h) in the build's own services.
    uint32_t (*NowMilliseconds)();
    // Whether a window handle names a live window (IsWindow).
    bool (*WindowExists)(void* window);
    // Sends a message synchronously to a window and returns its answer (SendMessage).
    intptr_t (*SendToWindow)(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Deletes a file; false when it is still there or could not be reached (DeleteFile).
    bool (*RemoveFile)(const char* path);
    // The system's error code of the last file call that failed in this thread, as a Windows
    // error number (GetLastError): 2 a missing file, 3 a missing directory, 5 access denied.
    uint32_t (*LastFileError)();
    // The character that separates a path's directories: '\\' on Windows, '/' natively.
    char PathSeparator;
};

// The services in use: the build's own until a test installs others.
const SystemServices& System();
// Installs services (a test's fake); null goes back to the build's own. Returns the previous.
const SystemServices* InstallSystem(const SystemServices* services);

// The build's own services (defined in system_win.cpp or system_posix.cpp).
const SystemServices& DefaultSystem();
