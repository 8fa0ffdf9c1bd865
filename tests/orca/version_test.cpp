// Reading a library file's version, and the move into PowerBuilder 5's directory.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "orca_test_support.h"

namespace {

// These tests write small library files and check which version is read from the two characters at
// offset 18, and whether a session opens accordingly. The directory tests then point a registry
// key at a temporary directory and check both the text returned and the current directory. That
// directory belongs to the whole process, so each switch is undone by RestoreDirectory, and the
// fixture returns to its starting point in any case.
void WriteHeader(const char* path, size_t length, const char* versionBytes)
{
    std::string bytes(length, 'x');
    // Both characters must fit at offsets 18 and 19, so a file shorter than 20 bytes holds nothing
    // but filler.
    if (length >= 20) bytes.replace(18, 2, versionBytes);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file of 20 bytes is the shortest that can be read; at 19 the second digit is missing. Contents
// other than 03, 04 or 05 give 999, whereas a missing file or a null path gives 99.
TEST(DetectVersion, ReadsTheVersionDigitsOfTheHeader)
{
    struct Case {
        size_t Length;
        const char* Bytes;
        int32_t Version;
    } cases[] = {
        {32, "05", 5}, {32, "04", 4}, {32, "03", 3}, {512, "05", 5}, {20, "04", 4},
        {32, "15", 999}, {32, "06", 999}, {32, "0x", 999}, {10, "", 999}, {19, "", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Length << " bytes, " << c.Bytes);
        WriteHeader("header.pbl", c.Length, c.Bytes);
        EXPECT_EQ(DetectVersion("header.pbl"), c.Version);
    }
    DeleteFileA("header.pbl");
    EXPECT_EQ(DetectVersion("missing.pbl"), 99);
    EXPECT_EQ(DetectVersion(nullptr), 99);
}

TEST(DetectVersion, UnreadableLibraryOpensNoSession)
{
    MakeBindings();
    OrcaSession* session = CreateSession(nullptr);
    WriteHeader("header.pbl", 32, "15");
    for (const char* file : {"header.pbl", "missing.pbl"}) {
        EXPECT_EQ(OpenSessionForLibrary(session, file), 0) << file;
        // The two detection results, 999 for the unknown digits and 99 for the missing file, end
        // in the same session error.
        EXPECT_EQ(session->LastError, 96) << file;
        EXPECT_EQ(session->Handle, nullptr);
    }
    DeleteFileA("header.pbl");
    DestroySession(session);
}

TEST(DetectVersion, SessionOpensWithTheVersionOfTheLibrary)
{
    MakeBindings();
    PlaceProbe("full");
    OrcaSession* session = CreateSession(nullptr);
    WriteHeader("v5.pbl", 64, "05");
    ASSERT_EQ(OpenSessionForLibrary(session, "v5.pbl"), 1);
    EXPECT_EQ(session->Version, 5);
    EXPECT_EQ(session->Binding, BindingFor(5));
    CloseSession(session);
    DestroySession(session);
    DeleteFileA("v5.pbl");
    RemoveFile("pborc050.dll");
}

class PBDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        start = CurrentDirectory();
        pb5 = start + "\\pb5";
        CreateDirectoryA(pb5.c_str(), nullptr);
    }
    // The process has to leave pb5 first, because Windows does not remove a directory that is the
    // current one.
    void TearDown() override
    {
        SetCurrentDirectoryA(start.c_str());
        RemoveDirectoryA(pb5.c_str());
    }
    std::string start;
    std::string pb5;
};

TEST_F(PBDirectoryTest, DefaultValueGivesTheExecutablesDirectory)
{
    AppPathsKey key((pb5 + "\\PB050.EXE").c_str(), nullptr);
    char output[260] = "unchanged";
    SwitchToPBDirectory("", output, sizeof output);
    // Only the file name is cut from the default value, so the output keeps its trailing
    // backslash, while the current directory is reported without one.
    EXPECT_EQ(std::string(output), pb5 + "\\");
    EXPECT_EQ(lstrcmpiA(CurrentDirectory().c_str(), pb5.c_str()), 0);
    RestoreDirectory();
    EXPECT_EQ(CurrentDirectory(), start);
}

