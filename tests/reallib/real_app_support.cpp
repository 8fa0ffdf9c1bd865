// Real libraries opened through zendry32.dll, and the readers the tests look at objects with.
#include "real_app_support.h"

#include <windows.h>

#include <string.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// The applications of the real libraries, and the example's for version 5, which has none.
const HostApp kHosts[] = {
    {"test", {"Mm2.pbl"}, false},
    {"a_movie_theater", {"Mvthr.pbl"}, false},
    {"sales", {"sales.pbl", "salesui.pbl", "salesdat.pbl"}, true},
};

// The comparison ignores case, as Windows does with file names, so "mvthr.pbl" and "Mvthr.pbl"
// count as one library. Only the whole string counts: a bare name does not match a full path.
bool SameName(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

bool Lists(const HostApp& host, const std::string& library)
{
    for (const std::string& name : host.Libraries)
        if (SameName(name, library)) return true;
    return false;
}

// A writable copy in the working directory: the real files are read-only, and so would be a
// plain copy of them.
std::string CopyHere(const std::string& from, const std::string& name)
{
    // Copies from an earlier session may still lie here. CopyFileA cannot overwrite a read-only
    // one, so the attribute is cleared first; when there is no such file the call fails and its
    // result is ignored.
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFileA(from.c_str(), name.c_str(), FALSE))
        return "cannot copy " + from + ": " + std::to_string(GetLastError());
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    // An empty string is success. The session stores this result straight in failure_ and tests it
    // with empty().
    return "";
}

std::string FullPath(const std::string& name)
{
    // The zeroed buffer makes a failed call yield an empty path instead of garbage.
    char path[MAX_PATH] = "";
    GetFullPathNameA(name.c_str(), sizeof path, path, nullptr);
    return path;
}

// A module of the working directory, for hDLLInstance: work libraries are then made here, not
// beside the DLL in the directory the test programs share.
ZendryModule WorkingDirectoryModule()
{
    // The copy is made and loaded once per process and the handle kept, because the file of a
    // loaded module cannot be overwritten. If the load fails the handle stays null and the next
    // call tries again.
    static HMODULE module = nullptr;
    if (module == nullptr) {
        std::string anchor = std::string(ZENDRY_STANDIN_DIR) + "\\pborc050.dll";
        CopyFileA(anchor.c_str(), "anchor.dll", FALSE);
        // The full path makes the loader take the copy made here, whatever its search order would
        // find first.
        module = LoadLibraryA(FullPath("anchor.dll").c_str());
    }
    return module;
}

}  // namespace

const HostApp& HostFor(const std::string& library)
{
    // A library that is part of an application's own list gets that application. The search runs
    // before the version is looked at, so the file need not be read for it.
    for (const HostApp& host : kHosts)
        if (Lists(host, library)) return host;
    // The cases index kHosts by position, so reordering that table breaks them. Version 3 gives
    // "test", version 4 "a_movie_theater"; version 5 and an unreadable header (0) both give
    // "sales".
    switch (LibraryVersion(RealLibraryPath(library))) {
    case 3: return kHosts[0];
    case 4: return kHosts[1];
    default: return kHosts[2];
    }
}

std::string RealLibraryPath(const std::string& name)
{
    return std::string(ZENDRY_SOURCE_DIR) + "\\..\\shared\\realpbl\\" + name;
}

