// The example application opened in the test's directory, and helpers to look at objects.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "message_window.h"
#include "zendry32.h"

// Entry types and retrieval levels as the exports number them.
const int32_t kWindow = 7;
const int32_t kDataWindow = 1;
const int32_t kQuery = 4;

// The libraries of the example's list, as PB.INI names them; library 1 is the work library.
extern const char* const kSalesLibrary;
extern const char* const kUiLibrary;
extern const char* const kDataLibrary;

// Fresh copies of the example's libraries, its PB.INI and the ORCA stand-in in the current
// directory, the work library made beside them, and the application opened from PB.INI.
class SalesApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ZendryApp app = nullptr;
};

// A text of n blanks: a caller's buffer of that capacity.
std::string Blanks(size_t n);

// The object's export text through GetObjectSource; empty when it cannot be had.
std::string SourceOf(ZendryObject obj);
// Every entry of a list reader: GetObjectError, GetObjectAncestors and the like.
std::vector<std::string> ListOf(ZendryObject obj,
                                int32_t(__stdcall* reader)(ZendryObject, int32_t, char*));
std::vector<std::string> CompileErrorsOf(ZendryObject obj);
// References as "type:name".
std::vector<std::string> ReferencesOf(ZendryObject obj);
// The path of library index of the application's list.
std::string LibraryPath(ZendryApp app, int32_t index);
// The error message VGetErrorExt forms.
std::string ErrorText(ZendryApp app);
// Replaces the object's text in memory, as an editor would.
void ReplaceSource(ZendryObject obj, const std::string& text);

// A window that records the notifications it receives: the name each record points to.
class NotificationWindow {
public:
    NotificationWindow();
    void* Handle() const { return window_.Handle(); }
    // How many of the coming notifications carry reference records; the rest are ancestors.
    void ExpectReferences(int32_t count);
    const std::vector<std::string>& Received() const;

private:
    MessageWindow window_;
};
