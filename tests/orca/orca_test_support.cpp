// Helpers of the ORCA tests.
#include "orca_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {
// Reaches the recording library through exports looked up afresh on each call, so no pointer into
// an unloaded copy is kept. When the library is absent the test is marked as failed, and the Probe
// methods do nothing or return an empty string or -1. The key and window classes set things up in
// their constructors and undo them in their destructors, which ties both to a test's scope.
const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PB050.EXE";

FARPROC ProbeEntry(const char* name)
{
    HMODULE probe = GetModuleHandleA("pborc050.dll");
    return probe ? GetProcAddress(probe, name) : nullptr;
}

template <typename Fn>
Fn ProbeFunction(const char* name)
{
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(ProbeEntry(name)));
    EXPECT_NE(fn, nullptr) << name << ": the recording library is not loaded";
    return fn;
}
}  // namespace

std::string ProbeDirectory(const char* variant)
{
    return std::string(ZENDRY_PROBE_DIR) + "\\" + variant;
}

void PlaceProbe(const char* variant, const char* fileName)
{
    std::string source = ProbeDirectory(variant) + "\\pborc050.dll";
    // The assertion leaves only this function, so a failed copy marks the test as failed but the
    // caller goes on. FALSE lets the copy replace an existing file.
    ASSERT_TRUE(CopyFileA(source.c_str(), fileName, FALSE))
        << source << ": " << GetLastError();
}

void RemoveFile(const char* fileName) { DeleteFileA(fileName); }

std::string CurrentDirectory()
{
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    return directory;
}

const char* Probe::LastCall()
{
    auto fn = ProbeFunction<const char*(__stdcall*)()>("ProbeLastCall");
    return fn ? fn() : "";
}

int32_t Probe::ErrorFetches()
{
    auto fn = ProbeFunction<int32_t(__stdcall*)()>("ProbeErrorFetches");
    return fn ? fn() : -1;
}

void Probe::SetResult(int32_t result)
{
    auto fn = ProbeFunction<void(__stdcall*)(int32_t)>("ProbeSetResult");
    if (fn) fn(result);
}

void Probe::SetOpenFails(int32_t fails)
{
    auto fn = ProbeFunction<void(__stdcall*)(int32_t)>("ProbeSetOpenFails");
    if (fn) fn(fails);
}

void Probe::FailOn(const char* entry, int32_t result)
{
    auto fn = ProbeFunction<void(__stdcall*)(const char*, int32_t)>("ProbeFailOn");
    if (fn) fn(entry, result);
}

int32_t Probe::Calls()
{
    auto fn = ProbeFunction<int32_t(__stdcall*)()>("ProbeCalls");
    return fn ? fn() : -1;
}

void Probe::Reset()
{
    auto fn = ProbeFunction<void(__stdcall*)()>("ProbeReset");
    if (fn) fn();
}

AppPathsKey::AppPathsKey(const char* defaultValue, const char* pathValue)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAppPaths, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Without the right to write under HKEY_LOCAL_MACHINE there is no key to fill; the failure is
    // already noted above.
    if (key == nullptr) return;
    if (defaultValue) {
        // The empty name addresses the key's default value; the added 1 stores the terminating
        // null that REG_SZ data needs.
        RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(defaultValue),
                       (DWORD)strlen(defaultValue) + 1);
    }
    if (pathValue) {
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(pathValue),
                       (DWORD)strlen(pathValue) + 1);
    }
    RegCloseKey(key);
}

AppPathsKey::~AppPathsKey() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kAppPaths); }

// Keeps the pointer, not a copy, so className must outlive the object: the destructor unregisters
// the class by it.
FrameWindow::FrameWindow(const char* className) : className_(className), window_(nullptr)
{
    WNDCLASSA frameClass = {};
    frameClass.lpfnWndProc = DefWindowProcA;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.lpszClassName = className;
    RegisterClassA(&frameClass);
    window_ = CreateWindowA(className, "PowerBuilder", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                            nullptr, nullptr, frameClass.hInstance, nullptr);
    EXPECT_NE(window_, nullptr) << className;
}

FrameWindow::~FrameWindow()
{
    // A class cannot be unregistered while one of its windows exists, so the window goes first.
    DestroyWindow(static_cast<HWND>(window_));
    UnregisterClassA(className_, GetModuleHandleA(nullptr));
}