TEST_F(PBDirectoryTest, PathValueIsCutAtItsFirstSeparator)
{
    AppPathsKey key(nullptr, (pb5 + ";C:\\SHARED").c_str());
    char output[260] = "";
    SwitchToPBDirectory("PATH", output, sizeof output);
    // A named value is taken up to the semicolon and gets no backslash added, unlike the default
    // value.
    EXPECT_EQ(std::string(output), pb5);
    EXPECT_EQ(lstrcmpiA(CurrentDirectory().c_str(), pb5.c_str()), 0);
    RestoreDirectory();
    EXPECT_EQ(CurrentDirectory(), start);
}

TEST_F(PBDirectoryTest, NoKeyOrNoUsableValueChangesNothing)
{
    char output[260] = "unchanged";
    SwitchToPBDirectory("", output, sizeof output);
    EXPECT_STREQ(output, "unchanged");
    EXPECT_EQ(CurrentDirectory(), start);
    // Restoring without an earlier switch must leave the directory alone.
    RestoreDirectory();
    EXPECT_EQ(CurrentDirectory(), start);

    struct Case {
        const char* Default;
        const char* Path;
        const char* ValueName;
    } cases[] = {
        {"", nullptr, ""},           // empty default value
        {"PB050.EXE", nullptr, ""},  // nothing left once the file name is cut off
        {nullptr, ";C:\\A", "path"},  // the first element is empty
        {nullptr, "C:\\A", ""},       // the value asked for is not there
    };
    for (const Case& c : cases) {
        AppPathsKey key(c.Default, c.Path);
        SwitchToPBDirectory(c.ValueName, output, sizeof output);
        EXPECT_STREQ(output, "unchanged");
        EXPECT_EQ(CurrentDirectory(), start);
    }
}

TEST_F(PBDirectoryTest, CurrentDirectoryTooLongToSaveIsNotLeft)
{
    // Nested directories give a current directory of more than 255 characters.
    std::vector<std::string> nested;
    std::string deep = start;
    // Each pass adds a backslash and up to 100 characters. From a start of 50 the length goes to
    // 151, 252 and then 258, which ends the loop.
    while (deep.size() < 257) {
        deep += "\\" + std::string(std::min<size_t>(100, 257 - deep.size()), 'd');
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << deep.size();
        nested.push_back(deep);
    }
    ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
    ASSERT_GT(CurrentDirectory().size(), 255u);
    AppPathsKey key((pb5 + "\\PB050.EXE").c_str(), nullptr);
    char output[260] = "";
    SwitchToPBDirectory("", output, sizeof output);
    // The output is still filled; only the change of directory is left out, since there would be
    // no way back.
    EXPECT_EQ(std::string(output), pb5 + "\\");
    EXPECT_EQ(CurrentDirectory(), deep);
    RestoreDirectory();
    EXPECT_EQ(CurrentDirectory(), deep);
    SetCurrentDirectoryA(start.c_str());
    // Deepest first, as a directory must be empty before it can be removed.
    for (auto d = nested.rbegin(); d != nested.rend(); ++d) RemoveDirectoryA(d->c_str());
}

TEST_F(PBDirectoryTest, DirectoryTooLongForTheOutputIsNotTaken)
{
    AppPathsKey key((pb5 + "\\PB050.EXE").c_str(), nullptr);
    // Seven characters and the NUL cannot hold the path, so neither the buffer nor the current
    // directory may change.
    char output[8] = "small";
    SwitchToPBDirectory("", output, sizeof output);
    EXPECT_STREQ(output, "small");
    EXPECT_EQ(CurrentDirectory(), start);
}

}  // namespace
