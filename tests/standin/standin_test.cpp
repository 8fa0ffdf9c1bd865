// The ORCA stand-in DLLs, called the way Zendry calls them: loaded by full path, every entry
// point looked up by name, every library a real file in the test's directory.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "directory_lines.h"
#include "file_text.h"
#include "orca/orca_api.h"
#include "pbl_verify.h"

namespace {

// The entry points of one loaded stand-in DLL.
struct Orca : OrcaEntryPoints {
    // Null when the DLL could not be loaded. Whoever called LoadOrca frees it, after closing the
    // sessions opened through it.
    HMODULE module = nullptr;
};

// Looks every entry point of the module up by its name, each through check(name, address).
template <typename Check>
void ResolveEntryPoints(HMODULE module, OrcaEntryPoints* entries, Check check)
{
    // The shared resolver supplies the names and stores the addresses, so the tests look up the
    // same entry points as the program. GetProcAddress returns null for a name the DLL lacks, and
    // check gets that null too.
    ResolveOrcaEntryPoints(entries, [&](const char* name) {
        void* address = reinterpret_cast<void*>(GetProcAddress(module, name));
        check(name, address);
        return address;
    });
}

// ORCA's result codes, which the stand-in answers.
constexpr int32_t kBadSession = -1;       // invalid parameters
// Three of these constants are -1. They are kept apart so that a test says which refusal it
// expects, though the number alone cannot tell them apart.
constexpr int32_t kInvalidParameters = -1;
constexpr int32_t kNotFound = -4;         // bad library name: no such file
// A missing file, a file that is no library, a damaged one and one of another version all answer
// -4. Tests that must distinguish them compare the text from Error().
constexpr int32_t kNotALibrary = -4;
constexpr int32_t kDamaged = -4;
constexpr int32_t kWrongVersion = -4;
constexpr int32_t kEntryNotFound = -3;    // object not found
constexpr int32_t kIoError = -7;
constexpr int32_t kExists = -8;
constexpr int32_t kBufferTooSmall = -10;
constexpr int32_t kCompileFailed = -11;
// The same -3 as for any other missing object; the error text names the application.
constexpr int32_t kNoSuchApplication = -3;
constexpr int32_t kBadEntryName = -9;     // invalid name
constexpr int32_t kCommentTooLong = -1;
constexpr int32_t kNotProvided = -19;

// The source a library stores of an export text: without its leading export header lines.
std::string Stored(const std::string& text)
{
    std::string source = text;
    for (const char* prefix : {"$PBExportHeader$", "$PBExportComments$"}) {
        // The loop's order matters: the comments line reaches the front only after the header line
        // has gone. A prefix further down stays. If a header line has no line end, find returns
        // npos, npos + 1 is 0, and nothing is erased.
        if (source.compare(0, strlen(prefix), prefix) == 0) source.erase(0, source.find('\n') + 1);
    }
    return source;
}

std::string StandinPath(const std::string& relative)
{
    return std::string(ZENDRY_STANDIN_DIR) + "\\" + relative;
}

// Loads a DLL and looks its entry points up; missing ones stay null.
Orca LoadOrca(const std::string& path)
{
    // Starting from zeros makes every entry point null, so a DLL that does not load gives an Orca
    // whose module the caller can test.
    Orca orca = {};
    orca.module = LoadLibraryA(path.c_str());
    if (orca.module == nullptr) return orca;
    // The empty check accepts missing names, which the variant without SessionGetError needs.
    ResolveEntryPoints(orca.module, &orca, [](const char*, void*) {});
    return orca;
}

// Collected callback records (DirLine in directory_lines.h).
struct Message {
    // The first line of the text handed to the import is 1, and export header lines count.
    uint32_t line;
    std::string text;
};
void __stdcall CollectMessage(OrcaCompileError* e, void* user)
{
    // Copies the text into a string, so the collected message does not depend on the callback's
    // pointers later. The user pointer must be a std::vector<Message>.
    static_cast<std::vector<Message>*>(user)->push_back({e->LineNumber, e->MessageText});
}

void __stdcall CollectAncestor(OrcaHierarchy* h, void* user)
{
    // Appends in the order of the calls, which the hierarchy tests compare: nearest ancestor
    // first.
    static_cast<std::vector<std::string>*>(user)->push_back(h->AncestorName);
}

void __stdcall CollectReference(OrcaReference* r, void* user)
{
    // Makes "library:entry:type", for example "ui.pbl:w_base:7" for a window, so that a whole
    // result can be compared as a list of strings.
    static_cast<std::vector<std::string>*>(user)->push_back(
        std::string(r->LibraryName) + ":" + r->EntryName + ":" + std::to_string(r->EntryType));
}

// Has both export header lines, which Stored removes for comparisons. Its ancestor is the system
// class window, so it compiles without any library list.
const char kBaseWindow[] =
    "$PBExportHeader$w_base.srw\r\n"
    "$PBExportComments$Base window\r\n"
    "forward\r\n"
    "global type w_base from window\r\n"
    "end type\r\n"
    "end forward\r\n"
    "\r\n"
    "global type w_base from window\r\n"
    "int Width=1000\r\n"
    "event ue_save pbm_custom01\r\n"
    "end type\r\n"
    "global w_base w_base\r\n"
    "\r\n"
    "on open;this.title = \"base\"\r\n"
    "end on\r\n";

const char kMainWindow[] =
    "forward\r\n"
    "global type w_main from w_base\r\n"
    "end type\r\n"
    "type cb_ok from commandbutton within w_main\r\n"
    "end type\r\n"
    "end forward\r\n"
    "\r\n"
    "global type w_main from w_base\r\n"
    "cb_ok cb_ok\r\n"
    "end type\r\n"
    "global w_main w_main\r\n"
    "\r\n"
    "forward prototypes\r\n"
    "public function integer wf_total (integer ai_x)\r\n"
    "end prototypes\r\n"
    "\r\n"
    "public function integer wf_total (integer ai_x);if ai_x > 0 then\r\n"
    "\treturn f_tax(ai_x)\r\n"
    "end if\r\n"
    "return 0\r\n"
    "end function\r\n"
    "\r\n"
    "on w_main.create\r\n"
    "call w_base::create\r\n"
    "this.cb_ok=create cb_ok\r\n"
    "end on\r\n"
    "\r\n"
    "event open;call super::open;dw_1.dataobject = \"d_orders\"\r\n"
    "end event\r\n"
    "\r\n"
    "type cb_ok from commandbutton within w_main\r\n"
    "int X=10\r\n"
    "end type\r\n";

// A test directory of its own with one session of one version.
class StandinTest : public ::testing::Test {
protected:
    // Leaves each test with the version 5 DLL loaded, one open session and an empty directory. An
    // ASSERT that fails here keeps the test body from running.
    void SetUp() override
    {
        orca_ = LoadOrca(StandinPath("pborc050.dll"));
        ASSERT_NE(orca_.module, nullptr) << GetLastError();
        session_ = orca_.SessionOpen();
        ASSERT_NE(session_, nullptr);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite name is part of the directory's name, so tests of the same name in derived
        // fixtures do not share files. A slash, as parameterized tests have in their names, would
        // be read as a subdirectory and is replaced.
        dir_ = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : dir_) {
            if (c == '/') c = '_';
        }
        CreateDirectoryA(dir_.c_str(), nullptr);
        WIN32_FIND_DATAA found;
        // Files of an earlier run would make LibraryCreate answer that the library exists, so the
        // directory is emptied. The entries "." and ".." are found too, but DeleteFileA fails on
        // directories and leaves them.
        HANDLE h = FindFirstFileA((dir_ + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((dir_ + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
    }
    void TearDown() override
    {
        // The session is closed before the DLL is unloaded, because SessionClose is code inside
        // that DLL.
        if (session_) orca_.SessionClose(session_);
        if (orca_.module) FreeLibrary(orca_.module);
        // Every library the stand-in wrote here is whole, as an independent reader sees it.
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((dir_ + "\\*.pbl").c_str(), &found);
        // A test that left no library has nothing to check.
        if (h == INVALID_HANDLE_VALUE) return;
        do {
            // Files that a test damaged or made up itself would fail the check by design, so the
            // test adds their names to notWritten_.
            if (notWritten_.count(found.cFileName)) continue;
            pblverify::Report report = pblverify::VerifyLibraryFile(Lib(found.cFileName));
            EXPECT_TRUE(report.Ok()) << found.cFileName << ":\n" << report.Describe();
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }

    // Two overloads, so literals, file names found by Windows and strings can all be passed
    // without a conversion at the call.
    std::string Lib(const char* name) const { return dir_ + "\\" + name; }
    std::string Lib(const std::string& name) const { return dir_ + "\\" + name; }

    std::string Error()
    {
        char text[256];
        memset(text, 'x', sizeof text);
        orca_.SessionGetError(session_, text, sizeof text);
        return text;
    }

    void MakeLibrary(const std::string& path, const char* comment = "")
    {
        // A failed ASSERT returns from this helper only. The test is marked as failed but runs on,
        // and its later checks may then fail as well.
        ASSERT_EQ(orca_.LibraryCreate(session_, path.c_str(), comment), 0) << Error();
    }

    // Takes the names by value because ORCA wants writable char pointers. They point into this
    // copy and are valid only during the call, so the session has to keep its own copy of the
    // list.
    void SetList(std::vector<std::string> names)
    {
        std::vector<char*> pointers;
        for (std::string& n : names) pointers.push_back(&n[0]);
        ASSERT_EQ(orca_.SessionSetLibraryList(session_, pointers.data(), (int32_t)pointers.size()), 0);
    }

    // ui.pbl with w_base and w_main (from w_base), an empty other.pbl, both in the list.
    void MakeWindowLibraries(const std::string& ui, const std::string& other)
    {
        MakeLibrary(ui);
        MakeLibrary(other);
        // The list has to be set before w_main is imported, since its ancestor w_base is looked up
        // there. w_base is imported first for the same reason.
        SetList({ui, other});
        ASSERT_EQ(Import(ui, "w_base", kEntryWindow, kBaseWindow), 0);
        ASSERT_EQ(Import(ui, "w_main", kEntryWindow, kMainWindow), 0);
    }

    // Returns ORCA's result instead of checking it, so tests can expect failures too. The length
    // passed leaves out the terminating null.
    int32_t Import(const std::string& lib, const char* entry, int32_t type, const char* text,
                   const char* comments = "", std::vector<Message>* messages = nullptr)
    {
        // Gives the callback somewhere to write when the caller does not want the messages.
        std::vector<Message> ignored;
        return orca_.CompileEntryImport(session_, lib.c_str(), entry, type, comments, text,
                                        (int32_t)strlen(text), CollectMessage,
                                        messages ? messages : &ignored);
    }

    std::string Export(const std::string& lib, const char* entry, int32_t type)
    {
        std::vector<char> buffer(65536);
        int32_t result = orca_.LibraryEntryExport(session_, lib.c_str(), entry, type, buffer.data(),
                                                  (int32_t)buffer.size());
        // A failure becomes text such as "error -3", so one comparison covers both the result and
        // the content. An entry that does not fit into 64 KB with its null would end here too,
        // which is why the test with the large entry uses its own buffer.
        return result == 0 ? std::string(buffer.data()) : "error " + std::to_string(result);
    }

    // Returns the lines even when the call failed, so a caller can check that a refused library
    // reported none.
    std::vector<DirLine> Directory(const std::string& lib, int32_t* result = nullptr)
    {
        std::vector<DirLine> lines;
        int32_t r = orca_.LibraryDirectory(session_, lib.c_str(), nullptr, 0, CollectDir, &lines);
        if (result) *result = r;
        return lines;
    }

    Orca orca_;
    // Belongs to the DLL in orca_ and is usable only while that module is loaded.
    HPBORCA session_ = nullptr;
    std::string dir_;
    std::set<std::string> notWritten_;  // files of a test's own making, not the stand-in's
};

TEST(StandinDlls, EachVersionExportsTheTwentyEntryPointsByName)
{
    // The same names must be found in the DLL of each of the three versions, because callers
    // resolve them in one way whatever the version.
    for (const char* dll : {"pborc030.dll", "pborc040.dll", "pborc050.dll"}) {
        HMODULE module = LoadLibraryA(StandinPath(dll).c_str());
        ASSERT_NE(module, nullptr) << dll << " " << GetLastError();
        OrcaEntryPoints entries;
        int found = 0;
        ResolveEntryPoints(module, &entries, [&](const char* name, void* address) {
            EXPECT_NE(address, nullptr) << dll << " " << name;
            // The comparison adds 1 for a found address and 0 for a missing one. The count shows
            // that the resolver really asked for 20 names, which the check of single addresses
            // would not.
            found += address != nullptr;
        });
        EXPECT_EQ(found, 20) << dll;
        FreeLibrary(module);
    }
}

TEST(StandinDlls, TestBuildsLackGetErrorOrFailToOpen)
{
    Orca lacking = LoadOrca(StandinPath("variants\\no-geterror\\pborc050.dll"));
    ASSERT_NE(lacking.module, nullptr);
    // A missing export has to leave a null pointer while the other entry points still work, so a
    // caller can test for it before the call.
    EXPECT_EQ(lacking.SessionGetError, nullptr);
    EXPECT_NE(lacking.SessionOpen, nullptr);
    FreeLibrary(lacking.module);

    Orca failing = LoadOrca(StandinPath("variants\\open-fails\\pborc050.dll"));
    ASSERT_NE(failing.module, nullptr);
    // No session was made, so there is none to close before the DLL is freed.
    EXPECT_EQ(failing.SessionOpen(), nullptr);
    FreeLibrary(failing.module);
}

TEST_F(StandinTest, UnknownHandlesAreRefused)
{
    char buffer[64] = "";
    EXPECT_EQ(orca_.LibraryCreate(nullptr, Lib("a.pbl").c_str(), ""), kBadSession);
    // The address of a local buffer is not null but was never returned by SessionOpen. The answer
    // shows that the handle is looked up among the open sessions, not merely tested for null.
    EXPECT_EQ(orca_.LibraryDirectory((HPBORCA)&buffer, Lib("a.pbl").c_str(), nullptr, 0, nullptr, nullptr),
              kBadSession);
    // With no session there is no stored error to return, so the call itself has to give the text
    // that explains the bad handle.
    orca_.SessionGetError(nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Invalid parameters: the session handle names no open session");
    orca_.SessionClose(nullptr);  // ignored
}

TEST_F(StandinTest, GetErrorCutsTheTextToTheBufferAndTerminatesIt)
{
    EXPECT_EQ(orca_.LibraryDirectory(session_, Lib("missing.pbl").c_str(), nullptr, 0, nullptr, nullptr),
              kNotFound);
    std::string full = Error();
    EXPECT_EQ(full, "Bad library: " + Lib("missing.pbl") + ": no such file");
    char small[8];
    memset(small, '#', sizeof small);
    // Size 5 leaves room for four characters and the null: "Bad " and a zero at index 4. Index 5
    // must keep its '#'.
    orca_.SessionGetError(session_, small, 5);
    EXPECT_STREQ(small, "Bad ");
    EXPECT_EQ(small[5], '#');
    orca_.SessionGetError(session_, small, 0);
    EXPECT_EQ(small[0], 'B');  // nothing written with size 0
}

TEST_F(StandinTest, CreateListCommentAndDeleteALibrary)
{
    std::string lib = Lib("new.pbl");
    MakeLibrary(lib, "First comment");
    // Creating over an existing file is refused, and the listing below still shows the first
    // comment.
    EXPECT_EQ(orca_.LibraryCreate(session_, lib.c_str(), "other"), kExists);

    char comment[256];
    int32_t result = -99;
    std::vector<DirLine> lines;
    // Passes both a comment buffer and a callback. A new library gives its comment and no entries.
    result = orca_.LibraryDirectory(session_, lib.c_str(), comment, sizeof comment, CollectDir, &lines);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(comment, "First comment");
    EXPECT_TRUE(lines.empty());

    ASSERT_EQ(orca_.LibraryCommentModify(session_, lib.c_str(), "Second"), 0);
    char cut[4];
    // Four bytes hold three characters of "Second" and the null.
    orca_.LibraryDirectory(session_, lib.c_str(), cut, sizeof cut, nullptr, nullptr);
    EXPECT_STREQ(cut, "Sec");
    // A comment of 256 characters is refused rather than cut.
    EXPECT_EQ(orca_.LibraryCommentModify(session_, lib.c_str(), std::string(256, 'c').c_str()),
              kCommentTooLong);

    // The version digit where DetectVersion reads it.
    std::string bytes = ReadFileText(lib);
    // The substr below throws when the file is shorter than 18 bytes, so the size is made certain
    // first.
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(bytes.substr(18, 2), "05");

    EXPECT_EQ(orca_.LibraryDelete(session_, lib.c_str()), 0);
    // Looks at the file system as well, so a result of 0 without a deleted file would be noticed.
    EXPECT_EQ(GetFileAttributesA(lib.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(orca_.LibraryDelete(session_, lib.c_str()), kNotFound);
}

TEST_F(StandinTest, ImportExportRoundTripKeepsOneHeader)
{
    std::string lib = Lib("ui.pbl");
    MakeLibrary(lib);
    // Taken before the import, so that together with the time after it the creation time has a
    // lower and an upper bound.
    time_t before = time(nullptr);
    ASSERT_EQ(Import(lib, "w_base", kEntryWindow, kBaseWindow, "Base window"), 0) << Error();

    // The export is the source as stored: the header lines imported are left out.
    std::string exported = Export(lib, "w_base", kEntryWindow);
    EXPECT_EQ(exported, Stored(kBaseWindow));
    // Imported back as exported, with header lines or without: the same export.
    ASSERT_EQ(Import(lib, "w_base", kEntryWindow, exported.c_str(), "Base window"), 0);
    // Importing the exported text must change nothing in it, or repeated round trips would add or
    // lose header lines.
    EXPECT_EQ(Export(lib, "w_base", kEntryWindow), exported);
    // The name in capitals must replace the existing entry, not add a second one. The single
    // directory line further down confirms it.
    ASSERT_EQ(Import(lib, "W_BASE", kEntryWindow, kBaseWindow, "Base window"), 0);
    EXPECT_EQ(Export(lib, "w_base", kEntryWindow), exported);

    EntryInformation info;
    // Filled with a pattern, so that a field the call does not write keeps a value that the checks
    // below would not accept.
    memset(&info, 0x55, sizeof info);
    ASSERT_EQ(orca_.LibraryEntryInformation(session_, lib.c_str(), "w_base", kEntryWindow, &info), 0);
    EXPECT_STREQ(info.Comments, "Base window");
    EXPECT_GE(info.CreateTime, (int32_t)before);
    EXPECT_LE(info.CreateTime, (int32_t)time(nullptr));
    EXPECT_EQ(info.SourceSize, (int32_t)exported.size());
    EXPECT_EQ(info.ObjectSize, 0);  // an imported object has no compiled entry until regenerated

    std::vector<DirLine> lines = Directory(lib);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "w_base");  // the name as first imported
    EXPECT_EQ(lines[0].type, kEntryWindow);
    EXPECT_EQ(lines[0].comments, "Base window");
    EXPECT_EQ(lines[0].time, info.CreateTime);
    // The directory has one size for both parts. As the object size is 0 after an import, this is
    // the source size here.
    EXPECT_EQ(lines[0].size, info.ObjectSize + info.SourceSize);

    // Without comments there is no comments line.
    ASSERT_EQ(Import(lib, "f_one", kEntryFunction, "global type f_one from function_object\r\nend type\r\n"), 0);
    EXPECT_EQ(Export(lib, "f_one", kEntryFunction),
              "global type f_one from function_object\r\nend type\r\n");
    // f_one exists as a function, but asking for a window of that name finds nothing: the type is
    // part of an entry's identity.
    EXPECT_EQ(orca_.LibraryEntryInformation(session_, lib.c_str(), "f_one", kEntryWindow, &info), kEntryNotFound);
}

TEST_F(StandinTest, ExportRefusesABufferTooSmallAndWritesNothing)
{
    std::string lib = Lib("ui.pbl");
    MakeLibrary(lib);
    ASSERT_EQ(Import(lib, "w_base", kEntryWindow, kBaseWindow, "Base window"), 0);
    // The length of the text without its null, so a buffer of exactly this size is one byte too
    // small.
    size_t length = Stored(kBaseWindow).size();
    std::vector<char> buffer(length + 8, '#');
    EXPECT_EQ(orca_.LibraryEntryExport(session_, lib.c_str(), "w_base", kEntryWindow, buffer.data(),
                                       (int32_t)length),
              kBufferTooSmall);
    // All the bytes must still be '#', which shows that the size is checked before anything is
    // copied.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(length + 8, '#'));
    EXPECT_EQ(orca_.LibraryEntryExport(session_, lib.c_str(), "w_base", kEntryWindow, buffer.data(),
                                       (int32_t)length + 1),
              0);
    EXPECT_EQ(std::string(buffer.data()), Stored(kBaseWindow));
    // The text takes the indexes 0 to length - 1 and the null takes length, so this is the first
    // byte beyond the size that was passed.
    EXPECT_EQ(buffer[length + 1], '#');
}

TEST_F(StandinTest, ImportRefusesBadNamesTypesAndLibraries)
{
    std::string lib = Lib("ui.pbl");
    MakeLibrary(lib);
    // The text "x" is the same in these calls, so the results must come from the name, type,
    // comment or library that differs.
    EXPECT_EQ(Import(lib, "", kEntryWindow, "x"), kBadEntryName);
    EXPECT_EQ(Import(lib, "w main", kEntryWindow, "x"), kBadEntryName);
    // A name of 41 characters is refused as a bad name, with the same result as an empty name or
    // one with a blank.
    EXPECT_EQ(Import(lib, std::string(41, 'w').c_str(), kEntryWindow, "x"), kBadEntryName);
    // The types run from 0 to 10, one for each of the eleven file extensions, so 11 is the first
    // value outside.
    EXPECT_EQ(Import(lib, "w_x", 11, "x"), kInvalidParameters);
    EXPECT_EQ(Import(lib, "w_x", kEntryWindow, "x", std::string(256, 'c').c_str()), kCommentTooLong);
    EXPECT_EQ(Import(Lib("none.pbl"), "d_x", kEntryDataWindow, "x"), kNotFound);
    // None of the refused imports may leave a partial entry.
    EXPECT_TRUE(Directory(lib).empty());
}

TEST_F(StandinTest, CurrentApplicationMustBeAnApplicationEntry)
{
    std::string lib = Lib("app.pbl");
    MakeLibrary(lib);
    ASSERT_EQ(Import(lib, "sales", kEntryApplication,
                     "global type sales from application\r\nend type\r\n"), 0) << Error();
    ASSERT_EQ(Import(lib, "w_sales", kEntryWindow, "global type w_sales from window\r\nend type\r\n"), 0);
    // The application is stored as "sales", so this also shows that names are found whatever their
    // case.
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, lib.c_str(), "SALES"), 0);
    // The entry exists but is a window, which gets the same answer as a name that does not exist.
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, lib.c_str(), "w_sales"), kNoSuchApplication);
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, lib.c_str(), "stub"), kNoSuchApplication);
    EXPECT_EQ(Error(), "Object not found: no application stub in " + lib);
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, Lib("none.pbl").c_str(), "sales"), kNotFound);
}

