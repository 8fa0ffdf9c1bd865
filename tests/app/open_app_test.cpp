// Opening and closing applications through the exports, on the recording ORCA library: the
// library list with its work library, sharing an open application, read-only mode, and every
// cause of a failed open with everything it made released.
#include <windows.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_record.h"
#include "app/open_app.h"
#include "app_test_support.h"
#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "orca_test_support.h"
#include "zendry32.h"

namespace {

// Opens applications on the recording ORCA library and follows what each open creates: a record in
// the application table, a loaded ORCA library and a work library file. The fixture writes the
// library header and the PB.INI that an open reads, and its teardown expects all three to be gone
// again. Tests that make ORCA calls fail hold a binding of their own meanwhile. Work library
// letters run on through the whole process, so apart from the first two names, which an
// environment records before the tests, letters are compared relative to one another.
std::string LibraryOf(ZendryApp app, int32_t index)
{
    char path[MAX_PATH] = "";
    int32_t length = VGetLibrary(app, index, path, sizeof path);
    // A length of 0 or a negative code, as for an index outside the list, becomes an empty string.
    return length > 0 ? std::string(path, length) : std::string();
}

std::vector<std::string> WorkLibrariesIn(const std::string& directory)
{
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((directory + "\\zendry_*.pbd").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    // FindFirstFileA has already delivered the first match, so it is stored before the next is
    // asked for.
    do {
        found.push_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return found;
}

// Looks the module up by file name without taking a reference, so the check does not keep the
// library loaded. The copy loaded as anchor.dll does not count.
bool OrcaLoaded() { return GetModuleHandleA("pborc050.dll") != nullptr; }

// The working directory holds the recording ORCA library, the application library sales.pbl
// (version 5) and a PB.INI listing a.pbl and b.pbl; work libraries are made here too.
class OpenAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VInit(0, 0);
        PlaceProbe("full");
        appLibrary = InWorkingDirectory("sales.pbl");
        WriteLibraryHeader(appLibrary, '5');
        ini = InWorkingDirectory("pb.ini");
        // Removes a file left behind earlier, so that only the keys a test sets can be found.
        DeleteFileA(ini.c_str());
        SetList("sales", "a.pbl;b.pbl");
        hDLLInstance = WorkingDirectoryModule();
    }
    void TearDown() override
    {
        EXPECT_EQ(AppTableCount(), 0);
        while (AppTableCount() > 0) {
            AppRecord* left = AppTableSlot(0);
            // A count of 1 makes the next close the final one, however often the test had opened
            // the application. A failed test thus does not leave its applications to the next one.
            left->OpenCount = 1;
            CloseApp(left);
        }
        EXPECT_FALSE(OrcaLoaded());
        EXPECT_TRUE(WorkLibrariesIn(InWorkingDirectory("")).empty());
        for (const std::string& name : WorkLibrariesIn(InWorkingDirectory(""))) {
            DeleteFileA(InWorkingDirectory(name).c_str());
        }
        RemoveFile("pborc050.dll");
        RemoveFile("pborc040.dll");
        DeleteFileA(ini.c_str());
        hDLLInstance = nullptr;
        WEP(0);
    }
    // Sets the semicolon-separated library list of one application name. Several names can share
    // the application library, because the name is part of the key.
    void SetList(const char* appName, const char* list)
    {
        std::string key = "$" + appLibrary + "(" + appName + ")";
        WriteSetting(ini, "Application", key.c_str(), list);
    }
    // Version 0 takes the version from the library's header. Without iniPath an empty path is
    // passed, which makes the open search for the PB.INI; the one-byte buffer is enough because
    // nothing is written back for it.
    ZendryApp Open(const char* appName = "sales", int32_t version = 0, char* iniPath = nullptr)
    {
        char empty[1] = "";
        return OpenApp(appName, appLibrary.c_str(), iniPath ? iniPath : empty, version);
    }
    std::string appLibrary;
    std::string ini;
    std::string givenIni;
};

// The names of the first two work libraries of the process, made before any test runs.
struct FirstWorkLibraries : public ::testing::Environment {
    void SetUp() override
    {
        VInit(0, 0);
        PlaceProbe("full");
        hDLLInstance = WorkingDirectoryModule();
        std::string library = InWorkingDirectory("first.pbl");
        std::string ini = InWorkingDirectory("pb.ini");
        WriteLibraryHeader(library, '5');
        for (const char* name : {"one", "two"}) {
            std::string key = "$" + library + "(" + name + ")";
            WriteSetting(ini, "Application", key.c_str(), "a.pbl");
        }
        char empty[1] = "";
        // Both applications stay open together, so the second must take a name of its own.
        ZendryApp one = OpenApp("one", library.c_str(), empty, 0);
        ZendryApp two = OpenApp("two", library.c_str(), empty, 0);
        Names[0] = LibraryOf(one, 1);
        Names[1] = LibraryOf(two, 1);
        // Recorded while the applications are open, since closing them deletes the files.
        Made[0] = FileExists(Names[0]);
        Made[1] = FileExists(Names[1]);
        CloseApp(one);
        CloseApp(two);
        DeleteFileA(ini.c_str());
        RemoveFile("pborc050.dll");
        hDLLInstance = nullptr;
        WEP(0);
    }
    static std::string Names[2];
    static bool Made[2];
};
std::string FirstWorkLibraries::Names[2];
bool FirstWorkLibraries::Made[2];
::testing::Environment* const g_firstWorkLibraries =
    ::testing::AddGlobalTestEnvironment(new FirstWorkLibraries);

// Only the first opens of the process can show where the letters start, so this test checks what
// the environment noted instead of opening anything itself.
TEST(WorkLibraryNames, FirstTwoOfTheProcessEndInAAndB)
{
    EXPECT_EQ(FirstWorkLibraries::Names[0], InWorkingDirectory("zendry_A.pbd"));
    EXPECT_EQ(FirstWorkLibraries::Names[1], InWorkingDirectory("zendry_B.pbd"));
    EXPECT_TRUE(FirstWorkLibraries::Made[0]);
    EXPECT_TRUE(FirstWorkLibraries::Made[1]);
}

TEST_F(OpenAppTest, OpensOnTheListOfItsPBIniWithTheWorkLibraryFirst)
{
    // A buffer of blanks asks for the path of the PB.INI that was found. It comes back
    // null-terminated, hence the c_str() when comparing.
    std::string iniBuffer(255, ' ');
    ZendryApp app = Open("sales", 0, &iniBuffer[0]);
    ASSERT_NE(app, nullptr) << VGetError(nullptr);
    AppRecord* record = static_cast<AppRecord*>(app);
    std::string work = LibraryOf(app, 1);
    EXPECT_EQ(VGetLibrariesCount(app), 3);
    EXPECT_EQ(LibraryOf(app, 2), "a.pbl");
    EXPECT_EQ(LibraryOf(app, 3), "b.pbl");
    EXPECT_EQ(std::string(iniBuffer.c_str()), ini);
    EXPECT_EQ(VGetReadOnly(app), 0);
    EXPECT_EQ(VGetError(app), 0);
    EXPECT_EQ(GetPBVersion(app), 5);
    EXPECT_EQ(record->OpenCount, 1);
    EXPECT_TRUE(FileExists(work));
    // Setting the current application is the last ORCA call of a successful open, so it is the one
    // still recorded.
    EXPECT_EQ(std::string(Probe::LastCall()),
              "SessionSetCurrentAppl(S," + appLibrary + ",sales)");
    EXPECT_EQ(std::string(record->Session->ApplLibrary), appLibrary);
    // The list memory was trimmed to the text in place: the names still point into it.
    size_t textLength = work.size() + strlen(";a.pbl;b.pbl");
    // The block holds the joined list and one terminating null, nothing more.
    EXPECT_EQ(GlobalSize(record->LibraryListMemory), textLength + 1);
    // Locking must give the address stored in the record; if trimming had moved the block, the
    // stored name pointers would be left behind.
    EXPECT_EQ(GlobalLock(record->LibraryListMemory), record->LibraryListText);
    GlobalUnlock(record->LibraryListMemory);

    EXPECT_EQ(CloseApp(app), 1);
    EXPECT_FALSE(FileExists(work));
    EXPECT_FALSE(OrcaLoaded());
}

TEST_F(OpenAppTest, SameNamesInOtherCaseShareTheApplication)
{
    ZendryApp first = Open("sales");
    ASSERT_NE(first, nullptr);
    std::string upper = appLibrary;
    CharUpperA(&upper[0]);
    char empty[1] = "";
    // Both the name and the library path differ in case from the first open, and the same record
    // is still returned with its count raised to 2.
    ZendryApp second = OpenApp("SALES", upper.c_str(), empty, 0);
    EXPECT_EQ(second, first);
    std::string work = LibraryOf(first, 1);
    // 0 means that the application stays open for another user, and 1 that this close was the
    // last. The work library goes only with the last one.
    EXPECT_EQ(CloseApp(second), 0);
    EXPECT_TRUE(FileExists(work));
    EXPECT_EQ(CloseApp(first), 1);
    EXPECT_FALSE(FileExists(work));
    EXPECT_EQ(CloseApp(first), 0);  // no longer registered
}

TEST_F(OpenAppTest, BlankPBIniBufferOpensASecondApplication)
{
    ZendryApp first = Open("sales");
    // Unlike the empty path in the previous test, a blank buffer does not share the open
    // application, although name and library are the same.
    std::string iniBuffer(255, ' ');
    ZendryApp second = Open("sales", 0, &iniBuffer[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    std::string a = LibraryOf(first, 1), b = LibraryOf(second, 1);
    // The two paths differ only in the letter before ".pbd", five characters from the end, and the
    // second open takes the letter after the first.
    EXPECT_EQ(a.substr(0, a.size() - 5), b.substr(0, b.size() - 5));
    EXPECT_EQ(a[a.size() - 5] + 1, b[b.size() - 5]);
    EXPECT_EQ(CloseApp(first), 1);
    EXPECT_EQ(CloseApp(second), 1);
}

TEST_F(OpenAppTest, GivenPBIniAndVersionAreUsed)
{
    std::string other = InWorkingDirectory("other.ini");
    std::string key = "$" + appLibrary + "(sales)";
    WriteSetting(other, "Application", key.c_str(), "x.pbl");
    PlaceProbe("full", "pborc040.dll");
    // With version 0 passed below, this digit alone selects version 4 and with it pborc040.dll.
    WriteLibraryHeader(appLibrary, '4');
    // OpenApp takes the path through a writable pointer, so it gets a copy, which is later checked
    // to be unchanged.
    std::string given = other;
    ZendryApp app = OpenApp("sales", appLibrary.c_str(), &given[0], 0);
    ASSERT_NE(app, nullptr) << VGetError(nullptr);
    EXPECT_EQ(GetPBVersion(app), 4);
    EXPECT_EQ(LibraryOf(app, 2), "x.pbl");
    EXPECT_EQ(std::string(static_cast<AppRecord*>(app)->IniPath), other);
    EXPECT_EQ(given, other);
    EXPECT_EQ(CloseApp(app), 1);
    EXPECT_EQ(GetModuleHandleA("pborc040.dll"), nullptr);
    DeleteFileA(other.c_str());
}

TEST_F(OpenAppTest, WorkLibraryThatCannotBeMadeOpensReadOnly)
{
    // This extra use keeps the recording library loaded, so that the failure set next is still in
    // force when Open acquires it too.
    ASSERT_EQ(AcquireBinding(BindingFor(5), 5), 1);
    Probe::FailOn("LibraryCreate", -3);
    ZendryApp app = Open("sales");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(VGetReadOnly(app), 1);
    // The open succeeds, yet the application keeps 148 as its error to tell why it is read-only.
    EXPECT_EQ(VGetError(app), 148);
    // Without a work library the list holds just the two configured names, so a.pbl moves up to
    // index 1.
    EXPECT_EQ(VGetLibrariesCount(app), 2);
    EXPECT_EQ(LibraryOf(app, 1), "a.pbl");
    // a.pbl now stands where a work library would. Closing must not delete it, so a real file is
    // put there to prove that.
    WriteFileText(InWorkingDirectory("a.pbl"), "library");
    EXPECT_EQ(CloseApp(app), 1);
    EXPECT_TRUE(FileExists(InWorkingDirectory("a.pbl")));
    DeleteFileA(InWorkingDirectory("a.pbl").c_str());
    Probe::Reset();
    ReleaseBinding(BindingFor(5));
}

TEST_F(OpenAppTest, ExistingWorkLibraryIsUsedAsItIs)
{
    ZendryApp probe = Open("sales");
    ASSERT_NE(probe, nullptr);
    std::string used = LibraryOf(probe, 1);
    CloseApp(probe);
    std::string next = used;
    // Predicts the next work library by advancing the letter: after "zendry_C.pbd" comes
    // "zendry_D.pbd".
    next[next.size() - 5]++;
    WriteFileText(next, "left by an earlier run");
    ZendryApp app = Open("sales");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(LibraryOf(app, 1), next);
    // A file already there is neither refused nor overwritten by the open, but the close below
    // deletes it like one newly made.
    EXPECT_EQ(ReadFileText(next), "left by an earlier run");
    EXPECT_EQ(CloseApp(app), 1);
    EXPECT_FALSE(FileExists(next));
}

TEST_F(OpenAppTest, ListIsCutAtEachSeparator)
{
    // An empty part between separators or before the first one counts as a name, while a separator
    // at the very end adds none: "a;;b" gives three names, ";a" two and "a;" one.
    struct Case {
        const char* Value;
        bool ReadOnly;
        std::vector<std::string> Listed;  // after the work library
    } cases[] = {
        {"a;;b", false, {"a", "", "b"}},
        {"a;", false, {"a"}},
        {"a", false, {"a"}},
        {"a;;b", true, {"a", "", "b"}},
        {";a", true, {"", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        SetList("sales", c.Value);
        ASSERT_EQ(AcquireBinding(BindingFor(5), 5), 1);
        if (c.ReadOnly) Probe::FailOn("LibraryCreate", -3);
        ZendryApp app = Open("sales");
        ASSERT_NE(app, nullptr);
        int32_t first = c.ReadOnly ? 1 : 2;
        // first - 1 is the number of work libraries: "a;;b" gives 3 + 2 - 1 = 4 normally and 3 + 1
        // - 1 = 3 when read-only.
        EXPECT_EQ(VGetLibrariesCount(app), (int32_t)c.Listed.size() + first - 1);
        for (size_t i = 0; i < c.Listed.size(); i++) {
            EXPECT_EQ(LibraryOf(app, first + (int32_t)i), c.Listed[i]);
        }
        CloseApp(app);
        Probe::Reset();
        ReleaseBinding(BindingFor(5));
    }
}

TEST_F(OpenAppTest, ListOfAtMost128NamesIsTaken)
{
    std::string names;
    // 127 names and the work library make exactly 128. The closing semicolon adds no name, but it
    // lets l128.pbl be appended below as number 129, which is refused with 152.
    for (int i = 1; i <= 127; i++) names += "l" + std::to_string(i) + ".pbl;";
    SetList("sales", names.c_str());
    ZendryApp app = Open("sales");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(VGetLibrariesCount(app), 128);
    EXPECT_EQ(LibraryOf(app, 128), "l127.pbl");
    CloseApp(app);

    names += "l128.pbl";
    SetList("sales", names.c_str());
    EXPECT_EQ(Open("sales"), nullptr);
    EXPECT_EQ(VGetError(nullptr), 152);
}

// Each cause of a failed open: the code, and nothing left behind (no record, no loaded ORCA
// library, no work library file).
TEST_F(OpenAppTest, FailedOpenReportsItsCauseAndReleasesEverything)
{
    // Arrangements that drive the recording library hold a use of it while they do.
    const bool kHold = true;
    struct Case {
        const char* Cause;
        int32_t Code;
        // Passed to Open as it is; 0 makes the open read the header, which the unreadable header
        // case depends on.
        int32_t Version;
        bool Hold;
        // Runs after the usual setup has been restored, so it needs to change only what its own
        // cause requires.
        std::function<void()> Arrange;
    } cases[] = {
        {"version 4 missing", 144, 4, false, [] {}},
        {"version out of range", 144, 7, false, [] {}},
        {"library lacking an entry point", ERROR_PROC_NOT_FOUND, 5, false,
         [] { PlaceProbe("no-geterror"); }},
        {"library header unreadable", 96, 0, false,
         [this] { WriteLibraryHeader(appLibrary, 'x'); }},
        {"no session from ORCA", 146, 5, kHold, [] { Probe::SetOpenFails(1); }},
        {"no PB.INI holds the key", 98, 5, false, [this] { DeleteFileA(ini.c_str()); }},
        {"empty value in the given PB.INI", 152, 5, false,
         [this] { SetList("sales", ""); givenIni = ini; }},
        {"given PB.INI missing", 152, 5, false, [this] { givenIni = ini + ".missing"; }},
        {"list refused", 152, 5, kHold, [] { Probe::FailOn("SessionSetLibraryList", -5); }},
        {"application refused", -6, 5, kHold,
         [] { Probe::FailOn("SessionSetCurrentAppl", -6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cause);
        // The library, header and list are written again for each case, because the one before may
        // have replaced or deleted them.
        PlaceProbe("full");
        WriteLibraryHeader(appLibrary, '5');
        SetList("sales", "a.pbl;b.pbl");
        bool held = c.Hold && AcquireBinding(BindingFor(5), 5) == 1;
        givenIni.clear();
        c.Arrange();
        // Cleared so that the code read afterwards comes from this open and not from the previous
        // case.
        SetGlobalLastError(0);
        // For an empty givenIni this points at its terminating null, so the open searches for a
        // PB.INI; otherwise the given path is used.
        EXPECT_EQ(Open("sales", c.Version, &givenIni[0]), nullptr);
        EXPECT_EQ(VGetError(nullptr), c.Code);
        EXPECT_EQ(AppTableCount(), 0);
        EXPECT_TRUE(WorkLibrariesIn(InWorkingDirectory("")).empty());
        if (held) {
            // Only the use held by the test is left, so the failed open has given back its own.
            EXPECT_EQ(BindingFor(5)->RefCount, 1);
            Probe::Reset();
            ReleaseBinding(BindingFor(5));
        }
        // Also checked after a held case, once the release above has given up the last use.
        EXPECT_FALSE(OrcaLoaded());
    }
    // The failures leave the library usable.
    PlaceProbe("full");
    SetList("sales", "a.pbl");
    ZendryApp app = Open("sales");
    EXPECT_NE(app, nullptr);
    EXPECT_EQ(VGetError(nullptr), -6);  // a success does not clear the global code
    CloseApp(app);
}

TEST_F(OpenAppTest, ArgumentsTooLongForTheirFieldsAreRefused)
{
    // One case for each argument: a name of 41 characters and an overlong library path both give
    // 96, and a PB.INI path of 255 characters gives 98. Null arguments are refused as well, and no
    // record is left.
    std::string longName(41, 'n');
    std::string longLibrary = InWorkingDirectory(std::string(128, 'l') + ".pbl");
    std::string longIni(255, 'i');
    char empty[1] = "";
    EXPECT_EQ(OpenApp(longName.c_str(), appLibrary.c_str(), empty, 5), nullptr);
    EXPECT_EQ(VGetError(nullptr), 96);
    EXPECT_EQ(OpenApp("sales", longLibrary.c_str(), empty, 5), nullptr);
    EXPECT_EQ(VGetError(nullptr), 96);
    EXPECT_EQ(OpenApp("sales", appLibrary.c_str(), &longIni[0], 5), nullptr);
    EXPECT_EQ(VGetError(nullptr), 98);
    EXPECT_EQ(OpenApp(nullptr, nullptr, nullptr, 5), nullptr);
    EXPECT_EQ(AppTableCount(), 0);
}

TEST_F(OpenAppTest, NinthApplicationIsRefused)
{
    std::vector<ZendryApp> open;
    // Nine lists for a table of eight, so that app8 is refused for lack of a slot and not for a
    // missing list.
    for (int i = 0; i < 9; i++) SetList(("app" + std::to_string(i)).c_str(), "a.pbl");
    for (int i = 0; i < 8; i++) {
        open.push_back(Open(("app" + std::to_string(i)).c_str()));
        ASSERT_NE(open.back(), nullptr) << i;
    }
    EXPECT_EQ(Open("app8"), nullptr);
    EXPECT_EQ(VGetError(nullptr), 129);
    EXPECT_EQ(AppTableCount(), 8);
    // A full table is not searched, so even an open application is refused.
    EXPECT_EQ(Open("app0"), nullptr);
    // The refused open did not raise the count, so a single close ends app0 and frees the slot
    // that app8 then takes.
    EXPECT_EQ(static_cast<AppRecord*>(open[0])->OpenCount, 1);
    EXPECT_EQ(CloseApp(open[0]), 1);
    ZendryApp ninth = Open("app8");
    EXPECT_NE(ninth, nullptr);
    open[0] = ninth;
    std::vector<std::string> works;
    for (ZendryApp app : open) works.push_back(LibraryOf(app, 1));
    // Compares each pair once: open applications must not share a work library, as closing one
    // would delete the file of the other.
    for (size_t i = 0; i < works.size(); i++) {
        for (size_t j = i + 1; j < works.size(); j++) EXPECT_NE(works[i], works[j]);
    }
    for (ZendryApp app : open) EXPECT_EQ(CloseApp(app), 1);
}

TEST_F(OpenAppTest, WorkLibraryNamesAfterZSkipThoseInUse)
{
    // Stays open through the loop. Thirty opens are more than the 26 letters, so the names come
    // round past Z and reach the held letter, which must be passed over.
    ZendryApp held = Open("sales");
    ASSERT_NE(held, nullptr);
    std::string heldWork = LibraryOf(held, 1);
    SetList("other", "a.pbl");
    for (int i = 0; i < 30; i++) {
        ZendryApp app = Open("other");
        ASSERT_NE(app, nullptr);
        std::string work = LibraryOf(app, 1);
        char letter = work[work.size() - 5];
        EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << work;
        EXPECT_NE(work, heldWork);
        // Closed on each round, so the held name is the only one the search has to avoid.
        EXPECT_EQ(CloseApp(app), 1);
    }
    EXPECT_TRUE(FileExists(heldWork));
    EXPECT_EQ(CloseApp(held), 1);
}

TEST_F(OpenAppTest, WithoutModuleTheWorkLibraryGoesBesideTheExecutable)
{
    // With no module to take a directory from, the running program's own directory is used; for
    // this test program that is ZENDRY_BIN_DIR. The comparison ignores case, as Windows paths do.
    hDLLInstance = nullptr;
    ZendryApp app = Open("sales");
    ASSERT_NE(app, nullptr);
    std::string work = LibraryOf(app, 1);
    std::string directory = work.substr(0, work.rfind('\\'));
    EXPECT_EQ(lstrcmpiA(directory.c_str(), ZENDRY_BIN_DIR), 0) << work;
    EXPECT_TRUE(FileExists(work));
    EXPECT_EQ(CloseApp(app), 1);
    EXPECT_FALSE(FileExists(work));
}

TEST_F(OpenAppTest, NullAndUnknownHandles)
{
    // A real but zeroed record that was never entered in the table: the close goes by
    // registration, not by whether the pointer can be read.
    AppRecord notRegistered = {};
    char buffer[8];
    EXPECT_EQ(CloseApp(nullptr), 0);
    EXPECT_EQ(CloseApp(&notRegistered), 0);
    // The refusal value differs by export: closing and registering give 0, while the library and
    // directory calls give -1.
    EXPECT_EQ(VGetLibrary(nullptr, 1, buffer, sizeof buffer), -1);
    EXPECT_EQ(VSetLibrary(nullptr, "a.pbl"), -1);
    EXPECT_EQ(RegisterCallBack(nullptr, nullptr, 1025), 0);
    EXPECT_EQ(VGetAppDirectory(nullptr, 0, nullptr, 1025), -1);
}

}  // namespace
