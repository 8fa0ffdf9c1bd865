// The native system services on a real file system: INI files read as Windows reads them, lock
// files held against this and other processes, the executable's path, the clock fixed from
// outside, the file existence test's answers, and the file copy with LZ expansion.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "diag/file_utils.h"
#include "file_text.h"
#include "platform/file_search.h"
#include "platform/system.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder, made the current folder while it lives.
class ScratchFolder : public testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        fs::current_path(folder_.Root());
    }
    void TearDown() override { fs::current_path(previous_); }
    std::string Path(const std::string& name) const { return folder_.Path(name); }

    TempFolder folder_{"posix-services"};
    fs::path previous_;
};

using ProfileStrings = ScratchFolder;

TEST_F(ProfileStrings, AreReadAsWindowsReadsThem)
{
    WriteFileText(Path("pb.ini"), "; settings\r\n[Other]\r\nKey=other\r\n"
                                  "  [ application ]  \r\n  $lib.pbl(app) =  a.pbl;b.pbl  \r\n"
                                  "Quoted = \"  spaced  \"\r\nBare\r\nEmpty=\r\n"
                                  "[Application]\r\nLater=ignored\r\n");
    const SystemServices& system = DefaultSystem();
    const std::string file = Path("pb.ini");
    struct Case {
        const char* Section;
        const char* Key;
        const char* Expected;
    } cases[] = {
        {"Application", "$LIB.PBL(APP)", "a.pbl;b.pbl"},  // names without case, blanks dropped
        {"application", "quoted", "  spaced  "},          // matching quotes go, their inside stays
        {"Application", "Bare", ""},                      // a key without '=' has no value
        {"Application", "Empty", ""},
        {"Application", "Later", "fallback"},             // only the first section of a name
        {"Other", "Key", "other"},
        {"Missing", "Key", "fallback"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        uint32_t length = system.ProfileString(c.Section, c.Key, "fallback", buffer, sizeof buffer,
                                               file.c_str());
        EXPECT_STREQ(buffer, c.Expected) << c.Section << "/" << c.Key;
        EXPECT_EQ(length, strlen(c.Expected)) << c.Section << "/" << c.Key;
    }
    char small[5];
    EXPECT_EQ(system.ProfileString("Application", "$lib.pbl(app)", "", small, sizeof small,
                                   file.c_str()),
              4u);
    EXPECT_STREQ(small, "a.pb") << "cut to the buffer, terminated";
    char none[16];
    EXPECT_EQ(system.ProfileString("Other", "Key", "x", none, sizeof none, "pb.ini"), 1u)
        << "a bare name means the Windows directory, which a native machine has not";
    EXPECT_EQ(system.ProfileString("Other", "Key", "x", none, sizeof none, Path("gone.ini").c_str()), 1u);
}

using LockFiles = ScratchFolder;

TEST_F(LockFiles, AreHeldAgainstThisAndOtherProcessesAndGoWhenReleased)
{
    const SystemServices& system = DefaultSystem();
    const std::string path = Path("zendry_A.lck");
    void* lock = system.LockPath(path.c_str());
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(system.LockPath(path.c_str()), nullptr) << "a second open in this process";
    pid_t child = fork();
    if (child == 0) _exit(system.LockPath(path.c_str()) == nullptr ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process is refused";
    system.ReleaseLock(lock);
    EXPECT_FALSE(fs::exists(path)) << "a released lock takes its file along";

    // A file that a process which died left behind is taken over.
    WriteFileText(path, "");
    void* taken = system.LockPath(path.c_str());
    EXPECT_NE(taken, nullptr);
    system.ReleaseLock(taken);
    EXPECT_EQ(system.LockPath(Path("missing/zendry_A.lck").c_str()), nullptr);
}

TEST(ModulePath, IsTheExecutablesAndCutLikeWindows)
{
    const SystemServices& system = DefaultSystem();
    char path[4096];
    uint32_t length = system.ModulePath(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(path, length), fs::read_symlink("/proc/self/exe").string());
    char small[4];
    EXPECT_EQ(system.ModulePath(nullptr, small, sizeof small), sizeof small) << "size when cut";
    EXPECT_EQ(strlen(small), 3u);
    int other = 0;
    EXPECT_EQ(system.ModulePath(&other, path, sizeof path), 0u) << "no other module exists natively";
}

TEST(Clock, IsFixedByZendryNow)
{
    setenv("ZENDRY_NOW", "1700000000", 1);
    EXPECT_EQ(DefaultSystem().NowMilliseconds(), (uint32_t)(1700000000ull * 1000));
    setenv("ZENDRY_NOW", "soon", 1);
    uint32_t real = DefaultSystem().NowMilliseconds();
    EXPECT_NE(real, (uint32_t)(1700000000ull * 1000)) << "a value that is no number is ignored";
    unsetenv("ZENDRY_NOW");
}

using FileExistence = ScratchFolder;

TEST_F(FileExistence, GivesWindowsCodes)
{
    WriteFileText(Path("w_main.srw"), "x");
    fs::create_directory(Path("folder"));
    WriteFileText(Path("locked.srw"), "x");
    chmod(Path("locked.srw").c_str(), 0);
    bool root = geteuid() == 0;  // root opens any file
    std::string deep(300, 'd');
    struct Case {
        std::string Name;
        uint32_t Code;
    } cases[] = {
        {"w_main.srw", 0},              // a bare name, found in the current folder
        {Path("w_main.srw"), 0},
        {"./w_main.srw", 0},
        {"missing.srw", 2},
        {"folder/missing.srw", 2},
        {"nofolder/missing.srw", 3},
        {"w_main.srw/inside.srw", 3},   // a file where a folder should be
        {"folder", 5},
        {"locked.srw", root ? 0u : 5u},
        {"", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(TestFileExists(c.Name.c_str()), c.Code) << c.Name;
    // Full paths past 259 characters are refused as Windows refuses them.
    std::string path = folder_.Root().string();
    while (path.size() < 270) {
        path += "/" + std::string(40, 'p');
        fs::create_directory(path);
    }
    WriteFileText(path + "/f.srw", "x");
    EXPECT_EQ(TestFileExists((path + "/f.srw").c_str()), 13u);
}

using FileCopies = ScratchFolder;

TEST_F(FileCopies, ExpandLzFilesAndKeepTheLimitsOfTheSystemsLzCalls)
{
    // SZDD: the magic, mode 'A', the missing letter, the expanded length, then a flag byte
    // before every eight items, its bits from the lowest: 1 a literal byte, 0 a reference of
    // 12 bits of window position and 4 of length less 3. The window starts at 4096 - 16.
    std::string packed("SZDD\x88\xf0\x27\x33" "A_\x0a\0\0\0", 14);
    packed += "\xbf" "abcdef";  // six literals, a reference, a literal
    packed += "\xf0\xf0";      // three bytes from 4080: "abc" again
    packed += "!";
    WriteFileText(Path("packed.sr_"), packed);
    ASSERT_EQ(CopyFileExpanded("packed.sr_", "plain.srw"), 1);
    EXPECT_EQ(ReadFileText(Path("plain.srw")), "abcdefabc!");

    WriteFileText(Path("text.srw"), "as it is");
    ASSERT_EQ(CopyFileExpanded("text.srw", "copy.srw"), 1);
    EXPECT_EQ(ReadFileText(Path("copy.srw")), "as it is");
    EXPECT_EQ(CopyFileExpanded("text.srw", "./text.srw"), 0) << "the source itself";
    EXPECT_EQ(ReadFileText(Path("text.srw")), "as it is");
    EXPECT_EQ(CopyFileExpanded("", "x"), 0);
    EXPECT_EQ(CopyFileExpanded("missing.srw", "copy.srw"), 0);
    EXPECT_EQ(ReadFileText(Path("copy.srw")), "") << "the destination is emptied first";
    std::string longName(130, 'n');
    EXPECT_EQ(CopyFileExpanded("text.srw", longName.c_str()), 0);
    EXPECT_FALSE(fs::exists(Path(longName))) << "a path the LZ calls cannot hold is not made";
}

}  // namespace
