// The stand-in's POSIX file store: whole-file reads, replacement in one step that leaves the old
// file whole when any operation fails, writes through a link reaching the file it names, the
// write lock of a library, the reason of every refused change, deletion and the same-file test.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "file_text.h"
#include "library_store.h"
#include "standin_errors.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

class Store : public testing::Test {
protected:
    void TearDown() override { InjectStoreFault(0); }
    std::string Path(const std::string& name) const { return folder_.Path(name); }
    size_t FilesInFolder() const
    {
        return (size_t)std::distance(fs::directory_iterator(folder_.Root()),
                                     fs::directory_iterator());
    }

    TempFolder folder_{"store"};
};

TEST_F(Store, AFailingOperationLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const std::string path = Path("lib.pbl");
    ASSERT_TRUE(WriteFileText(path, "old"));
    // Two pieces of 1 MB and a little: making the file, its mode, three pieces, the flush, the
    // replacement.
    const std::string bytes(2 * (1u << 20) + 10, 'n');
    InjectStoreFault(0);
    ASSERT_EQ(ReplaceWholeFile(path, bytes), kStandinOk);
    int32_t operations = InjectStoreFault(0);
    EXPECT_EQ(operations, 7);
    ASSERT_TRUE(WriteFileText(path, "old"));
    for (int32_t failing = 1; failing <= operations; ++failing) {
        InjectStoreFault(failing);
        EXPECT_EQ(ReplaceWholeFile(path, bytes), kErrWriteFailed) << "operation " << failing;
        EXPECT_EQ(ReadFileText(path), "old") << "operation " << failing;
        EXPECT_EQ(FilesInFolder(), 1u) << "operation " << failing;
    }
    InjectStoreFault(0);
    EXPECT_EQ(ReplaceWholeFile(path, bytes), kStandinOk);
    EXPECT_EQ(ReadFileText(path), bytes);
}

