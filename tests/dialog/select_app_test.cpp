// The Select Application dialog, driven for real: the test calls VOpenApplication in the built
// DLL (whose resources hold the template) while a second thread plays the user.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.h"

namespace {

// GetProcAddress gives untyped addresses, so these signatures are the only statement of how the
// exports are called. The __stdcall convention must match the DLL, or 32-bit calls would leave the
// stack unbalanced.
typedef int32_t(__stdcall* VInitFn)(int32_t, int32_t);
typedef int32_t(__stdcall* VOpenApplicationFn)(void*, void*, char*, char*, int32_t, int32_t);
typedef intptr_t(__stdcall* DialogProcFn)(void*, uint32_t, uintptr_t, intptr_t);

// These ids have to agree with the dialog template in the DLL; a wrong one makes GetDlgItem return
// null.
const int kFileList = 1120;
const int kApplicationList = 6862;
const int kAutoDetect = 1003;
const int kVersionText = 6508;
const int kApplicationComments = 6506;
const int kLibraryComment = 6504;

// Maps 3, 4 and 5 to ids 1004, 1005 and 1006. Other versions have no button.
int VersionButton(int version) { return 1004 + (version - 3); }

// What the user sees of the dialog at one moment.
struct DialogView {
    std::vector<std::string> applications;
    // -1 equals LB_ERR, which LB_GETCURSEL returns when nothing is selected.
    int selectedApplication = -1;
    std::string applicationComments;
    std::string libraryComment;
    std::string versionText;
    bool okEnabled = false;
    UINT autoDetect = BST_UNCHECKED;
    bool versionEnabled[3] = {};  // by version - 3
    UINT versionChecked[3] = {};
};

// Returns an empty string for an index the list does not have.
std::string ItemText(HWND list, int index)
{
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return "";
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, so the buffer gets one extra
    // char and the resize removes it again.
    std::string text((size_t)length + 1, '\0');
    SendMessageA(list, LB_GETTEXT, index, (LPARAM)&text[0]);
    text.resize((size_t)length);
    return text;
}

// Text beyond 511 characters is cut off, and a missing control reads as empty.
std::string ControlText(HWND dialog, int control)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
}

// Runs on the driving thread. The actions below use SendMessageA, which returns only after the
// dialog's thread has handled the message, so a view taken after an action shows its effect
// without any waiting.
DialogView ReadView(HWND dialog)
{
    DialogView view;
    HWND list = GetDlgItem(dialog, kApplicationList);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // If the list is missing or reports LB_ERR, the loop does not run and the view has no
    // applications.
    for (int i = 0; i < count; ++i) view.applications.push_back(ItemText(list, i));
    view.selectedApplication = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    view.applicationComments = ControlText(dialog, kApplicationComments);
    view.libraryComment = ControlText(dialog, kLibraryComment);
    view.versionText = ControlText(dialog, kVersionText);
    view.okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    view.autoDetect = IsDlgButtonChecked(dialog, kAutoDetect);
    for (int version = 3; version <= 5; ++version) {
        view.versionEnabled[version - 3] =
            IsWindowEnabled(GetDlgItem(dialog, VersionButton(version))) != FALSE;
        view.versionChecked[version - 3] = IsDlgButtonChecked(dialog, VersionButton(version));
    }
    return view;
}

// The user's actions, sent from the driving thread to the dialog's.
bool SelectLibrary(HWND dialog, const char* name)
{
    HWND list = GetDlgItem(dialog, kFileList);
    // A start index of -1 searches the whole list. The match covers the full name but ignores
    // case.
    LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
    if (index == LB_ERR) return false;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL does not notify the parent, so the notification a real click would cause is
    // sent by hand. Without it the selection would move but the dialog would not react.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileList, LBN_SELCHANGE), (LPARAM)list);
    return true;
}

// Sends only the notification and leaves the selection alone, so it acts on the library already
// selected.
void DoubleClickLibrary(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kFileList);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileList, LBN_DBLCLK), (LPARAM)list);
}

// The index is zero-based and counts in the list's sorted order, not in the order of the library's
// entries.
void SelectApplication(HWND dialog, int index)
{
    HWND list = GetDlgItem(dialog, kApplicationList);
    SendMessageA(list, LB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kApplicationList, LBN_SELCHANGE), (LPARAM)list);
}

// Like DoubleClickLibrary, this works on the current selection, so SelectApplication comes first
// when another row is wanted.
void DoubleClickApplication(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kApplicationList);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kApplicationList, LBN_DBLCLK), (LPARAM)list);
}

