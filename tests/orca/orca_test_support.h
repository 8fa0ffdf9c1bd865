// Helpers of the ORCA tests: the recording library in the working directory, PowerBuilder 5's
// App Paths key, and PowerBuilder frame windows.
#pragma once

#include <stdint.h>

#include <string>

// Copies a variant of the recording library ("full", "no-geterror", "no-delete") into the
// working directory as pborc050.dll, or as another file name.
void PlaceProbe(const char* variant, const char* fileName = "pborc050.dll");
void RemoveFile(const char* fileName);
std::string ProbeDirectory(const char* variant);
std::string CurrentDirectory();

// The recording library's own exports, reached in the loaded pborc050.dll.
struct Probe {
    static const char* LastCall();
    static int32_t ErrorFetches();
    static void SetResult(int32_t result);
    static void SetOpenFails(int32_t fails);
    static void FailOn(const char* entry, int32_t result);  // e.g. "LibraryCreate"
    static int32_t Calls();
    static void Reset();
};

// PowerBuilder 5's App Paths key with the given values (null: not set), deleted when it ends.
class AppPathsKey {
public:
    AppPathsKey(const char* defaultValue, const char* pathValue);
    ~AppPathsKey();
    AppPathsKey(const AppPathsKey&) = delete;
    AppPathsKey& operator=(const AppPathsKey&) = delete;
};

// A top-level window of a PowerBuilder frame class, as a running PowerBuilder shows.
class FrameWindow {
public:
    explicit FrameWindow(const char* className);
    ~FrameWindow();
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;
    void* Handle() const { return window_; }

private:
    const char* className_;
    void* window_;
};