TEST_F(StandinTest, CompileMessagesReachTheCallbackAndNothingIsStored)
{
    std::string lib = Lib("ui.pbl");
    MakeLibrary(lib);
    SetList({lib});
    const char good[] = "global type w_x from window\r\nend type\r\n";
    // Stores a good version first, so the failed import afterwards has something it could wrongly
    // replace.
    ASSERT_EQ(Import(lib, "w_x", kEntryWindow, good), 0) << Error();

    // Lines count in the text as handed over, header lines included.
    const char bad[] =
        "$PBExportHeader$w_x.srw\r\n"
        "$PBExportComments$broken\r\n"
        "global type w_x from w_nowhere\r\n"
        "end type\r\n"
        "event open;x = 1\r\n";
    std::vector<Message> messages;
    // Both mistakes must be reported in one pass: the compile check goes on after the unknown
    // ancestor and finds the open event block as well.
    EXPECT_EQ(Import(lib, "w_x", kEntryWindow, bad, "broken", &messages), kCompileFailed);
    ASSERT_EQ(messages.size(), 2u);
    // The two header lines come first, so the global type line is the third line of the text as
    // passed. Counting in the stored source would give 1.
    EXPECT_EQ(messages[0].line, 3u);
    EXPECT_EQ(messages[0].text,
              "ancestor \"w_nowhere\" of \"w_x\" is neither a system class nor an entry of the library list");
    EXPECT_EQ(messages[1].line, 5u);
    EXPECT_EQ(messages[1].text, "\"event open\" is not closed by \"end event\"");
    EXPECT_NE(Error().find("2 error(s) in w_x (window) in " + lib + ", the first at line 3"), std::string::npos)
        << Error();
    // The entry still has its old source, so the check comes before the library is changed.
    EXPECT_EQ(Export(lib, "w_x", kEntryWindow), good);

    // Without a callback the import fails all the same.
    EXPECT_EQ(orca_.CompileEntryImport(session_, lib.c_str(), "w_y", kEntryWindow, "", bad,
                                       (int32_t)strlen(bad), nullptr, nullptr),
              kCompileFailed);
    // w_y was never stored, and w_x is still the only entry.
    EXPECT_EQ(Directory(lib).size(), 1u);
}