TEST_F(Store, AWriteThroughALinkReplacesTheFileItNamesAndKeepsItsMode)
{
    fs::create_directory(Path("real"));
    const std::string target = Path("real/lib.pbl");
    ASSERT_TRUE(WriteFileText(target, "old"));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target, Path("link.pbl"));
    ASSERT_EQ(ReplaceWholeFile(Path("link.pbl"), "new"), kStandinOk);
    EXPECT_TRUE(fs::is_symlink(Path("link.pbl")));
    EXPECT_EQ(ReadFileText(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A file reached through a link to its folder is written in that folder.
    fs::create_directory_symlink(Path("real"), Path("alias"));
    ASSERT_EQ(ReplaceWholeFile(Path("alias/lib.pbl"), "newer"), kStandinOk);
    EXPECT_EQ(ReadFileText(target), "newer");
    EXPECT_TRUE(fs::is_symlink(Path("alias")));
}

TEST_F(Store, ReadsDeletesAndTellsOneFileUnderTwoNames)
{
    std::string bytes;
    std::string problem;
    EXPECT_EQ(ReadWholeFile(Path("missing.pbl"), &bytes, &problem), kErrLibraryNotFound);
    EXPECT_NE(problem.find("no such file"), std::string::npos) << problem;
    fs::create_directory(Path("folder.pbl"));
    EXPECT_EQ(ReadWholeFile(Path("folder.pbl"), &bytes), kErrReadFailed);

    ASSERT_TRUE(WriteFileText(Path("a.pbl"), "a"));
    ASSERT_TRUE(WriteFileText(Path("b.pbl"), "b"));
    fs::create_hard_link(Path("a.pbl"), Path("hard.pbl"));
    EXPECT_TRUE(SameFilePath(Path("a.pbl"), Path("hard.pbl")));
    EXPECT_TRUE(SameFilePath(Path("a.pbl"), Path("folder.pbl/../a.pbl")));
    EXPECT_FALSE(SameFilePath(Path("a.pbl"), Path("b.pbl")));
    EXPECT_TRUE(SameFilePath(Path("new.pbl"), Path("folder.pbl/../new.pbl"))) << "by the path, while missing";
    EXPECT_FALSE(SameFilePath(Path("new.pbl"), Path("other.pbl")));

    uint64_t size = 0, time = 0;
    EXPECT_TRUE(FileStamp(Path("a.pbl"), &size, &time));
    EXPECT_EQ(size, 1u);
    EXPECT_TRUE(FileExists(Path("a.pbl")));
    EXPECT_FALSE(FileExists(Path("folder.pbl")));
    EXPECT_EQ(DeleteWholeFile(Path("b.pbl")), kStandinOk);
    EXPECT_FALSE(FileExists(Path("b.pbl")));
    EXPECT_EQ(DeleteWholeFile(Path("b.pbl")), kErrDeleteFailed);
}

TEST_F(Store, AWriteWaitsForTheLockAndThenFailsNamingItsHolder)
{
    const std::string library = Path("lib.pbl");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        LibraryLock lock;
        std::string problem;
        char ok = LockLibrary(library, &lock, &problem) == kStandinOk ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1 || ok != 'y') _exit(1);
        pause();  // holds the lock until it is ended
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    close(ready[1]);  // a holder that ends without a word gives the read its end
    // Ended and reaped on every way out, so that a failed check never leaves it holding the
    // test's output open.
    struct Reaper {
        pid_t& Pid;
        ~Reaper()
        {
            if (Pid > 0) {
                kill(Pid, SIGKILL);
                waitpid(Pid, nullptr, 0);
            }
        }
    } reaper{holder};
    char ok = 'n';
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_TRUE(fs::exists(library + ".lck")) << "the lock is a file beside the library";
    uint32_t wait = SetStoreWait(200);
    LibraryLock lock;
    std::string problem;
    EXPECT_EQ(LockLibrary(library, &lock, &problem), kErrWriteFailed);
    EXPECT_NE(problem.find("another write holds the library's lock"), std::string::npos) << problem;
    EXPECT_NE(problem.find("process " + std::to_string(holder)), std::string::npos) << problem;
    // A holder that ends in any way gives the lock up.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    holder = 0;  // reaped
    EXPECT_EQ(LockLibrary(library, &lock, &problem), kStandinOk) << problem;
    SetStoreWait(wait);
    LibraryLock again, unused;
    EXPECT_EQ(LockLibraries(Path("a.pbl"), Path("./a.pbl"), &again, &unused, &problem), kStandinOk);
    EXPECT_TRUE(again.Held());
    EXPECT_FALSE(unused.Held()) << "one file named twice is locked once";
    lock.Release();
    EXPECT_FALSE(fs::exists(library + ".lck")) << "a released lock takes its file along";
    close(ready[0]);
}

TEST_F(Store, EveryRefusedChangeSaysWhyAndLeavesTheFileAsItWas)
{
    ASSERT_TRUE(WriteFileText(Path("locked.pbl"), "old"));
    chmod(Path("locked.pbl").c_str(), 0444);
    fs::create_directory(Path("folder.pbl"));
    struct Case {
        std::string Path;
        bool Delete;
        const char* Reason;
    } cases[] = {
        {Path("locked.pbl"), false, "the file is read-only"},
        {Path("locked.pbl"), true, "the file is read-only"},
        {Path("folder.pbl"), false, "not a file: a folder has that name"},
        {Path("folder.pbl"), true, "not a file: a folder has that name"},
        {Path("missing/lib.pbl"), false, "its folder does not exist"},
    };
    for (const Case& c : cases) {
        std::string problem;
        int32_t result = c.Delete ? DeleteWholeFile(c.Path, &problem) : ReplaceWholeFile(c.Path, "new", &problem);
        EXPECT_NE(result, kStandinOk) << c.Path;
        EXPECT_EQ(problem, c.Path + ": " + c.Reason);
    }
    EXPECT_EQ(ReadFileText(Path("locked.pbl")), "old");
    std::string problem;
    EXPECT_EQ(CheckReplaceable(Path("locked.pbl"), &problem), kErrWriteFailed);
    // A deletion that the system reports done but leaves the file, as a protected file does.
    ASSERT_TRUE(WriteFileText(Path("kept.pbl"), "kept"));
    InjectStoreFault(1);
    EXPECT_EQ(DeleteWholeFile(Path("kept.pbl"), &problem), kErrDeleteFailed);
    EXPECT_NE(problem.find("still there"), std::string::npos) << problem;
    EXPECT_EQ(ReadFileText(Path("kept.pbl")), "kept");
}

}  // namespace
