// The stand-in's POSIX file store: whole-file reads, replacement in one step that leaves the old
// file whole when any operation fails, writes through a link reaching the file it names,
// deletion, and the same-file test.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "file_text.h"
#include "library_store.h"
#include "standin_errors.h"

namespace fs = std::filesystem;

namespace {

class Store : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "store-XXXXXX").string();
        folder_ = mkdtemp(&pattern[0]);
    }
    void TearDown() override
    {
        InjectStoreFault(0);
        fs::remove_all(folder_);
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    size_t FilesInFolder() const
    {
        return (size_t)std::distance(fs::directory_iterator(folder_), fs::directory_iterator());
    }

    fs::path folder_;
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

}  // namespace