// One library stands for the whole directory. If another one is missing, the session reports it as
// a copy that failed.
bool RealLibrariesPresent()
{
    return GetFileAttributesA(RealLibraryPath("Mvthr.pbl").c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Binary mode keeps line ends and NULs, so results can be compared byte for byte. A file that
// cannot be opened gives an empty string, which the dump test uses as size 0 before the first dump
// exists.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

int32_t LibraryVersion(const std::string& path)
{
    // The size test comes before the index, so a short or missing file gives 0. A '4' at index 19
    // gives '4' - '0' = 4; any character outside '3' to '5' gives 0.
    std::string bytes = ReadFileBytes(path);
    return bytes.size() > 19 && bytes[19] >= '3' && bytes[19] <= '5' ? bytes[19] - '0' : 0;
}

// Each step needs the ones before it: libraries, PB.INI and ORCA must be in place before OpenApp.
// The first failure is put in failure_ and ends the constructor without throwing, so a caller must
// check Failure() before using App().
RealAppSession::RealAppSession(const std::string& library)
{
    const HostApp& host = HostFor(library);
    std::vector<std::string> list = host.Libraries;
    for (const std::string& name : host.Libraries) {
        std::string from = host.FromExamples ? std::string(ZENDRY_EXAMPLES_DIR) + "\\" + name
                                             : RealLibraryPath(name);
        // Copying anew for every session undoes what an earlier test wrote to the same library.
        failure_ = CopyHere(from, name);
        if (!failure_.empty()) return;
    }
    // A library outside the host's list joins at the end, so list[0] stays the application's
    // library. With "sales" as host, pbexamd1.pbl makes the list
    // "sales.pbl;salesui.pbl;salesdat.pbl;pbexamd1.pbl".
    if (!Lists(host, library)) {
        failure_ = CopyHere(RealLibraryPath(library), library);
        if (!failure_.empty()) return;
        list.push_back(library);
    }
    std::string joined;
    for (const std::string& name : list) joined += (joined.empty() ? "" : ";") + name;
    // The profile functions look for a bare file name in the Windows directory, so the path must
    // be a full one.
    std::string ini = FullPath("pb.ini");
    // Starting from no file keeps the keys of an earlier session's application out of this one.
    DeleteFileA(ini.c_str());
    // For Mm2.pbl the key is "$Mm2.pbl(test)" and its value the joined list, here "Mm2.pbl" alone.
    std::string key = "$" + list[0] + "(" + host.Name + ")";
    WritePrivateProfileStringA("Application", key.c_str(), joined.c_str(), ini.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());  // flush Wine's cache

    // The application's library decides the ORCA version, not the one that joined: a first library
    // of version 4 needs pborc040.dll.
    std::string orca = "pborc0" + std::to_string(LibraryVersion(list[0])) + "0.dll";
    failure_ = CopyHere(std::string(ZENDRY_STANDIN_DIR) + "\\" + orca, orca);
    if (!failure_.empty()) return;

    hDLLInstance = WorkingDirectoryModule();
    VInit(0, 0);
    // OpenApp is handed a writable buffer for the path, hence the copy; ini keeps its value.
    std::string iniPath = ini;
    app_ = OpenApp(host.Name, list[0].c_str(), &iniPath[0], 0);
    if (app_ == nullptr) {
        failure_ = "OpenApp of " + std::string(host.Name) + " failed with " +
                   std::to_string(VGetError(nullptr));
        return;
    }
    // PowerBuilder's App Paths key, set by another test of the prefix, would have ORCA loaded
    // from elsewhere.
    char loaded[MAX_PATH] = "";
    // If ORCA was not loaded at all, the handle is null and GetModuleFileNameA gives the program's
    // own path. That differs from the expected one too, so both cases end as a failure.
    GetModuleFileNameA(GetModuleHandleA(orca.c_str()), loaded, sizeof loaded);
    // A failure set here leaves app_ open. The destructor goes by app_, not by failure_, and so
    // still closes it.
    if (!SameName(loaded, FullPath(orca))) failure_ = "ORCA was loaded from " + std::string(loaded);
}

// The application is closed before WEP ends the DLL's work. EXPECT_EQ is used since a destructor
// cannot return early with a result. The anchor module stays loaded for the next session; only
// hDLLInstance is reset.
RealAppSession::~RealAppSession()
{
    if (app_ != nullptr) {
        EXPECT_EQ(CloseApp(app_), 1);
    }
    WEP(0);
    hDLLInstance = nullptr;
}

// Positions run from 1 to count, which leaves 0 free to mean absent. The path the DLL reports is
// compared whole, so library must be written as it stands in PB.INI.
int32_t RealAppSession::IndexOf(const std::string& library) const
{
    int32_t count = VGetLibrariesCount(app_);
    for (int32_t n = 1; n <= count; ++n) {
        char path[MAX_PATH] = "";
        if (VGetLibrary(app_, n, path, sizeof path) > 0 && SameName(path, library)) return n;
    }
    return 0;
}

namespace {

const char kWindowClass[] = "ZendryRealAppRecorder";
// The window procedure has no pointer to its RecordingWindow, so the messages and the expected
// kind are shared by the process. Two recorders alive at once would mix their messages.
std::vector<RecordingWindow::Message> received;
// A new window does not reset this value, so a test must call Expect before the call whose
// messages it records.
RecordingWindow::Kind expected = RecordingWindow::kMatchReport;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creation messages such as WM_NCCREATE come through here too, and the default procedure must
    // answer them or CreateWindowA fails.
    if (message < WM_USER) return DefWindowProcA(window, message, wParam, lParam);
    RecordingWindow::Message m = {wParam, lParam, ""};
    if (expected == RecordingWindow::kDirectory) {
        // The text is copied while the message is handled, so the recorder never needs the
        // sender's buffer afterwards. The tests read the result without running a message loop,
        // which works only for messages that are sent, not posted.
        const ZendryDirectoryNotice* n = reinterpret_cast<const ZendryDirectoryNotice*>(lParam);
        m.Text = std::string(n->EntryName) + "/" + std::to_string(n->EntryType) + "/" +
                 n->Comments + "/" + std::to_string(n->CreateTime) + "/" +
                 std::to_string(n->EntrySize);
    } else if (expected == RecordingWindow::kExcerpt) {
        // For a match report lParam is a number, so Text stays empty; reading it as a pointer
        // would crash.
        m.Text = reinterpret_cast<const char*>(lParam);
    }
    received.push_back(m);
    return 0;
}

}  // namespace

RecordingWindow::RecordingWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);  // fails harmlessly when an earlier test registered it
    window_ = CreateWindowA(kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    // The shared list may still hold an earlier window's messages.
    Clear();
}