TEST_F(StandinTest, AncestorsAreLookedUpInTheLibraryList)
{
    std::string ui = Lib("ui.pbl"), other = Lib("other.pbl");
    MakeLibrary(ui);
    MakeLibrary(other);
    // No list has been set yet. This works because the ancestor is a system class, which needs no
    // library.
    ASSERT_EQ(Import(ui, "w_base", kEntryWindow, kBaseWindow, "Base window"), 0);
    ASSERT_EQ(Import(other, "d_base", kEntryDataWindow, "release 5;\r\n"), 0);
    const char child[] = "global type w_child from w_base\r\nend type\r\n";
    SetList({other});
    // w_base exists in ui.pbl, but the list names only other.pbl, so it is not found.
    EXPECT_EQ(Import(other, "w_child", kEntryWindow, child), kCompileFailed);
    // A DataWindow is no ancestor.
    EXPECT_EQ(Import(other, "w_dw", kEntryWindow, "global type w_dw from d_base\r\nend type\r\n"), kCompileFailed);
    // Adding ui.pbl to the list is the only change, so the same import succeeding now is due to
    // the lookup through the list.
    SetList({other, ui});
    EXPECT_EQ(Import(other, "w_child", kEntryWindow, child), 0) << Error();
}

TEST_F(StandinTest, RegenerateChecksTheStoredSourceAgain)
{
    std::string lib = Lib("ui.pbl");
    MakeLibrary(lib);
    SetList({lib});
    ASSERT_EQ(Import(lib, "w_base", kEntryWindow, kBaseWindow, "Base window"), 0);
    ASSERT_EQ(Import(lib, "w_main", kEntryWindow, kMainWindow), 0) << Error();
    std::vector<Message> messages;
    EXPECT_EQ(orca_.CompileEntryRegenerate(session_, lib.c_str(), "w_main", kEntryWindow, CollectMessage, &messages), 0);
    // The list has to be empty at this point, because the same vector collects the messages of the
    // failing call below.
    EXPECT_TRUE(messages.empty());

    // Deleting the ancestor makes the stored source of w_main invalid without changing w_main
    // itself. Only a renewed check can notice that.
    ASSERT_EQ(orca_.LibraryEntryDelete(session_, lib.c_str(), "w_base", kEntryWindow), 0);
    EXPECT_EQ(orca_.CompileEntryRegenerate(session_, lib.c_str(), "w_main", kEntryWindow, CollectMessage, &messages),
              kCompileFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].line, 2u);  // "global type w_main from w_base" in the forward section
    // A failed regeneration must leave the source in the library as it was.
    EXPECT_EQ(Export(lib, "w_main", kEntryWindow), Stored(kMainWindow));
    EXPECT_EQ(orca_.CompileEntryRegenerate(session_, lib.c_str(), "w_none", kEntryWindow, nullptr, nullptr),
              kEntryNotFound);
}

