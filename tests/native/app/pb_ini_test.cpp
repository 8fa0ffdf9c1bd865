// The PB.INI search order and PowerBuilder 5's directory, on the fake system.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "app/pb_ini.h"
#include "fake_system.h"
#include "orca/orca_binding.h"
#include "pb_ini_find.h"

namespace {

const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PB050.EXE";

class PBIniSearch : public ::testing::Test {
protected:
    FakeSystem system;
    void SetUp() override
    {
        ForgetPBIniSearchList();
        system.CurrentDirectory = "C:\\work";
    }
    void TearDown() override { ForgetPBIniSearchList(); }

    std::string Find(const char* key, int32_t size = 255) { return FindPBIniChecked(key, size); }
    void Holds(const std::string& path, const char* key)
    {
        system.SetIni(path, "Application", key, "1");
    }
};

TEST_F(PBIniSearch, CandidatesComeInOrderAndTheDirectoryIsRestored)
{
    system.SetRegistry(kAppPaths, "", "D:\\PB5\\PB050.EXE");
    system.SetVariable("PBINI", "E:\\cfg");
    system.SetVariable("PATH", "F:\\a;F:\\b");
    // Each file holds its own candidate's key and those of every earlier candidate, which win.
    const char* keys[] = {"Current", "PB5", "Cfg", "A", "B"};
    const char* files[] = {"C:\\work\\pb.ini", "D:\\PB5\\pb.ini", "E:\\cfg\\pb.ini",
                           "F:\\a\\pb.ini", "F:\\b\\pb.ini"};
    for (int f = 0; f < 5; f++)
        for (int k = 0; k <= f; k++) Holds(files[f], keys[k]);
    for (int k = 0; k < 5; k++) EXPECT_EQ(Find(keys[k]), files[k]) << keys[k];
    EXPECT_EQ(Find("Nowhere"), "");
    // Every visit to PowerBuilder 5's directory goes back to where the search started.
    EXPECT_EQ(system.CurrentDirectory, "C:\\work");
    ASSERT_GE(system.Changes.size(), 2u);
    EXPECT_EQ(system.Changes[0], "D:\\PB5\\");
    EXPECT_EQ(system.Changes[1], "C:\\work");
}

TEST_F(PBIniSearch, CurrentDirectoryCandidate)
{
    system.CurrentDirectory = "C:\\";  // a root keeps its one backslash
    Holds("C:\\pb.ini", "Root");
    EXPECT_EQ(Find("Root"), "C:\\pb.ini");
    // A directory too long to be read is passed over.
    system.CurrentDirectory = "C:\\" + std::string(300, 'd');
    Holds(system.CurrentDirectory + "\\pb.ini", "Long");
    EXPECT_EQ(Find("Long", 255), "");
}

TEST_F(PBIniSearch, WithoutPB5DirectoryTheBareNameIsTried)
{
    Holds("pb.ini", "InWindows");
    EXPECT_EQ(Find("InWindows"), "pb.ini");
    for (const std::string& directory : system.Changes) EXPECT_EQ(directory, "C:\\work");
}

TEST_F(PBIniSearch, SearchListElements)
{
    struct Case {
        const char* Path;
        const char* Found;  // for key K
    } cases[] = {
        {"F:\\a;;F:\\b", ""},                      // an empty element ends the search
        {";F:\\b", ""},
        {"F:\\missing;F:\\b", "F:\\b\\pb.ini"},    // a directory without the file is passed
        {"F:\\b\\", "F:\\b\\\\pb.ini"},            // a final backslash is kept as written
        {"F:\\u;F:\\b", "F:\\b\\pb.ini"},          // an unreadable file is passed
    };
    Holds("F:\\b\\pb.ini", "K");
    Holds("F:\\b\\\\pb.ini", "K");
    Holds("F:\\u\\pb.ini", "K");
    system.MakeUnreadable("F:\\u\\pb.ini");
    for (const Case& c : cases) {
        ForgetPBIniSearchList();
        system.SetVariable("PATH", c.Path);
        EXPECT_EQ(Find("K"), c.Found) << c.Path;
    }
}

TEST_F(PBIniSearch, EmptyValueDoesNotCount)
{
    system.SetVariable("PATH", "F:\\a");
    system.SetIni("C:\\work\\pb.ini", "Application", "Key", "");
    system.SetIni("F:\\a\\pb.ini", "Application", "Key", "x");
    EXPECT_EQ(Find("Key"), "F:\\a\\pb.ini");
}

TEST_F(PBIniSearch, SearchListIsBuiltOnceUntilForgotten)
{
    system.SetVariable("PATH", "F:\\a");
    Holds("F:\\a\\pb.ini", "A");
    Holds("F:\\b\\pb.ini", "B");
    EXPECT_EQ(Find("A"), "F:\\a\\pb.ini");
    system.SetVariable("PATH", "F:\\b");
    EXPECT_EQ(Find("B"), "");
    ForgetPBIniSearchList();
    EXPECT_EQ(Find("B"), "F:\\b\\pb.ini");
}

TEST_F(PBIniSearch, VariablesThatDoNotFitTheListAreLeftOut)
{
    Holds("F:\\a\\pb.ini", "A");
    Holds("F:\\b\\pb.ini", "B");
    // PATH alone is too long for the list.
    system.SetVariable("PBINI", "F:\\a");
    system.SetVariable("PATH", "F:\\b;" + std::string(300, 'x'));
    EXPECT_EQ(Find("A"), "F:\\a\\pb.ini");
    EXPECT_EQ(Find("B"), "");
    // PATH fits alone (259 characters) but not after PBINI and its separator.
    ForgetPBIniSearchList();
    system.SetVariable("PATH", "F:\\b;" + std::string(254, 'x'));
    EXPECT_EQ(Find("B"), "");
    ForgetPBIniSearchList();
    system.Variables.erase("pbini");
    EXPECT_EQ(Find("B"), "F:\\b\\pb.ini");
}

TEST_F(PBIniSearch, CandidateTooLongForTheBufferIsSkipped)
{
    system.SetVariable("PATH", "F:\\a");
    Holds("C:\\work\\pb.ini", "Key");
    Holds("F:\\a\\pb.ini", "Key");
    int32_t fitsCurrent = (int32_t)strlen("C:\\work\\pb.ini") + 1;
    EXPECT_EQ(Find("Key", fitsCurrent), "C:\\work\\pb.ini");
    EXPECT_EQ(Find("Key", fitsCurrent - 1), "F:\\a\\pb.ini");
    EXPECT_EQ(Find("Key", 1), "");
    EXPECT_EQ(FindPBIni(nullptr, 10, "Application", "Key"), 0);
}

// PowerBuilder 5's directory from the registry, as the loads and the search use it.
TEST(PBDirectory, SwitchesIntoTheRegisteredDirectoryWhenItFits)
{
    struct Case {
        const char* Value;
        const char* Stored;    // registry value name
        const char* ValueName; // asked for
        int32_t OutputSize;
        const char* Output;    // and the directory made current
    } cases[] = {
        {"D:\\PB5\\PB050.EXE", "", "", 64, "D:\\PB5\\"},
        {"D:\\PB5;D:\\shared", "Path", "path", 64, "D:\\PB5"},
        {"D:\\PB5;D:\\shared", "Path", "PATH", 64, "D:\\PB5"},
        {"PB050.EXE", "", "", 64, ""},           // no directory before the name
        {";D:\\x", "Path", "path", 64, ""},
        {"D:\\PB5\\PB050.EXE", "", "", 7, ""},   // 7 characters do not fit 7 bytes
        {"D:\\PB5\\PB050.EXE", "", "", 8, "D:\\PB5\\"},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.CurrentDirectory = "C:\\start";
        system.SetRegistry(kAppPaths, c.Stored, c.Value);
        char output[64] = "";
        SwitchToPBDirectory(c.ValueName, output, c.OutputSize);
        EXPECT_STREQ(output, c.Output) << c.Value << " " << c.OutputSize;
        EXPECT_EQ(system.CurrentDirectory, c.Output[0] ? c.Output : "C:\\start") << c.Value;
        RestoreDirectory();
        EXPECT_EQ(system.CurrentDirectory, "C:\\start");
    }
}

TEST(PBDirectory, AnUnsavableDirectoryIsNotLeft)
{
    FakeSystem system;
    std::string deep = "C:\\" + std::string(300, 'd');
    system.CurrentDirectory = deep;
    system.SetRegistry(kAppPaths, "", "D:\\PB5\\PB050.EXE");
    char output[64] = "";
    SwitchToPBDirectory("", output, sizeof output);
    EXPECT_STREQ(output, "D:\\PB5\\");
    EXPECT_EQ(system.CurrentDirectory, deep);
    RestoreDirectory();
    EXPECT_EQ(system.CurrentDirectory, deep);
    EXPECT_TRUE(system.Changes.empty());
}

// The running PowerBuilder's current application: the newest running version, its PB.INI by
// that version's marker key, and the application named there.
class CurrentApplication : public PBIniSearch {
protected:
    std::string appName = std::string(41, ' ');
    std::string appLibrary = std::string(128, ' ');
    std::string iniPath = std::string(128, ' ');
    int32_t version = -7;
    // Callers hand blank-filled buffers: the blanks are the room.
    int32_t Call(size_t iniRoom = 128)
    {
        appName = std::string(41, ' ');
        appLibrary = std::string(128, ' ');
        iniPath = std::string(iniRoom, ' ');
        return CurrentPBInfo(&appName[0], &appLibrary[0], &iniPath[0], &version);
    }
    void WritePBIni(const std::string& path, const char* marker, const char* library,
                    const char* name)
    {
        system.SetIni(path, "PB", marker, "1");
        if (library) system.SetIni(path, "Application", "AppLib", library);
        if (name) system.SetIni(path, "Application", "AppName", name);
    }
};

TEST_F(CurrentApplication, ShortBuffersAreRefusedBeforeAnythingIsRead)
{
    system.OpenWindow("PBFRAME040");
    WritePBIni("C:\\work\\pb.ini", "FontBold", "C:\\app\\sales.pbl", "sales");
    for (std::string* buffer : {&appName, &appLibrary, &iniPath}) {
        buffer->pop_back();
        std::string before = appName + appLibrary + iniPath;
        EXPECT_EQ(CurrentPBInfo(&appName[0], &appLibrary[0], &iniPath[0], &version), -1);
        EXPECT_EQ(appName + appLibrary + iniPath, before);
        buffer->push_back(' ');
    }
    EXPECT_EQ(CurrentPBInfo(nullptr, &appLibrary[0], &iniPath[0], &version), -1);
    EXPECT_EQ(version, -7);
}

TEST_F(CurrentApplication, TheNewestRunningVersionAndItsMarkerChooseTheFile)
{
    // Version 5 looks for FindCase, the others for FontBold; the file with the other marker
    // comes first in the search and must be passed over.
    WritePBIni("C:\\work\\pb.ini", "FontBold", "C:\\old\\old.pbl", "old");
    system.SetVariable("PATH", "F:\\pb5");
    WritePBIni("F:\\pb5\\pb.ini", "FindCase", "F:\\new\\new.pbl", "new");
    EXPECT_EQ(Call(), 0);  // none running
    system.OpenWindow("pbframe");
    system.OpenWindow("PBFRAME050");
    EXPECT_EQ(Call(), 5);
    EXPECT_EQ(version, 5);
    EXPECT_STREQ(appName.c_str(), "new");
    EXPECT_STREQ(appLibrary.c_str(), "F:\\new\\new.pbl");
    EXPECT_STREQ(iniPath.c_str(), "F:\\pb5\\pb.ini");
    system.WindowClasses.erase("pbframe050");
    EXPECT_EQ(Call(), 3);
    EXPECT_STREQ(appName.c_str(), "old");
    EXPECT_STREQ(iniPath.c_str(), "C:\\work\\pb.ini");
}

TEST_F(CurrentApplication, AnIncompleteFileGivesItsPathLength)
{
    system.OpenWindow("PBFRAME040");
    const std::string ini = "C:\\work\\pb.ini";
    WritePBIni(ini, "FontBold", nullptr, "sales");
    EXPECT_EQ(Call(), (int32_t)ini.size());  // no AppLib
    system.Ini.clear();
    WritePBIni(ini, "FontBold", "C:\\app\\sales.pbl", nullptr);
    EXPECT_EQ(Call(), (int32_t)ini.size());  // no AppName
    EXPECT_EQ(version, -7);
    EXPECT_EQ(iniPath, std::string(128, ' '));
}

TEST_F(CurrentApplication, APathTheCallerCannotHoldIsRefusedNotCut)
{
    system.OpenWindow("PBFRAME040");
    system.CurrentDirectory = "C:\\" + std::string(130, 'd');
    const std::string ini = system.CurrentDirectory + "\\pb.ini";
    WritePBIni(ini, "FontBold", "C:\\app\\sales.pbl", "sales");
    EXPECT_EQ(Call(), (int32_t)ini.size());
    EXPECT_EQ(iniPath, std::string(128, ' '));
    EXPECT_EQ(version, -7);
    EXPECT_EQ(Call(ini.size() + 1), 4);
    EXPECT_STREQ(iniPath.c_str(), ini.c_str());
}

}  // namespace
