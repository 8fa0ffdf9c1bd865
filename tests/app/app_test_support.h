// Helpers of the application tests: files in the working directory, PB.INI settings, the
// environment, and a window that collects directory notices.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.h"
#include "message_window.h"
#include "zendry32.h"

std::string InWorkingDirectory(const std::string& name);
// Writes one setting into the PB.INI at path (made when missing).
void WriteSetting(const std::string& path, const char* section, const char* key,
                  const char* value);
// A file that reads as a library of the version ('3', '4', '5') or as none ('x').
void WriteLibraryHeader(const std::string& path, char versionDigit);
bool FileExists(const std::string& path);
// A module loaded from the working directory, for hDLLInstance: work libraries are then made
// here, away from the other test programs.
void* WorkingDirectoryModule();

// The application sales of sales.pbl opened at version 5 on the recording ORCA library, its list
// the work library (1), a.pbl (2) and b.pbl (3), PB.INI in the working directory.
class ProbeApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Library(int32_t index);  // the path of the list's library index, or empty

    ZendryApp app = nullptr;
    std::string ini;
};

// Sets an environment variable (null: removes it) for the test's duration, and makes the
// PB.INI search build its list again on both sides.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::string saved_;
    bool wasSet_;
};

// One directory notice as a window received it.
struct ReceivedNotice {
    void* Window;
    uint32_t Message;
    uintptr_t WParam;
    std::string Comments;
    std::string TimeText;
    int32_t Time;
    int32_t Size;
    std::string EntryName;
    int32_t EntryType;
};

// A message-only window that keeps every message at or above WM_USER as a directory notice.
class NoticeWindow {
public:
    NoticeWindow();
    void* Handle() const { return window_.Handle(); }
    static std::vector<ReceivedNotice>& Received();

private:
    MessageWindow window_;
};