TEST_F(StandinTest, HierarchyFollowsAncestorsThroughTheList)
{
    std::string ui = Lib("ui.pbl"), other = Lib("other.pbl");
    MakeWindowLibraries(ui, other);
    ASSERT_EQ(Import(other, "w_child", kEntryWindow, "global type w_child from w_main\r\nend type\r\n"), 0);

    // Ancestors come nearest first and may lie in another library than the entry: w_child in
    // other.pbl leads to w_main and then w_base in ui.pbl. The result is 0 even when there are
    // none.
    struct Case {
        std::string library;
        const char* entry;
        std::vector<std::string> ancestors;
    } cases[] = {
        {other, "w_child", {"w_main", "w_base"}},
        {ui, "w_main", {"w_base"}},
        {ui, "w_base", {}},  // a system class is no ancestor entry
    };
    for (const Case& c : cases) {
        // A new vector for each case, because the callback appends.
        std::vector<std::string> ancestors;
        EXPECT_EQ(orca_.ObjectQueryHierarchy(session_, c.library.c_str(), c.entry, kEntryWindow,
                                             CollectAncestor, &ancestors), 0);
        EXPECT_EQ(ancestors, c.ancestors) << c.entry;
    }

    // Imports can make a cycle (w_base re-imported from w_child); the query still ends.
    ASSERT_EQ(Import(ui, "w_base", kEntryWindow, "global type w_base from w_child\r\nend type\r\n"), 0);
    std::vector<std::string> ancestors;
    EXPECT_EQ(orca_.ObjectQueryHierarchy(session_, ui.c_str(), "w_main", kEntryWindow, CollectAncestor, &ancestors), 0);
    // The cycle is w_main, w_base, w_child and back to w_main. The query names the two others once
    // and stops when it comes back to the entry it began with.
    EXPECT_EQ(ancestors, (std::vector<std::string>{"w_base", "w_child"}));
    EXPECT_EQ(orca_.ObjectQueryHierarchy(session_, ui.c_str(), "w_none", kEntryWindow, CollectAncestor, &ancestors),
              kEntryNotFound);
}

TEST_F(StandinTest, ReferencesAreEntriesNamedAsWholeWords)
{
    std::string ui = Lib("ui.pbl"), other = Lib("other.pbl");
    MakeWindowLibraries(ui, other);
    const char function[] = "global type f_tax from function_object\r\nend type\r\n";
    // f_tax and d_orders are imported after w_main, so the references are found at the time of the
    // query and not stored when w_main was imported.
    ASSERT_EQ(Import(other, "f_tax", kEntryFunction, function), 0);
    ASSERT_EQ(Import(other, "d_orders", kEntryDataWindow, "release 5;\r\n"), 0);
    // w_main contains "orders" only as a part of "d_orders". An underscore therefore has to count
    // as part of a word, or this entry would be reported too.
    ASSERT_EQ(Import(other, "orders", kEntryDataWindow, "release 5;\r\n"), 0);  // only part of a word
    ASSERT_EQ(Import(other, "w_base", kEntryWindow, kBaseWindow), 0);  // found in ui.pbl first

    std::vector<std::string> references;
    EXPECT_EQ(orca_.ObjectQueryReference(session_, ui.c_str(), "w_main", kEntryWindow, CollectReference, &references), 0);
    // References come in the order of the library list, and in other.pbl d_orders stands before
    // f_tax although it was imported later. The second w_base is left out because ui.pbl is
    // searched first, and w_main does not list itself.
    EXPECT_EQ(references, (std::vector<std::string>{ui + ":w_base:7", other + ":d_orders:1", other + ":f_tax:2"}));
}

