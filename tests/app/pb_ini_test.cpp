// The PB.INI search through its candidates, and the running PowerBuilder's application.
#include <windows.h>

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "app/pb_ini.h"
#include "app_test_support.h"
#include "orca_test_support.h"
#include "pb_ini_find.h"
#include "zendry32.h"

namespace {

// Tests which pb.ini the search settles on, and what GetCurrentPBInfo reports when a PowerBuilder
// frame window seems to be open. A test writes settings into pb.ini files in several directories,
// points PBINI, PATH and the App Paths entry at some of them, then asks for a key or calls the
// export. PBIniTest owns the directories and the cleanup; PBInfoTest adds the export's buffers on
// top of it. Files, environment variables and the working directory are shared by the whole
// process, so whatever a test changes has to be put back before the next one starts.
std::string WindowsIni()
{
    char directory[MAX_PATH] = "";
    GetWindowsDirectoryA(directory, sizeof directory);
    return std::string(directory) + "\\pb.ini";
}

// Directories of the working directory, each with a pb.ini made on demand and removed after.
// PBINI is cleared for each test; a test that needs it sets it.
class PBIniTest : public ::testing::Test {
protected:
    // Being a member, this is built before SetUp and destroyed after TearDown, so a PBINI set on
    // the machine cannot slip a candidate into a test. A ScopedVariable local to a test nests
    // inside it.
    ScopedVariable noPBINI_{"PBINI", nullptr};
    void SetUp() override
    {
        // The result is ignored on purpose: a directory left by an interrupted run makes the call
        // fail, yet serves just as well.
        for (const char* d : {"a", "b", "cfg", "pb5"}) CreateDirectoryA(Dir(d).c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const char* d : {"a", "b", "cfg", "pb5"}) {
            // The file has to go first, because RemoveDirectoryA refuses a directory that still
            // holds anything. A pb.ini that a test did not make only makes the delete fail, which
            // does no harm.
            DeleteFileA(Ini(d).c_str());
            RemoveDirectoryA(Dir(d).c_str());
        }
        DeleteFileA(InWorkingDirectory("pb.ini").c_str());
        DeleteFileA(WindowsIni().c_str());
    }
    static std::string Dir(const char* name) { return InWorkingDirectory(name); }
    static std::string Ini(const char* dir) { return Dir(dir) + "\\pb.ini"; }
    // Gives the path of the pb.ini found, or an empty string when no candidate holds the key. The
    // size stands for the caller's buffer, terminator included, and 255 leaves room for the paths
    // of the tests that don't pass one.
    static std::string Find(const char* key, int32_t size = 255)
    {
        return FindPBIniChecked(key, size);
    }
};

// The order proved is the working directory, the directory of the registered PB050.EXE, then the
// list from left to right. "Cfg" is missing from the first two files but present in both cfg and
// b, so the answer cfg shows that the earlier element wins. Directory a stands between them
// without a pb.ini and must be passed over.
TEST_F(PBIniTest, CandidatesComeInOrder)
{
    std::string pb5Exe = Dir("pb5") + "\\PB050.EXE";
    // The test creates no such executable; what counts is the directory part of the registered
    // path.
    AppPathsKey key(pb5Exe.c_str(), nullptr);
    std::string searchList = Dir("cfg") + ";" + Dir("a") + ";" + Dir("b");
    ScopedVariable pbini("PBINI", nullptr);
    ScopedVariable path("PATH", searchList.c_str());
    // Each file holds the keys of its own candidate and of every later one.
    WriteSetting(InWorkingDirectory("pb.ini"), "Application", "Current", "1");
    for (const char* k : {"Current", "PB5"}) WriteSetting(Ini("pb5"), "Application", k, "1");
    for (const char* k : {"Current", "PB5", "Cfg"}) WriteSetting(Ini("cfg"), "Application", k, "1");
    for (const char* k : {"Current", "PB5", "Cfg", "B"}) WriteSetting(Ini("b"), "Application", k, "1");

    EXPECT_EQ(Find("Current"), InWorkingDirectory("pb.ini"));
    EXPECT_EQ(Find("PB5"), Dir("pb5") + "\\pb.ini");
    EXPECT_EQ(Find("Cfg"), Ini("cfg"));
    EXPECT_EQ(Find("B"), Ini("b"));
    EXPECT_EQ(Find("Nowhere"), "");
}

// Both variables feed one list, PBINI ahead of PATH. "Both" would come from b if the order were
// reversed, and "OnlyB" shows that PATH still counts when PBINI is set.
TEST_F(PBIniTest, SearchListStartsWithPBINI)
{
    ScopedVariable pbini("PBINI", Dir("cfg").c_str());
    ScopedVariable path("PATH", Dir("b").c_str());
    WriteSetting(Ini("cfg"), "Application", "Both", "1");
    WriteSetting(Ini("b"), "Application", "Both", "1");
    WriteSetting(Ini("b"), "Application", "OnlyB", "1");
    EXPECT_EQ(Find("Both"), Ini("cfg"));
    EXPECT_EQ(Find("OnlyB"), Ini("b"));
}

// The answer is the bare name, not a full path: Windows profile calls look for a file named
// without a directory in the Windows directory. The test registers no PB050.EXE and relies on the
// machine having none.
TEST_F(PBIniTest, WithoutPB5DirectoryTheWindowsDirectoryIsTried)
{
    WriteSetting(WindowsIni(), "Application", "InWindows", "1");
    EXPECT_EQ(Find("InWindows"), "pb.ini");
}

// The list "a;;b" stops at the gap between the two semicolons, so b is not reached although its
// pb.ini holds the key.
TEST_F(PBIniTest, EmptyPathElementEndsTheSearch)
{
    std::string searchList = Dir("a") + ";;" + Dir("b");
    ScopedVariable path("PATH", searchList.c_str());
    WriteSetting(Ini("b"), "Application", "B", "1");
    EXPECT_EQ(Find("B"), "");
}

// An element that names no directory is skipped without ending the search. The separator is added
// without looking at the element's last character, so "a\" yields two backslashes before pb.ini;
// Windows opens such a path all the same.
TEST_F(PBIniTest, ElementsEndingWithSeparatorOrNamingNoDirectoryAreHandled)
{
    std::string searchList = Dir("missing") + ";" + Dir("a") + "\\";
    ScopedVariable path("PATH", searchList.c_str());
    WriteSetting(Ini("a"), "Application", "A", "1");
    EXPECT_EQ(Find("A"), Dir("a") + "\\\\pb.ini");
}

// "Key=" is present but empty in the working directory, which ranks before PATH, so the search has
// to go on to a.
TEST_F(PBIniTest, EmptyValueDoesNotCount)
{
    ScopedVariable path("PATH", Dir("a").c_str());
    WriteFileText(InWorkingDirectory("pb.ini"), "[Application]\r\nKey=\r\n");
    WriteSetting(Ini("a"), "Application", "Key", "x");
    EXPECT_EQ(Find("Key"), Ini("a"));
}

// The first Find reads PATH and later ones reuse that list. The other tests that set PATH
// therefore depend on no list having been built before their own first search.
TEST_F(PBIniTest, SearchListIsBuiltOnceFromTheFirstSearch)
{
    ScopedVariable path("PATH", Dir("a").c_str());
    WriteSetting(Ini("a"), "Application", "A", "1");
    WriteSetting(Ini("b"), "Application", "B", "1");
    EXPECT_EQ(Find("A"), Ini("a"));
    // From here PATH names b only, yet the list still holds a: "B" stays unfound and "A" is still
    // found.
    SetEnvironmentVariableA("PATH", Dir("b").c_str());
    EXPECT_EQ(Find("B"), "");
    EXPECT_EQ(Find("A"), Ini("a"));
}

// The overlong PATH is dropped whole, not cut. Directory b comes first in it, so a shortened copy
// would still have led to "B". PBINI, which fits, is kept.
TEST_F(PBIniTest, VariablesTooLongForTheListAreNotTaken)
{
    std::string longList = Dir("b") + ";" + std::string(300, 'x');
    ScopedVariable pbini("PBINI", Dir("a").c_str());
    ScopedVariable path("PATH", longList.c_str());
    WriteSetting(Ini("a"), "Application", "A", "1");
    WriteSetting(Ini("b"), "Application", "B", "1");
    EXPECT_EQ(Find("A"), Ini("a"));
    EXPECT_EQ(Find("B"), "");
}

// The size counts the terminator, so a path of 40 characters needs 41. The path through a is two
// characters longer ("a" and a separator) and does not fit either, which is why one byte less
// leaves nothing to find.
TEST_F(PBIniTest, CandidateTooLongForTheBufferIsSkipped)
{
    ScopedVariable path("PATH", Dir("a").c_str());
    WriteSetting(InWorkingDirectory("pb.ini"), "Application", "Key", "1");
    WriteSetting(Ini("a"), "Application", "Key", "1");
    int32_t fitsCurrentOnly = (int32_t)InWorkingDirectory("pb.ini").size() + 1;
    EXPECT_EQ(Find("Key", fitsCurrentOnly), InWorkingDirectory("pb.ini"));
    EXPECT_EQ(Find("Key", fitsCurrentOnly - 1), "");
    EXPECT_EQ(Find("Key", 1), "");
}

TEST_F(PBIniTest, CandidatesWithLongPathsAreTested)
{
    // A directory whose pb.ini has a full path of 200 characters, as the working directory and
    // as the search list.
    std::string home = CurrentDirectory();
    // Pads the directory name to reach 200 characters. With a working directory of 60, that is 200
    // - 60 - 1 - 7 = 132 letters, and 60 + 1 + 132 + 7 = 200. The subtraction is unsigned, so the
    // working directory must be shorter than 192 characters.
    std::string deep =
        InWorkingDirectory(std::string(200 - home.size() - 1 - strlen("\\pb.ini"), 'd'));
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << GetLastError();
    std::string ini = deep + "\\pb.ini";
    ASSERT_EQ(ini.size(), 200u);
    WriteSetting(ini, "Application", "Deep", "1");
    ScopedVariable pbini("PBINI", deep.c_str());
    ScopedVariable path("PATH", nullptr);

    EXPECT_EQ(Find("Deep"), ini);
    EXPECT_EQ(Find("Absent"), "");
    // The same file now answers as the first candidate instead of through PBINI.
    ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
    EXPECT_EQ(Find("Deep"), ini);
    EXPECT_EQ(Find("Absent"), "");
    // Windows does not remove a directory that is a process's current one, so the test steps out
    // before deleting.
    SetCurrentDirectoryA(home.c_str());
    DeleteFileA(ini.c_str());
    RemoveDirectoryA(deep.c_str());
}

// GetCurrentPBInfo, through its export.
class PBInfoTest : public PBIniTest {
protected:
    // GetCurrentPBInfo takes no sizes and can judge a buffer only by the length of the text in it,
    // so the strings arrive filled with blanks. The smallest lengths it accepts are 41, 128 and
    // 128.
    std::string appName = std::string(41, ' ');
    std::string appLibrary = std::string(128, ' ');
    std::string iniPath = std::string(128, ' ');
    // An unlikely start value, so a test can tell that the call left the version alone.
    int32_t version = -7;
    int32_t Call() { return GetCurrentPBInfo(&appName[0], &appLibrary[0], &iniPath[0], &version); }
    // Cuts at the first zero byte; the string object itself keeps its full length after the call
    // writes into it.
    static std::string Text(const std::string& buffer) { return buffer.c_str(); }
    // A PB.INI with the marker key in [PB] and the current application (null: left out).
    static void WritePBIni(const std::string& path, const char* marker, const std::string& appLib,
                           const char* name)
    {
        // The marker decides which version the file is taken for: the tests use FontBold for
        // versions 3 and 4 and FindCase for 5.
        WriteSetting(path, "PB", marker, "1");
        WriteSetting(path, "Application", "AppLib", appLib.c_str());
        if (name) WriteSetting(path, "Application", "AppName", name);
    }
};

// Each case shortens just one buffer by a single character. A frame window is open, so the -1
// comes from the buffers and not from a missing PowerBuilder, which would give 0.
TEST_F(PBInfoTest, ShortBuffersAreRefusedFirst)
{
    FrameWindow running("PBFRAME040");
    std::string name40(40, ' '), library127(127, ' '), ini127(127, ' ');
    std::string name(41, ' '), library(128, ' '), ini(128, ' ');
    struct Case {
        std::string* Name;
        std::string* Library;
        std::string* Ini;
    } cases[] = {{&name40, &library, &ini}, {&name, &library127, &ini}, {&name, &library, &ini127}};
    for (const Case& c : cases) {
        std::string before = *c.Name + *c.Library + *c.Ini;
        EXPECT_EQ(GetCurrentPBInfo(&(*c.Name)[0], &(*c.Library)[0], &(*c.Ini)[0], &version), -1);
        EXPECT_EQ(*c.Name + *c.Library + *c.Ini, before);
    }
    EXPECT_EQ(GetCurrentPBInfo(nullptr, &library[0], &ini[0], &version), -1);
    EXPECT_EQ(version, -7);
}

// A matching pb.ini alone is not enough; without a frame window the call stops at 0. The test
// needs a desktop with no PowerBuilder open.
TEST_F(PBInfoTest, NoPowerBuilderRunningGivesZero)
{
    WriteSetting(InWorkingDirectory("pb.ini"), "PB", "FontBold", "1");
    EXPECT_EQ(Call(), 0);
    EXPECT_EQ(version, -7);
}

TEST_F(PBInfoTest, RunningVersionFourFillsEverything)
{
    FrameWindow running("PBFRAME040");
    std::string ini = InWorkingDirectory("pb.ini");
    WritePBIni(ini, "FontBold", "C:\\APP\\SALES.PBL", "sales");
    EXPECT_EQ(Call(), 4);
    EXPECT_EQ(version, 4);
    EXPECT_EQ(Text(appName), "sales");
    EXPECT_EQ(Text(appLibrary), "C:\\APP\\SALES.PBL");
    EXPECT_EQ(Text(iniPath), ini);
}

// A positive result is not necessarily a version: with a path of 45 characters the call returns
// 45. The untouched version tells the cases apart, while the library has already been filled in.
TEST_F(PBInfoTest, MissingApplicationNameGivesThePathLength)
{
    FrameWindow running("PBFRAME040");
    std::string ini = InWorkingDirectory("pb.ini");
    WritePBIni(ini, "FontBold", "C:\\APP\\SALES.PBL", nullptr);
    EXPECT_EQ(Call(), (int32_t)ini.size());
    EXPECT_EQ(version, -7);
    EXPECT_EQ(Text(appLibrary), "C:\\APP\\SALES.PBL");
}

TEST_F(PBInfoTest, VersionFiveNeedsItsOwnMarkerAndPrefersTheCurrentDirectory)
{
    FrameWindow running("PBFRAME050");
    // A version 3 frame is open as well, and the newer one must win.
    FrameWindow older("pbframe");
    std::string pb5Exe = Dir("pb5") + "\\PB050.EXE";
    AppPathsKey key(pb5Exe.c_str(), nullptr);
    std::string here = InWorkingDirectory("pb.ini");
    WritePBIni(here, "FontBold", "here.pbl", "here");
    WritePBIni(Ini("pb5"), "FindCase", "pb5.pbl", "pb5");
    EXPECT_EQ(Call(), 5);
    EXPECT_EQ(Text(appName), "pb5");

    WriteSetting(here, "PB", "FindCase", "1");
    // The first call ended these texts early, after "pb5" for instance. Passed on like that they
    // would count as too short, so they are filled again.
    appName = std::string(41, ' ');
    appLibrary = iniPath = std::string(128, ' ');
    EXPECT_EQ(Call(), 5);
    EXPECT_EQ(Text(appName), "here");
    EXPECT_EQ(Text(iniPath), here);
}

// One byte of each buffer goes to the terminator, leaving 127 and 40 characters. Cutting is not a
// failure: the version is still returned.
TEST_F(PBInfoTest, ValuesAreCutToTheBuffers)
{
    FrameWindow running("pbframe");
    std::string ini = InWorkingDirectory("pb.ini");
    WritePBIni(ini, "FontBold", std::string(200, 'L'), std::string(60, 'N').c_str());
    EXPECT_EQ(Call(), 3);
    EXPECT_EQ(Text(appLibrary), std::string(127, 'L'));
    EXPECT_EQ(Text(appName), std::string(40, 'N'));
}

// The 120-letter directory, two separators and "pb.ini" already take 128 characters before the
// working directory is added, more than the 127 available. Unlike the library and the name, the
// path is not cut: its length is returned and the buffer keeps its blanks.
TEST_F(PBInfoTest, PathThatDoesNotFitIsRefused)
{
    FrameWindow running("pbframe");
    std::string start = InWorkingDirectory("");
    std::string deep = InWorkingDirectory(std::string(120, 'd'));
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
    std::string ini = deep + "\\pb.ini";
    WritePBIni(ini, "FontBold", "a.pbl", "a");
    EXPECT_EQ(Call(), (int32_t)ini.size());
    EXPECT_EQ(iniPath, std::string(128, ' '));
    EXPECT_EQ(version, -7);
    SetCurrentDirectoryA(start.c_str());
    DeleteFileA(ini.c_str());
    RemoveDirectoryA(deep.c_str());
}

}  // namespace