RecordingWindow::~RecordingWindow() { DestroyWindow((HWND)window_); }

void RecordingWindow::Expect(Kind kind) { expected = kind; }

// The reference is to the shared list, so Clear or a new window empties what a caller still holds.
const std::vector<RecordingWindow::Message>& RecordingWindow::Received() const { return received; }

void RecordingWindow::Clear() { received.clear(); }

// A failed read gives a marker instead of an empty string. No caller has to check for it, since it
// differs from the expected text and shows up in the comparison.
std::string SourceOf(ZendryObject obj)
{
    int32_t size = GetSourceSize(obj);
    if (size < 0) return "<no source>";
    // One byte more than the text holds the closing NUL, and is cut off again below: a size of 10
    // reads into 11 bytes and returns 10.
    std::string text((size_t)size + 1, '\0');
    if (GetObjectSource(obj, &text[0], size + 1) != 0) return "<no source>";
    text.resize((size_t)size);
    return text;
}

// Faults are collected as text, not asserted, so one run can report every object of a library. The
// list is read first, then checked in the order the DLL gives it, and sorted by offset only for
// the overlap check at the end.
std::vector<std::string> BlockFaults(ZendryObject obj, const std::string& source)
{
    struct Span {
        int32_t n, offset, length;
        unsigned char code;
        std::string where;
    };
    std::vector<std::string> faults;
    std::vector<Span> spans;
    int32_t count = GetObjectBlockCount(obj);
    // GetObjectBlock is told no buffer size, so the room must be generous: the length of the text,
    // and never less than 512.
    std::vector<char> name(std::max<size_t>(source.size() + 1, 512));
    for (int32_t n = 1; n <= count; ++n) {
        // Offset and length start at -1, so a call that reports success without setting them is
        // caught as lying outside the text.
        Span s = {n, -1, -1, 0, ""};
        // Clearing the buffer keeps the tail of a longer earlier name from showing in a shorter
        // one.
        std::fill(name.begin(), name.end(), '\0');
        if (GetObjectBlock(obj, n, &s.code, &s.offset, &s.length, name.data()) != n) {
            faults.push_back("block " + std::to_string(n) + " cannot be read");
            continue;
        }
        std::string where = "block " + std::to_string(n) + " (" + std::to_string(s.code) + " " +
                            name.data() + " at " + std::to_string(s.offset) + "+" +
                            std::to_string(s.length) + ")";
        s.where = where;
        // The signs are tested first, because a negative value cast to size_t becomes huge. In a
        // text of 100 bytes, 90+10 just fits and 90+11 is a fault. Skipping such a block also
        // keeps substr below from throwing.
        if (s.offset < 0 || s.length < 0 || (size_t)s.offset + (size_t)s.length > source.size()) {
            faults.push_back(where + " lies outside the text of " + std::to_string(source.size()));
            continue;
        }
        std::string text((size_t)s.length + 1, '\0');
        bool copied = GetSourceBlock(obj, n, &text[0], s.length + 1) == 0;
        text.resize((size_t)s.length);
        if (!copied || text != source.substr((size_t)s.offset, (size_t)s.length))
            faults.push_back(where + ": GetSourceBlock gives other text");
        spans.push_back(s);
    }
    // The analysis records the attributes block, then the control blocks, then the rest.
    bool pastControls = false;
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        if (s.code == ZENDRY_BLOCK_ATTRIBUTES && i != 0)
            faults.push_back("attributes block " + std::to_string(s.n) + " is not the first");
        // Once any other kind of block has been seen the flag stays set, so each later control
        // block is a fault, however many scripts lie between.
        if (s.code != ZENDRY_BLOCK_ATTRIBUTES && s.code != ZENDRY_BLOCK_CONTROL) pastControls = true;
        if (s.code == ZENDRY_BLOCK_CONTROL && pastControls)
            faults.push_back("control block " + std::to_string(s.n) + " follows a script block");
    }
    // In an analysed object (global functions and data objects are not: one block holds their
    // whole text) every script of either syntax with a body, but the create and destroy
    // scripts, ends a block: the one its end line closes.
    bool whole = std::any_of(spans.begin(), spans.end(), [](const Span& s) {
        return s.code == ZENDRY_BLOCK_WHOLE_DATA || s.code == ZENDRY_BLOCK_WHOLE_OTHER;
    });
    struct Syntax {
        const char *start, *end;
    } syntaxes[] = {{"\r\non ", "\r\nend on\r\n"}, {"\r\nevent ", "\r\nend event\r\n"}};
    for (const Syntax& syntax : syntaxes) {
        if (whole) break;  // nothing of the object is in scripts
        // The position found is that of the line break before the end line. A block that closes
        // there must therefore stop before that break.
        for (size_t end = source.find(syntax.end); end != std::string::npos;
             end = source.find(syntax.end, end + 1)) {
            // The nearest header before the end line is taken as the script's own.
            size_t start = source.rfind(syntax.start, end);
            if (start == std::string::npos) continue;
            size_t header = start + strlen(syntax.start);
            size_t terminator = source.find_first_of(";\r", header);
            std::string name = source.substr(header, terminator - header);
            // The owner is cut off to get the bare event: "cb_ok.clicked" and "cb_ok::clicked"
            // both become "clicked".
            size_t owner = name.find_last_of(".:");
            if (owner != std::string::npos) name.erase(0, owner + 1);
            // Searching backwards from position 0 is a test for a prefix, so "create" followed by
            // anything is passed over as well.
            if (name.rfind("create", 0) == 0 || name.rfind("destroy", 0) == 0) continue;
            // With the terminator at 40, an end of 40 to 42 counts as no body. The 2 covers a line
            // break that directly follows the header.
            if (terminator + 2 >= end) continue;  // no body
            bool closed = std::any_of(spans.begin(), spans.end(), [&](const Span& s) {
                return (size_t)s.offset + (size_t)s.length == end;
            });
            if (!closed)
                faults.push_back("the script " + source.substr(header, terminator - header) +
                                 " ending at " + std::to_string(end) + " is in no block");
        }
    }
    // So does every function body of a prototype.
    if (!whole && source.find("\r\nforward prototypes") != std::string::npos) {
        // These markers have no line break after them, so an end line at the very end of the text
        // is found too. Unlike the scripts above, the block closing there must also be a function
        // block.
        for (const char* end : {"\r\nend function", "\r\nend subroutine"}) {
            for (size_t at = source.find(end); at != std::string::npos;
                 at = source.find(end, at + 1)) {
                bool closed = std::any_of(spans.begin(), spans.end(), [&](const Span& s) {
                    return s.code == ZENDRY_BLOCK_FUNCTION &&
                           (size_t)s.offset + (size_t)s.length == at;
                });
                if (!closed)
                    faults.push_back("the function ending at " + std::to_string(at) +
                                     " is in no block");
            }
        }
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.offset < b.offset; });
    // Checking neighbours is enough: if a block reaches into a later one, it also reaches into the
    // one right after it. Blocks that only touch, such as 10+5 followed by 15, do not overlap.
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].offset < spans[i - 1].offset + spans[i - 1].length)
            faults.push_back(spans[i - 1].where + " and " + spans[i].where + " overlap");
    }
    return faults;
}