TEST_F(StandinTest, ReferencesAndAncestorsFollowChangesToTheListedLibraries)
{
    std::string ui = Lib("ui.pbl"), other = Lib("other.pbl");
    MakeWindowLibraries(ui, other);
    // Returns a new vector each time, so the calls before and after a change can be compared on
    // their own.
    auto query = [&] {
        std::vector<std::string> references;
        EXPECT_EQ(orca_.ObjectQueryReference(session_, ui.c_str(), "w_main", kEntryWindow, CollectReference, &references), 0);
        return references;
    };
    using Names = std::vector<std::string>;
    // w_main also names f_tax and d_orders, but no entries of those names exist yet.
    EXPECT_EQ(query(), Names{ui + ":w_base:7"});

    // Another session writes the file: the first sees the new entry at its next query.
    HPBORCA second = orca_.SessionOpen();
    ASSERT_NE(second, nullptr);
    const char function[] = "global type f_tax from function_object\r\nend type\r\n";
    std::vector<Message> messages;
    ASSERT_EQ(orca_.CompileEntryImport(second, other.c_str(), "f_tax", kEntryFunction, "", function,
                                       (int32_t)strlen(function), CollectMessage, &messages), 0);
    // Closed before the query, so what the first session sees must come from the file and not from
    // the other session.
    orca_.SessionClose(second);
    EXPECT_EQ(query(), (Names{ui + ":w_base:7", other + ":f_tax:2"}));

    // Its own writes count at once, and so does a new list, for the ancestors too.
    ASSERT_EQ(orca_.LibraryEntryDelete(session_, ui.c_str(), "w_base", kEntryWindow), 0);
    ASSERT_EQ(Import(other, "w_mid", kEntryWindow, "global type w_mid from window\r\nend type\r\n"), 0);
    ASSERT_EQ(Import(other, "w_base", kEntryWindow, "global type w_base from w_mid\r\nend type\r\n"), 0);
    // The reference now points to other.pbl: the lookup falls through to the next library in the
    // list.
    EXPECT_EQ(query(), (Names{other + ":f_tax:2", other + ":w_base:7"}));
    auto ancestors = [&] {
        std::vector<std::string> found;
        EXPECT_EQ(orca_.ObjectQueryHierarchy(session_, ui.c_str(), "w_main", kEntryWindow, CollectAncestor, &found), 0);
        return found;
    };
    EXPECT_EQ(ancestors(), (Names{"w_base", "w_mid"}));
    SetList({ui});
    // With only ui.pbl in the list nothing that w_main names can be found, and w_main itself is
    // not counted.
    EXPECT_EQ(query(), Names{});
    EXPECT_EQ(ancestors(), Names{"w_base"}) << "named, though no listed library holds it";
    // Going back to the longer list must bring the full chain back, so an answer kept for the
    // short list may not be used again.
    SetList({ui, other});
    EXPECT_EQ(ancestors(), (Names{"w_base", "w_mid"}));
}

TEST_F(StandinTest, CopyMoveAndDeleteEntries)
{
    std::string ui = Lib("ui.pbl"), other = Lib("other.pbl");
    MakeLibrary(ui);
    MakeLibrary(other);
    ASSERT_EQ(Import(ui, "w_base", kEntryWindow, kBaseWindow, "Base window"), 0);
    ASSERT_EQ(Import(ui, "d_orders", kEntryDataWindow, "release 5;\r\n"), 0);
    EntryInformation before, after;
    ASSERT_EQ(orca_.LibraryEntryInformation(session_, ui.c_str(), "w_base", kEntryWindow, &before), 0);

    ASSERT_EQ(orca_.LibraryEntryCopy(session_, ui.c_str(), other.c_str(), "w_base", kEntryWindow), 0);
    // The second copy uses capitals, so finding the entry in the source and replacing it in the
    // target both have to ignore case.
    ASSERT_EQ(orca_.LibraryEntryCopy(session_, ui.c_str(), other.c_str(), "W_BASE", kEntryWindow), 0);
    EXPECT_EQ(Directory(other).size(), 1u);  // copied again, not twice
    EXPECT_EQ(Export(other, "w_base", kEntryWindow), Stored(kBaseWindow));
    ASSERT_EQ(orca_.LibraryEntryInformation(session_, other.c_str(), "w_base", kEntryWindow, &after), 0);
    // A copy keeps the time of the original instead of taking the time of the copying.
    EXPECT_EQ(after.CreateTime, before.CreateTime);
    EXPECT_STREQ(after.Comments, "Base window");
    EXPECT_EQ(Directory(ui).size(), 2u);

    ASSERT_EQ(orca_.LibraryEntryMove(session_, ui.c_str(), other.c_str(), "d_orders", kEntryDataWindow), 0);
    EXPECT_EQ(Export(ui, "d_orders", kEntryDataWindow), "error " + std::to_string(kEntryNotFound));
    EXPECT_EQ(Export(other, "d_orders", kEntryDataWindow), "release 5;\r\n");

    // Within one library, under another spelling of its path, nothing is lost.
    std::string sameUi = ".\\" + dir_ + "\\UI.PBL";
    EXPECT_EQ(orca_.LibraryEntryMove(session_, ui.c_str(), sameUi.c_str(), "w_base", kEntryWindow), 0);
    EXPECT_EQ(Export(ui, "w_base", kEntryWindow), Stored(kBaseWindow));

    EXPECT_EQ(orca_.LibraryEntryCopy(session_, ui.c_str(), Lib("none.pbl").c_str(), "w_base", kEntryWindow), kNotFound);
    // An empty target path is refused before the entry is taken from its source, as the export two
    // lines below confirms.
    EXPECT_EQ(orca_.LibraryEntryMove(session_, ui.c_str(), "", "w_base", kEntryWindow), kInvalidParameters);
    EXPECT_EQ(orca_.LibraryEntryCopy(session_, ui.c_str(), other.c_str(), "w_none", kEntryWindow), kEntryNotFound);
    EXPECT_EQ(Export(ui, "w_base", kEntryWindow), Stored(kBaseWindow));

    ASSERT_EQ(orca_.LibraryEntryDelete(session_, other.c_str(), "w_base", kEntryWindow), 0);
    // Deleting again reports a missing entry, so the first call really removed it.
    EXPECT_EQ(orca_.LibraryEntryDelete(session_, other.c_str(), "w_base", kEntryWindow), kEntryNotFound);
    std::vector<DirLine> left = Directory(other);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "d_orders");
}