// BM_CLICK makes the button notify its parent as a mouse click would. Clicking OK or Cancel can
// destroy the dialog, so scripts do that last.
void Click(HWND dialog, int control) { SendMessageA(GetDlgItem(dialog, control), BM_CLICK, 0, 0); }

// Carries the result out of the enumeration callback through its LPARAM; found stays null when no
// window matches.
struct DialogSearch {
    HWND found = nullptr;
};

// The dialog is told by its template's application list: the open-file dialog gives it a
// caption of its own where the request names no title.
BOOL CALLBACK FindSelectApplication(HWND window, LPARAM data)
{
    // Hidden windows are skipped, so a script does not start on a dialog still being set up. This
    // also passes over the test's owner window, which is not shown and has no such list. TRUE
    // continues the enumeration, FALSE ends it.
    if (!IsWindowVisible(window) || GetDlgItem(window, kApplicationList) == nullptr) return TRUE;
    reinterpret_cast<DialogSearch*>(data)->found = window;
    return FALSE;
}

// The thread must be the one that calls VOpenApplication, because only that thread's windows are
// enumerated.
HWND FindDialog(DWORD thread)
{
    DialogSearch search;
    EnumThreadWindows(thread, FindSelectApplication, (LPARAM)&search);
    return search.found;
}

// Polls for up to 500 times 20 ms, about 10 s. The final IsWindow check also catches a dialog that
// closed during the last sleep.
bool WaitUntilGone(HWND dialog)
{
    for (int i = 0; i < 500 && IsWindow(dialog); ++i) Sleep(20);
    return !IsWindow(dialog);
}

// The outputs of one VOpenApplication call, filled with '#' beforehand.
struct DialogOutcome {
    // -1 is none of the results the tests expect (5, 0 or 144), so it cannot pass for a returned
    // one.
    int32_t result = -1;
    std::string appName = std::string(48, '#');
    std::string libraryPath = std::string(128, '#');
    // Both flags are written by the driving thread and may be read only after Run has joined it.
    bool dialogShown = false;
    bool dialogClosed = false;
};

// Cuts a filled buffer at its first terminator: "a_main", a zero and a run of '#' give "a_main".
// Without a terminator, find returns npos and the whole buffer comes back.
std::string Text(const std::string& buffer) { return buffer.substr(0, buffer.find('\0')); }

// Used for paths, which Windows compares without regard to case.
bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && _stricmp(a.c_str(), b.c_str()) == 0;
}

// Serves functions and exported variables alike; for a variable such as hDLLInstance the result is
// the variable's address. A missing name gives null.
void* Export(HMODULE dll, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(dll, name));
}