TEST_F(StandinTest, DamagedAndForeignFilesAreRefusedAndLeftAlone)
{
    std::string good = Lib("good.pbl");
    MakeLibrary(good, "Good");
    ASSERT_EQ(Import(good, "w_base", kEntryWindow, kBaseWindow, "Base window"), 0);
    // The bytes of a good library, from which the damaged ones below are cut or altered.
    const std::string bytes = ReadFileText(good);
    // Differs from the good library in one byte, at offset 0x400 (1024), so the size and the
    // header still look right.
    std::string flipped = bytes;
    flipped[0x400] = 'X';  // the root node's mark
    std::string foreign(512, '\0');
    // Copies a 16-character signature, and the two digits below go where the version is read. The
    // rest stays zero, so the file resembles a version 5 library in its first bytes only.
    memcpy(&foreign[0], "HDR*PowerBuilder", 16);
    foreign[18] = '0';
    foreign[19] = '5';

    // Each file goes through the same calls with the same expectations. Only the two halves of
    // `ours` differ, in whether LibraryDelete is expected to refuse.
    struct Case {
        const char* name;
        std::string content;
        int32_t result;
        bool ours;  // a library header of this version: LibraryDelete deletes it
    } cases[] = {
        {"half.pbl", bytes.substr(0, bytes.size() / 2), kDamaged, true},
        {"flipped.pbl", flipped, kDamaged, true},
        {"header.pbl", bytes.substr(0, 32), kDamaged, false},
        {"short.pbl", bytes.substr(0, 10), kNotALibrary, false},
        {"empty.pbl", "", kNotALibrary, false},
        {"text.pbl", "not a library at all\r\n", kNotALibrary, false},
        {"foreign.pbl", foreign, kNotALibrary, false},
    };
    for (const Case& c : cases) {
        std::string path = Lib(c.name);
        WriteFileText(path, c.content);
        // Keeps TearDown from judging this file, which is not a whole library on purpose.
        notWritten_.insert(c.name);
        int32_t result = 0;
        EXPECT_TRUE(Directory(path, &result).empty()) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        // The error must name the file, since the result code is the same for all these cases.
        EXPECT_NE(Error().find(path), std::string::npos) << c.name;
        EXPECT_EQ(Import(path, "d_x", kEntryDataWindow, "release 5;\r\n"), c.result) << c.name;
        // A file that cannot be read as a library still counts as existing and is not written
        // over.
        EXPECT_EQ(orca_.LibraryCreate(session_, path.c_str(), ""), kExists) << c.name;
        EXPECT_EQ(orca_.LibraryCommentModify(session_, path.c_str(), "x"), c.result) << c.name;
        // Those marked `ours` are not tried here, because the call would delete them and the
        // content check below needs the file.
        if (!c.ours) {
            EXPECT_EQ(orca_.LibraryDelete(session_, path.c_str()), kNotALibrary) << c.name;
        }
        EXPECT_EQ(ReadFileText(path), c.content) << c.name;
    }
    // A damaged library of ours can still be deleted.
    EXPECT_EQ(orca_.LibraryDelete(session_, Lib("flipped.pbl").c_str()), 0);
    // The good library in the same directory must not have been affected by the failures around
    // it.
    EXPECT_EQ(Export(good, "w_base", kEntryWindow), Stored(kBaseWindow));
}

TEST_F(StandinTest, EachVersionKeepsToItsOwnLibraries)
{
    // Two versions are loaded in one process at the same time, each with its own sessions, so
    // neither may disturb the other.
    Orca v4 = LoadOrca(StandinPath("pborc040.dll"));
    ASSERT_NE(v4.module, nullptr);
    HPBORCA s4 = v4.SessionOpen();
    std::string lib = Lib("old.pbl");
    ASSERT_EQ(v4.LibraryCreate(s4, lib.c_str(), "Version 4"), 0);
    EXPECT_EQ(ReadFileText(lib).substr(18, 2), "04");
    EXPECT_EQ(v4.LibraryDirectory(s4, lib.c_str(), nullptr, 0, nullptr, nullptr), 0);

    int32_t result = 0;
    Directory(lib, &result);
    // The code is the same as for a damaged file, so the exact text is compared as well: it names
    // both the version found and the one expected.
    EXPECT_EQ(result, kWrongVersion);
    EXPECT_EQ(Error(), "Bad library: " + lib + ": a library of header version 0400; this ORCA "
                                               "reads version 0500 libraries only");
    // A library of another version is not deleted either. The version 4 DLL removes its own file
    // in the next step.
    EXPECT_EQ(orca_.LibraryDelete(session_, lib.c_str()), kWrongVersion);
    EXPECT_EQ(v4.LibraryDelete(s4, lib.c_str()), 0);
    v4.SessionClose(s4);
    FreeLibrary(v4.module);
}

TEST_F(StandinTest, SessionsAreIndependentAndTheListIsCopied)
{
    std::string ui = Lib("ui.pbl");
    MakeLibrary(ui);
    ASSERT_EQ(Import(ui, "w_base", kEntryWindow, kBaseWindow), 0);
    std::string name = ui;
    char* list[] = {&name[0]};
    ASSERT_EQ(orca_.SessionSetLibraryList(session_, list, 1), 0);
    // The size stays the same, so the characters are overwritten in place, where the pointer
    // passed to the call still points. The import below needs w_base through the list and works
    // only if the session kept its own copy.
    name.assign(name.size(), 'x');  // the caller's text changes; the session's copy does not
    EXPECT_EQ(Import(ui, "w_main", kEntryWindow, kMainWindow), 0) << Error();
    // A count of 2 with no array is refused instead of being read.
    EXPECT_EQ(orca_.SessionSetLibraryList(session_, nullptr, 2), kInvalidParameters);

    HPBORCA second = orca_.SessionOpen();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, session_);
    char text[256] = "unset";
    orca_.SessionGetError(second, text, sizeof text);
    // The failed call just above set the error of the first session, and the second must not show
    // it.
    EXPECT_STREQ(text, "");  // the first session's failure is its own
    orca_.SessionClose(second);
    // The handle was valid until the line above, so this shows that closing removes it from the
    // open sessions.
    EXPECT_EQ(orca_.LibraryDirectory(second, ui.c_str(), nullptr, 0, nullptr, nullptr), kBadSession);
}

// The writer that the kill test starts and ends: imports a large entry again and again, its
// content alternating between all 'a' and all 'b'.
const char kWriterLibrary[] = "STANDIN_WRITER_LIBRARY";
// The parent passes the library's path and the event's name through these environment variables,
// as the child is started as an ordinary test run with a filter.
const char kWriterStarted[] = "STANDIN_WRITER_STARTED";
// 8 MB, that is 8388608 bytes, so that writing the library takes long enough to be interrupted.
const size_t kBigSize = 8u << 20;

// The 12 characters of the first line plus the filling make 8388620 bytes. Any mixture of two
// versions would differ from both possible texts.
std::string BigSource(char fill) { return "release 5;\r\n" + std::string(kBigSize, fill); }

// Runs only when disabled tests are asked for, and returns at once unless the library variable is
// set. Running the disabled tests by hand therefore does not start the endless loop.
TEST(StandinKill, DISABLED_WriterChild)
{
    char library[MAX_PATH] = "", started[MAX_PATH] = "";
    if (!GetEnvironmentVariableA(kWriterLibrary, library, sizeof library)) return;
    GetEnvironmentVariableA(kWriterStarted, started, sizeof started);
    Orca orca = LoadOrca(StandinPath("pborc050.dll"));
    ASSERT_NE(orca.module, nullptr);
    HPBORCA session = orca.SessionOpen();
    // The parent has stored 'a', so the child starts with 'b' and its first import already changes
    // the content.
    const std::string sources[2] = {BigSource('b'), BigSource('a')};
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, started);
    // There is no way out of this loop; the parent ends the process from outside.
    for (unsigned i = 0;; ++i) {
        const std::string& text = sources[i % 2];
        orca.CompileEntryImport(session, library, "d_big", kEntryDataWindow, "", text.c_str(),
                                (int32_t)text.size(), nullptr, nullptr);
        // Set after an import has returned, so the parent knows that the child is running and
        // writing. Setting it again in later rounds has no further effect, as the event is reset
        // only by hand.
        if (event) SetEvent(event);
    }
}

// Returns 0 both when nothing matches and when the directory does not exist.
int CountFiles(const std::string& pattern)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do {
        ++n;
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
}

void DeleteMatching(const std::string& pattern)
{
    // The search returns names without a directory, so the directory part is taken from the
    // pattern. Without a backslash, npos + 1 is 0, the part is empty and the names refer to the
    // working directory.
    std::string dir = pattern.substr(0, pattern.find_last_of('\\') + 1);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        DeleteFileA((dir + found.cFileName).c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

// Kills a writing process in four rounds and checks after each that the library is readable, still
// has both entries and holds one complete version of the large one.
TEST_F(StandinTest, ALibrarySurvivesAWriterKilledMidWrite)
{
    std::string lib = Lib("big.pbl");
    MakeLibrary(lib, "Big");
    ASSERT_EQ(Import(lib, "d_small", kEntryDataWindow, "release 5;\r\n"), 0);
    ASSERT_EQ(Import(lib, "d_big", kEntryDataWindow, BigSource('a').c_str()), 0);
    char full[MAX_PATH];
    // The full path makes the child independent of its working directory.
    GetFullPathNameA(lib.c_str(), sizeof full, full, nullptr);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    // Starts this same program again, limited to the writer test. The quotation marks are needed
    // when the path contains blanks.
    std::string command = std::string("\"") + self +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=StandinKill.DISABLED_WriterChild";
    const std::string header;  // the export is the source as stored, with no header line
    // 256 bytes more than the filling are enough for the 12 characters of the first line and the
    // null.
    std::vector<char> buffer(kBigSize + 256);
    int interrupted = 0;
    for (int round = 0; round < 4; ++round) {
        // The process id and the round make the name unique, so two test runs at once, or two
        // rounds, do not signal each other.
        std::string eventName = "StandinWriterStarted" + std::to_string(GetCurrentProcessId()) + "_" +
                                std::to_string(round);
        HANDLE started = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
        // The child receives a copy of this process's environment when it is created, so the
        // variables must be set before CreateProcessA.
        SetEnvironmentVariableA(kWriterLibrary, full);
        SetEnvironmentVariableA(kWriterStarted, eventName.c_str());
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &child));
        // The child already has its copy. Clearing the variable keeps the writer test from looping
        // in this process, should it be run here as well.
        SetEnvironmentVariableA(kWriterLibrary, nullptr);
        // Killed while its new file is being written: the unfinished file shows that moment.
        EXPECT_EQ(WaitForSingleObject(started, 30000), WAIT_OBJECT_0);
        std::string unfinished = dir_ + "\\zsl*.tmp";
        // Looks once a millisecond or so for the temporary file of the next write. The limit keeps
        // the test from hanging if none appears; the round then kills the child anyway.
        for (int wait = 0; wait < 20000 && CountFiles(unfinished) == 0; ++wait) Sleep(1);
        // Waits 0 to 3 milliseconds by round, so the writer is stopped at different points of its
        // work.
        Sleep(round);
        TerminateProcess(child.hProcess, 1);
        // TerminateProcess returns before the process has ended. Without this wait its files could
        // still be open when they are counted and deleted below.
        WaitForSingleObject(child.hProcess, 10000);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
        CloseHandle(started);
        // A temporary file still there after the end means that the write was not finished. A
        // round that came too late is not counted but still has to leave a whole library.
        if (CountFiles(unfinished) > 0) ++interrupted;
        // Without this, the next round would take the old file for a write in progress and kill
        // its child too early.
        DeleteMatching(unfinished);

        std::vector<DirLine> lines = Directory(lib);
        ASSERT_EQ(lines.size(), 2u) << "round " << round << ": " << Error();
        ASSERT_EQ(orca_.LibraryEntryExport(session_, lib.c_str(), "d_big", kEntryDataWindow, buffer.data(),
                                           (int32_t)buffer.size()), 0);
        std::string text(buffer.data());
        // Either version is right, depending on whether the killed write had already replaced the
        // library. After an earlier round the library may hold 'b', so both are allowed in every
        // round.
        bool old = text == header + BigSource('a');
        bool now = text == header + BigSource('b');
        EXPECT_TRUE(old || now) << "round " << round << ": " << text.size() << " bytes";
    }
    // At least one real interruption is required, or the test would pass without having tried what
    // it is for.
    EXPECT_GE(interrupted, 1) << "no round was killed inside a write";
}

// The example application as the build made it with orcatool.
class ExampleTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        // A failed ASSERT in the base class returns only from that SetUp, so it has to be noticed
        // here before the session is used.
        if (HasFatalFailure()) return;
        examples_ = std::string(ZENDRY_STANDIN_DIR) + "\\..\\examples";
        if (GetFileAttributesA((examples_ + "\\pb.ini").c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "the example libraries are not built";
        // The library list as PB.INI gives it, the names made full for this directory.
        char value[512] = "";
        // Reads the value of the key "$sales.pbl(sales)", a list of file names separated by
        // semicolons. A missing key gives an empty value, which the count below rejects.
        GetPrivateProfileStringA("Application", "$sales.pbl(sales)", "", value, sizeof value,
                                 (examples_ + "\\pb.ini").c_str());
        std::vector<std::string> names;
        std::stringstream list(value);
        // The list gives bare names, while the tests run in another directory, so each name gets
        // the directory of the examples in front.
        for (std::string name; std::getline(list, name, ';');) names.push_back(examples_ + "\\" + name);
        ASSERT_EQ(names.size(), 3u) << value;
        SetList(names);
    }
    std::string Example(const char* name) const { return examples_ + "\\" + name; }
    std::string examples_;
};

TEST_F(ExampleTest, EverySourceFileExportsAsItWasWritten)
{
    int files = 0;
    for (const char* lib : {"sales", "salesui", "salesdat"}) {
        std::string dir = std::string(ZENDRY_SOURCE_DIR) + "\\examples\\" + lib;
        WIN32_FIND_DATAA found;
        // The last letter of the extension stands for the entry type, so this pattern finds source
        // files of every type.
        HANDLE h = FindFirstFileA((dir + "\\*.sr?").c_str(), &found);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << dir;
        do {
            std::string file = found.cFileName;
            size_t dot = file.rfind('.');
            const char* types = "adfmqsuwpjx";  // the extensions' last letters by entry type
            // The position of the extension's last letter is the type: for "w_base.srw" the letter
            // at dot + 3 is 'w', at index 7, the type of a window. A letter that is not in the
            // string would have no valid position.
            int32_t type = (int32_t)(strchr(types, file[dot + 3]) - types);
            // The file carries header lines and the library does not, so the file's text goes
            // through Stored before the comparison.
            EXPECT_EQ(Export(Example((std::string(lib) + ".pbl").c_str()), file.substr(0, dot).c_str(), type),
                      Stored(ReadFileText(dir + "\\" + file))) << file;
            ++files;
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // A guard against passing without having compared anything.
    EXPECT_GE(files, 3);
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, Example("sales.pbl").c_str(), "sales"), 0) << Error();
}

TEST_F(ExampleTest, HierarchyAndReferencesOfTheMainWindow)
{
    std::vector<std::string> ancestors, references;
    ASSERT_EQ(orca_.ObjectQueryHierarchy(session_, Example("salesui.pbl").c_str(), "w_main", kEntryWindow,
                                         CollectAncestor, &ancestors), 0) << Error();
    EXPECT_EQ(ancestors, std::vector<std::string>{"w_base"});
    ASSERT_EQ(orca_.ObjectQueryReference(session_, Example("salesui.pbl").c_str(), "w_main", kEntryWindow,
                                         CollectReference, &references), 0);
    // Although the session lists three libraries, the main window refers to one entry only, in its
    // own library.
    EXPECT_EQ(references, std::vector<std::string>{Example("salesui.pbl") + ":w_base:7"});

    references.clear();
    ASSERT_EQ(orca_.ObjectQueryReference(session_, Example("sales.pbl").c_str(), "sales", kEntryApplication,
                                         CollectReference, &references), 0);
    // The application in sales.pbl leads to entries in two libraries, and they come in the order
    // of the library list.
    EXPECT_EQ(references, (std::vector<std::string>{Example("sales.pbl") + ":s_order:5",
                                                    Example("salesui.pbl") + ":w_main:7"}));
}