// Fixture for driving the modal dialog. Loading the DLL, initialising it and building the
// libraries happen once for the suite; each test then gets its own owner window and picks the
// available versions with UseVersions before calling Run. The working directory is shared state:
// libraries and ORCA copies are named relative to it, so SetUp restores it before every test.
class SelectApplicationDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char directory[MAX_PATH];
        GetCurrentDirectoryA(sizeof directory, directory);
        // Recorded before any dialog opens, because this is the directory SetUp returns to and the
        // one expected in the returned library path.
        runDirectory = directory;
        dll = LoadLibraryA((std::string(ZENDRY_BIN_DIR) + "\\zendry32.dll").c_str());
        ASSERT_NE(dll, nullptr) << GetLastError();
        openApplication = reinterpret_cast<VOpenApplicationFn>(Export(dll, "VOpenApplication"));
        guardedProc = reinterpret_cast<DialogProcFn>(Export(dll, "VOpenAppDialogProc"));
        VInitFn init = reinterpret_cast<VInitFn>(Export(dll, "VInit"));
        ASSERT_NE(openApplication, nullptr);
        ASSERT_NE(guardedProc, nullptr);
        ASSERT_NE(init, nullptr);
        // Runs before any test opens the dialog, and only after all three exports are known to
        // exist.
        init(0, 0);
        MakeLibraries();
    }

    void SetUp() override
    {
        // The open-file dialog moves the current directory as the user browses.
        SetCurrentDirectoryA(runDirectory.c_str());
        // The call returns 0 for a null or invalid owner, so a real window is needed, though it is
        // never shown. It belongs to the test thread, the same one that runs the dialog.
        owner = CreateWindowA("STATIC", "Dialog owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
    }

    // DestroyWindow works only on the thread that created the window, which is why this is not
    // left to the driving thread.
    void TearDown() override { DestroyWindow(owner); }

    static void MakeLibraries();

    // Puts exactly the ORCA stand-ins of the given versions where the library finds them.
    static void UseVersions(std::vector<int> versions)
    {
        // Clears all three names first, since a copy left by an earlier test would change which
        // versions the dialog offers. Version 4, for example, is pborc040.dll.
        for (int version = 3; version <= 5; ++version) {
            std::string name = "pborc0" + std::to_string(version) + "0.dll";
            DeleteFileA(name.c_str());
            // DeleteFileA's result is ignored because the file is often absent anyway. What counts
            // is that it is gone, which fails if a DLL is still loaded and cannot be deleted.
            ASSERT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES) << name;
        }
        for (int version : versions) {
            std::string name = "pborc0" + std::to_string(version) + "0.dll";
            ASSERT_TRUE(CopyFileA((std::string(ZENDRY_STANDIN_DIR) + "\\" + name).c_str(),
                                  name.c_str(), FALSE))
                << name;
        }
    }

    // Calls VOpenApplication while the script plays the user on a second thread; the script
    // must end the dialog. A dialog still open 10 s after the script is cancelled.
    DialogOutcome Run(const std::function<void(HWND)>& script)
    {
        DialogOutcome outcome;
        // Taken here because inside the lambda GetCurrentThreadId would name the driving thread,
        // which has no dialog.
        DWORD thread = GetCurrentThreadId();
        // Ends the search when the call returns without showing a dialog. Otherwise the loop would
        // never finish and join would hang.
        std::atomic<bool> returned(false);
        std::thread user([&] {
            HWND dialog = nullptr;
            while (!returned && (dialog = FindDialog(thread)) == nullptr) Sleep(10);
            if (dialog == nullptr) return;
            outcome.dialogShown = true;
            script(dialog);
            outcome.dialogClosed = WaitUntilGone(dialog);
            // Posted rather than sent, so the driving thread does not wait on a dialog that may be
            // stuck. dialogClosed remains false, and the test can report it even if the cancel
            // works.
            if (!outcome.dialogClosed) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        // Blocks until the dialog ends, with its message loop running on this thread. The two
        // strings serve as writable buffers of 48 and 128 chars.
        outcome.result = openApplication(owner, GetModuleHandleA(nullptr), &outcome.appName[0],
                                         &outcome.libraryPath[0], 0, 0);
        returned = true;
        // Must come before outcome is read or the function returns, because the lambda writes to
        // these locals by reference.
        user.join();
        return outcome;
    }

    static std::string runDirectory;
    static HMODULE dll;
    static VOpenApplicationFn openApplication;
    static DialogProcFn guardedProc;
    HWND owner = nullptr;
};

std::string SelectApplicationDialog::runDirectory;
HMODULE SelectApplicationDialog::dll = nullptr;
VOpenApplicationFn SelectApplicationDialog::openApplication = nullptr;
DialogProcFn SelectApplicationDialog::guardedProc = nullptr;

// The export text of an application or a window, with comments when given.
std::string ExportText(const std::string& name, const char* ancestor, const char* comments)
{
    // Any ancestor other than "application" gets the window extension, so a_main yields the header
    // "$PBExportHeader$a_main.sra". MakeLibraries picks its file names by the same rule, and the
    // two must stay in step.
    std::string extension = strcmp(ancestor, "application") == 0 ? "sra" : "srw";
    std::string text = "$PBExportHeader$" + name + "." + extension + "\r\n";
    if (comments != nullptr) text += "$PBExportComments$" + std::string(comments) + "\r\n";
    text += "forward\r\nglobal type " + name + " from " + ancestor + "\r\nend type\r\n"
            "end forward\r\n\r\nglobal type " + name + " from " + ancestor +
            "\r\nend type\r\nglobal " + name + " " + name + "\r\n";
    return text;
}

// Runs orcatool with the arguments and returns its exit code.
DWORD RunOrcatool(const std::string& arguments)
{
    // CreateProcessA gets no separate program name and takes it from this line, so the path is
    // quoted in case it contains spaces.
    std::string line = "\"" + std::string(ZENDRY_STANDIN_DIR) + "\\orcatool.exe\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return (DWORD)-1;
    // If the tool is still running after a minute, the exit code reads as STILL_ACTIVE (259),
    // which is not 0 and fails the caller's check.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = (DWORD)-1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// The libraries the user browses: applications of version 5 beside a window, an older
// library of version 4, one without applications and one of version 3, whose ORCA library the
// tests never provide.
void SelectApplicationDialog::MakeLibraries()
{
    struct Entry {
        const char* name;
        const char* ancestor;
        const char* comments;
    };
    // In apps5.pbl, b_tools comes before a_main with a window between them, so the expected list
    // a_main, b_tools shows both that the applications are sorted and that the window is left out.
    struct Library {
        const char* file;
        int version;
        const char* comment;
        std::vector<Entry> entries;
    } libraries[] = {
        {"apps5.pbl", 5, "Sales desk applications",
         {{"b_tools", "application", "Maintenance tools"},
          {"w_main", "window", nullptr},
          {"a_main", "application", "Order entry for the sales desk"}}},
        {"apps4.pbl", 4, "Older applications", {{"c_legacy", "application", "Old orders"}}},
        {"empty5.pbl", 5, "Windows only", {{"w_main", "window", nullptr}}},
        {"apps3.pbl", 3, "Oldest applications", {{"d_oldest", "application", nullptr}}},
    };
    for (const Library& library : libraries) {
        // Builds a line such as: create apps4.pbl 4 "Older applications" c_legacy.sra. The comment
        // is quoted because it contains spaces.
        std::string arguments = std::string("create ") + library.file + " " +
                                std::to_string(library.version) + " \"" + library.comment + "\"";
        for (const Entry& entry : library.entries) {
            // w_main.srw is written for two libraries in turn. That works because orcatool has
            // finished with the first before the second is prepared.
            std::string file = std::string(entry.name) +
                               (strcmp(entry.ancestor, "application") == 0 ? ".sra" : ".srw");
            ASSERT_TRUE(
                WriteFileText(file, ExportText(entry.name, entry.ancestor, entry.comments)));
            arguments += " " + file;
        }
        // Removes the library of an earlier run, so its entries cannot carry over.
        DeleteFileA(library.file);
        ASSERT_EQ(RunOrcatool(arguments), 0u) << arguments;
    }
}

TEST_F(SelectApplicationDialog, ListsChoosesAndReturnsAnApplication)
{
    UseVersions({4, 5});
    // Views are collected inside the script and checked after Run. A failing ASSERT in the script
    // would leave it early with the dialog still open.
    DialogView initial, listed, selected;
    bool found = false;
    DialogOutcome outcome = Run([&](HWND dialog) {
        initial = ReadView(dialog);
        found = SelectLibrary(dialog, "apps5.pbl");
        listed = ReadView(dialog);
        // Row 1 is b_tools, so the chosen application differs from the one selected by default.
        SelectApplication(dialog, 1);
        selected = ReadView(dialog);
        // A double click on an application ends the dialog as OK does; no button is pressed here.
        DoubleClickApplication(dialog);
    });
    // Without a dialog the views would hold only their defaults, so later comparisons would mean
    // nothing.
    ASSERT_TRUE(outcome.dialogShown);
    EXPECT_TRUE(outcome.dialogClosed);
    ASSERT_TRUE(found);

    // With two versions available the dialog starts in auto detect, which keeps all version
    // buttons disabled.
    EXPECT_EQ(initial.autoDetect, (UINT)BST_CHECKED);
    for (bool enabled : initial.versionEnabled) EXPECT_FALSE(enabled);
    EXPECT_FALSE(initial.okEnabled);
    EXPECT_TRUE(initial.applications.empty());

    EXPECT_EQ(listed.applications, (std::vector<std::string>{"a_main", "b_tools"}));
    // The first application is selected as soon as the library is read, which also fills in its
    // comments and enables OK.
    EXPECT_EQ(listed.selectedApplication, 0);
    EXPECT_EQ(listed.applicationComments, "Order entry for the sales desk");
    EXPECT_EQ(listed.libraryComment, "Sales desk applications");
    EXPECT_EQ(listed.versionText, "5");
    EXPECT_TRUE(listed.okEnabled);

    EXPECT_EQ(selected.selectedApplication, 1);
    EXPECT_EQ(selected.applicationComments, "Maintenance tools");

    // On success the call returns the version, here 5.
    EXPECT_EQ(outcome.result, 5);
    EXPECT_EQ(Text(outcome.appName), "b_tools");
    // The dialog made the library's own module the one that receives work libraries.
    EXPECT_EQ(*static_cast<void**>(Export(dll, "hDLLInstance")), (void*)dll);
    EXPECT_TRUE(SameText(Text(outcome.libraryPath), runDirectory + "\\apps5.pbl"))
        << Text(outcome.libraryPath);
}

TEST_F(SelectApplicationDialog, CancelLeavesTheOutputsUntouched)
{
    UseVersions({4, 5});
    DialogOutcome outcome = Run([&](HWND dialog) {
        // Cancelling after an application is already selected shows that a selection alone writes
        // nothing to the caller's buffers.
        SelectLibrary(dialog, "apps5.pbl");
        Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(outcome.dialogShown);
    EXPECT_TRUE(outcome.dialogClosed);
    EXPECT_EQ(outcome.result, 0);
    // Compares the whole buffer rather than Text, so even a single changed char would show.
    EXPECT_EQ(outcome.appName, std::string(48, '#'));
    EXPECT_EQ(outcome.libraryPath, std::string(128, '#'));
}

TEST_F(SelectApplicationDialog, VersionButtonsChooseTheSessionVersion)
{
    UseVersions({4, 5});
    DialogView manual, listed, switched;
    DialogOutcome outcome = Run([&](HWND dialog) {
        // Auto detect starts checked with two versions, so this click turns it off and hands the
        // choice to the version buttons.
        Click(dialog, kAutoDetect);
        manual = ReadView(dialog);
        SelectLibrary(dialog, "apps5.pbl");
        listed = ReadView(dialog);
        Click(dialog, VersionButton(4));
        switched = ReadView(dialog);
        Click(dialog, IDOK);
    });
    ASSERT_TRUE(outcome.dialogShown);
    EXPECT_TRUE(outcome.dialogClosed);

    EXPECT_EQ(manual.autoDetect, (UINT)BST_UNCHECKED);
    // Index 0 is version 3, which has no ORCA library here and so stays disabled even in manual
    // mode.
    EXPECT_FALSE(manual.versionEnabled[0]);
    EXPECT_TRUE(manual.versionEnabled[1]);
    EXPECT_TRUE(manual.versionEnabled[2]);
    EXPECT_EQ(manual.versionChecked[2], (UINT)BST_CHECKED);
    EXPECT_EQ(manual.versionText, "5");

    EXPECT_EQ(listed.versionText, "5");
    EXPECT_EQ(listed.applications, (std::vector<std::string>{"a_main", "b_tools"}));
    // Another version button changes the text only; the library is not read again.
    EXPECT_EQ(switched.versionText, "4");
    EXPECT_EQ(switched.versionChecked[1], (UINT)BST_CHECKED);
    EXPECT_EQ(switched.applications, listed.applications);
    EXPECT_EQ(switched.applicationComments, listed.applicationComments);

    // The result is still 5, the version the list was read with, although button 4 was clicked
    // last and the text shows 4.
    EXPECT_EQ(outcome.result, 5);
    // Nobody picked an application, so OK returns the one selected by default.
    EXPECT_EQ(Text(outcome.appName), "a_main");
}

TEST_F(SelectApplicationDialog, OneAvailableVersionIsCheckedWithoutAutoDetect)
{
    UseVersions({5});
    DialogView initial;
    DialogOutcome outcome = Run([&](HWND dialog) {
        initial = ReadView(dialog);
        Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(outcome.dialogShown);
    // With a single version there is nothing to detect: the box starts unchecked, and that
    // version's button is enabled and checked.
    EXPECT_EQ(initial.autoDetect, (UINT)BST_UNCHECKED);
    EXPECT_TRUE(initial.versionEnabled[2]);
    EXPECT_EQ(initial.versionChecked[2], (UINT)BST_CHECKED);
    EXPECT_EQ(initial.versionText, "5");
    EXPECT_EQ(outcome.result, 0);
}

TEST_F(SelectApplicationDialog, LibrariesWithoutChoiceLeaveOkDisabled)
{
    UseVersions({4, 5});
    // Each step keeps the view taken after its library was selected. apps5.pbl has to stay last,
    // because the double click that follows acts on it and is compared with its view.
    struct Step {
        const char* library;
        DialogView view;
    } steps[] = {{"apps3.pbl", {}}, {"empty5.pbl", {}}, {"apps4.pbl", {}}, {"apps5.pbl", {}}};
    DialogView afterLibraryDoubleClick, afterDirectoryChange;
    DialogOutcome outcome = Run([&](HWND dialog) {
        for (Step& step : steps) {
            SelectLibrary(dialog, step.library);
            step.view = ReadView(dialog);
        }
        DoubleClickLibrary(dialog);
        afterLibraryDoubleClick = ReadView(dialog);
        HWND directories = GetDlgItem(dialog, 1121);
        // Only the notification is sent; the directory selection does not move. That alone is
        // enough to clear the list.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1121, LBN_SELCHANGE), (LPARAM)directories);
        afterDirectoryChange = ReadView(dialog);
        Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(outcome.dialogShown);
    EXPECT_TRUE(outcome.dialogClosed);

    // A library whose version has no ORCA library.
    EXPECT_EQ(steps[0].view.versionText, "  ");
    EXPECT_TRUE(steps[0].view.applications.empty());
    EXPECT_FALSE(steps[0].view.okEnabled);
    // A library without applications still shows its comment.
    EXPECT_TRUE(steps[1].view.applications.empty());
    EXPECT_EQ(steps[1].view.libraryComment, "Windows only");
    EXPECT_FALSE(steps[1].view.okEnabled);
    // Auto detect reads each library through its own version.
    EXPECT_EQ(steps[2].view.applications, std::vector<std::string>{"c_legacy"});
    EXPECT_EQ(steps[2].view.versionText, "4");
    EXPECT_TRUE(steps[2].view.okEnabled);
    EXPECT_EQ(steps[3].view.versionText, "5");
    // A double click on a library chooses nothing: the dialog stays as it was.
    EXPECT_EQ(afterLibraryDoubleClick.applications, steps[3].view.applications);
    EXPECT_TRUE(afterLibraryDoubleClick.okEnabled);
    // Browsing elsewhere starts from a cleared list.
    EXPECT_TRUE(afterDirectoryChange.applications.empty());
    EXPECT_EQ(afterDirectoryChange.libraryComment, "");
    EXPECT_EQ(afterDirectoryChange.applicationComments, "");
    EXPECT_FALSE(afterDirectoryChange.okEnabled);
    EXPECT_EQ(outcome.result, 0);
}

TEST_F(SelectApplicationDialog, RefusesWithoutOwnerOrOrca)
{
    UseVersions({});
    // The call returns before any dialog exists, so the script does not run and Run's search stops
    // on the returned flag.
    DialogOutcome noOrca = Run([](HWND dialog) { Click(dialog, IDCANCEL); });
    EXPECT_FALSE(noOrca.dialogShown);
    EXPECT_EQ(noOrca.result, 144);

    // Puts an ORCA library back, so that the owner is the only reason left to refuse.
    UseVersions({5});
    char name[48] = "untouched";
    char path[128] = "untouched";
    // 0x12345 stands for a handle that names no window. The export is called directly because no
    // dialog should open; one that did would block the test.
    EXPECT_EQ(openApplication((void*)0x12345, nullptr, name, path, 0, 0), 0);
    EXPECT_EQ(openApplication(nullptr, nullptr, name, path, 0, 0), 0);
    EXPECT_STREQ(name, "untouched");
    EXPECT_STREQ(path, "untouched");
    // The exported dialog procedure, called outside a dialog with the same bad handle, returns 0
    // as well.
    EXPECT_EQ(guardedProc((void*)0x12345, WM_INITDIALOG, 0, 0), 0);
}

// Not a check: scripts/dialog-screenshot.sh runs this to photograph the dialog. It shows a
// library's applications, writes the dialog's screen rectangle ("WxH+X+Y") into shot.ready
// and waits for shot.done, at most a minute.
TEST_F(SelectApplicationDialog, DISABLED_HoldsOpenForScreenshot)
{
    UseVersions({4, 5});
    DialogOutcome outcome = Run([&](HWND dialog) {
        SelectLibrary(dialog, "apps5.pbl");
        RECT frame;
        GetWindowRect(dialog, &frame);
        FILE* ready = fopen("shot.ready.tmp", "w");
        // Leaving early does not strand the dialog: Run cancels it after its 10 s wait.
        if (ready == nullptr) return;
        fprintf(ready, "%ldx%ld+%ld+%ld\n", frame.right - frame.left, frame.bottom - frame.top,
                frame.left, frame.top);
        fclose(ready);
        // Renaming the finished file means that whoever waits for shot.ready cannot read a
        // half-written rectangle.
        MoveFileA("shot.ready.tmp", "shot.ready");
        for (int i = 0; i < 600 && GetFileAttributesA("shot.done") == INVALID_FILE_ATTRIBUTES; ++i)
            Sleep(100);
        Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(outcome.dialogShown);
}

}  // namespace