// Runs a command line in the test's directory; returns its exit code and its output.
int RunProgram(const std::string& commandLine, const std::string& directory, std::string* output)
{
    // Makes the output handle inheritable. CreateProcessA must also be called with TRUE for
    // inheritance, or the child could not write to it.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    // The file is made anew by each run, so the output of an earlier command does not mix with
    // this one.
    std::string outPath = directory + "\\run.out";
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process = {};
    // CreateProcessA takes the command line as a writable buffer, so it gets a copy.
    std::string line = commandLine;
    BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                  directory.c_str(), &startup, &process);
    // The child has its own inherited handle. This one is closed whether or not the start
    // succeeded, so the early return below leaks nothing.
    CloseHandle(out);
    // -1 differs from the 0 and 1 that the tests expect of the tool, so a failed start is not
    // taken for its answer.
    if (!started) return -1;
    // A program still running after 60 seconds gives the exit code STILL_ACTIVE (259), which no
    // test expects.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (output) *output = ReadFileText(outPath);
    return (int)code;
}

TEST_F(StandinTest, OrcatoolMakesALibraryFromExportFilesInAnyOrder)
{
    // w_main comes first although it inherits from w_base: the tool tries it again.
    WriteFileText(Lib("w_main.srw"), std::string("$PBExportHeader$w_main.srw\r\n") + kMainWindow);
    // Its own header line carries the comment "Base window", which the listing below must show
    // although the command line does not give it.
    WriteFileText(Lib("w_base.srw"), kBaseWindow);
    std::string tool = "\"" + StandinPath("orcatool.exe") + "\"";
    std::string output;
    // The program runs in the test's directory, so its file arguments are bare names.
    ASSERT_EQ(RunProgram(tool + " create ui.pbl 5 \"Two windows\" w_main.srw w_base.srw", dir_, &output), 0)
        << output;
    ASSERT_EQ(RunProgram(tool + " list ui.pbl", dir_, &output), 0);
    EXPECT_NE(output.find("ui.pbl: version 5, 2 entries, comment: Two windows"), std::string::npos) << output;
    EXPECT_NE(output.find("w_base.srw\twindow\t"), std::string::npos) << output;
    EXPECT_NE(output.find("\tBase window"), std::string::npos) << output;
    // Read through the DLL's session and not through the tool, so the result does not depend on
    // the tool's own reading.
    EXPECT_EQ(Export(Lib("ui.pbl"), "w_base", kEntryWindow), Stored(kBaseWindow));
    ASSERT_EQ(RunProgram(tool + " export ui.pbl w_base.srw", dir_, &output), 0);
    // Compares the complete output, so the tool may print nothing besides the source.
    EXPECT_EQ(output, Stored(kBaseWindow));

    // A file that does not compile: reported with its line, and no library is left behind.
    WriteFileText(Lib("w_bad.srw"),
                  "$PBExportHeader$w_bad.srw\r\nglobal type w_bad from w_none\r\nend type\r\n");
    ASSERT_EQ(RunProgram(tool + " create bad.pbl 5 \"\" w_bad.srw", dir_, &output), 1);
    EXPECT_NE(output.find("w_bad.srw(2): ancestor \"w_none\""), std::string::npos) << output;
    EXPECT_EQ(GetFileAttributesA(Lib("bad.pbl").c_str()), INVALID_FILE_ATTRIBUTES);
    // Made again over ui.pbl, it fails and leaves the library as it was, with no file beside.
    const std::string before = ReadFileText(Lib("ui.pbl"));
    ASSERT_EQ(RunProgram(tool + " create ui.pbl 5 \"\" w_base.srw w_bad.srw", dir_, &output), 1);
    // w_base compiles and w_bad does not, so a tool that wrote into the existing library entry by
    // entry would have changed it.
    EXPECT_EQ(ReadFileText(Lib("ui.pbl")), before);
    // The pattern also matches names that go on after ".pbl", so a working file left beside ui.pbl
    // would raise the count above 1.
    EXPECT_EQ(CountFiles(dir_ + "\\*.pbl*"), 1);
    EXPECT_EQ(CountFiles(dir_ + "\\*.tmp"), 0);
    // A file that is no library of ours is not replaced.
    WriteFileText(Lib("notes.pbl"), "notes");
    // This file is not a library, so TearDown must not check it.
    notWritten_.insert("notes.pbl");
    ASSERT_EQ(RunProgram(tool + " create notes.pbl 5 \"\" w_base.srw", dir_, &output), 1);
    EXPECT_NE(output.find("Bad library: " + std::string("notes.pbl") + ": not a library"), std::string::npos) << output;
    EXPECT_EQ(ReadFileText(Lib("notes.pbl")), "notes");
}

TEST_F(StandinTest, BuildingExecutablesIsNotProvided)
{
    EXPECT_EQ(orca_.ExecutableCreate(session_, "a.exe", "", "", nullptr, nullptr, nullptr, 0, 0),
              kNotProvided);
    EXPECT_EQ(orca_.DynamicLibraryCreate(session_, Lib("a.pbl").c_str(), "", 0), kNotProvided);
    // The text belongs to the second call, since each failure replaces the session's error.
    EXPECT_EQ(Error(), "Building executables and dynamic libraries is not provided: dynamic library");
}

// Takes the process's free address space, leaving only pieces of a few megabytes, so that any
// large allocation fails; the destructor gives it back.
class AddressSpaceHog {
public:
    AddressSpaceHog()
    {
        // Reserves the largest blocks first, from 1 GB halved down to 64 KB, and repeats each size
        // until it no longer fits. Reserving takes address space only, not memory, so other
        // programs are not affected.
        for (SIZE_T size = (SIZE_T)1 << 30; size >= 65536; size /= 2) {
            while (void* taken = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS))
                taken_.push_back({taken, size});
        }
        // Room for the small allocations of the call itself, in pieces of at most 4 MB.
        SIZE_T released = 0;
        // The blocks are stored from large to small, so after the large ones have been skipped the
        // first to go are the biggest that are allowed. Eight blocks of 4 MB, for example, reach
        // the 32 MB limit.
        for (auto it = taken_.begin(); it != taken_.end() && released < (32u << 20);) {
            if (it->size > (4u << 20)) {
                ++it;
                continue;
            }
            // MEM_RELEASE requires the size 0 and frees the whole reservation made at this
            // address.
            VirtualFree(it->address, 0, MEM_RELEASE);
            released += it->size;
            // erase returns the next element, which is why the loop has no step of its own. It
            // also keeps the destructor from freeing the block a second time.
            it = taken_.erase(it);
        }
    }
    ~AddressSpaceHog()
    {
        // Releases what the constructor kept. The blocks it gave back early are no longer in the
        // list.
        for (const Range& r : taken_) VirtualFree(r.address, 0, MEM_RELEASE);
    }

private:
    struct Range {
        void* address;
        SIZE_T size;
    };
    // The reservations still held, each with the size it was made with, which the constructor uses
    // to choose blocks to give back.
    std::vector<Range> taken_;
};

TEST_F(StandinTest, LackOfMemoryIsAFailureResultNotACrash)
{
    // A file too large to be read into the memory that is left: its content does not matter.
    std::string lib = Lib("huge.pbl");
    HANDLE file = CreateFileA(lib.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 200 MB, far more than any piece the hog leaves, while the file itself needs no content to be
    // written.
    size.QuadPart = 200 << 20;
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    // Sets the file's length at the position moved to above, without writing data.
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);

    int32_t result = 0;
    {
        // The hog lives only for the one call. The checks come after the block, because the test
        // framework and Error() need memory of their own.
        AddressSpaceHog hog;
        result = orca_.LibraryDirectory(session_, lib.c_str(), nullptr, 0, nullptr, nullptr);
    }
    // Lack of memory has a result of its own, so it cannot be confused with a damaged or missing
    // library.
    EXPECT_EQ(result, -20);
    EXPECT_EQ(Error(), "Not enough memory");
    // Removed because TearDown checks every .pbl file left in the directory, and this one is no
    // library.
    DeleteFileA(lib.c_str());
}

}  // namespace
