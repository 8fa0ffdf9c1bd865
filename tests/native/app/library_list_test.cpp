// Cutting an application's library list into its names, and copying one out.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_record.h"
#include "app/library_list.h"

namespace {

// An application record around a list text that the test owns.
struct ListedApp {
    // The text is copied into a vector that gets its own NUL and is not resized afterwards, so the
    // pointer handed to the record stays valid as long as this object lives.
    explicit ListedApp(const std::string& list) : text(list.begin(), list.end())
    {
        text.push_back('\0');
        app = CreateAppRecord();
        app->LibraryListText = text.data();
    }
    ~ListedApp()
    {
        app->LibraryListText = nullptr;  // the text is ours, not the record's
        DestroyAppRecord(app);
    }
    // The count can exceed the names stored, so reading also stops at kMaxLibraries to stay inside
    // the array.
    std::vector<std::string> Names(int32_t count) const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < count && i < kMaxLibraries; i++) names.push_back(app->Libraries[i]);
        return names;
    }
    std::vector<char> text;
    AppRecord* app;
};

TEST(LibraryList, NamesAreCutAtEachSeparator)
{
    struct Case {
        const char* List;
        std::vector<std::string> Names;
    } cases[] = {
        {"w.pbd;a.pbl;b.pbl", {"w.pbd", "a.pbl", "b.pbl"}},
        {"w.pbd;;b.pbl", {"w.pbd", "", "b.pbl"}},  // an empty name between separators counts
        {"w.pbd;a.pbl;", {"w.pbd", "a.pbl"}},      // none after a final separator
        {";a.pbl", {"", "a.pbl"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        ListedApp listed(c.List);
        int32_t count = SplitLibraryList(listed.app);
        EXPECT_EQ(count, (int32_t)c.Names.size()) << c.List;
        EXPECT_EQ(listed.Names(count), c.Names) << c.List;
    }
}

TEST(LibraryList, OnlyTheFirstNamesOfALongListAreStored)
{
    // With w.pbd at index 0, each "l" name carries its own index. The list holds kMaxLibraries + 1
    // names: all are counted, but l<kMaxLibraries> has no slot.
    std::string list = "w.pbd";
    for (int i = 1; i <= kMaxLibraries; i++) list += ";l" + std::to_string(i);
    ListedApp listed(list);
    EXPECT_EQ(SplitLibraryList(listed.app), kMaxLibraries + 1);
    std::string last = "l" + std::to_string(kMaxLibraries - 1);
    EXPECT_STREQ(listed.app->Libraries[kMaxLibraries - 1], last.c_str());
}

TEST(LibraryList, PathsAreCopiedWhenTheyFit)
{
    ListedApp listed("w.pbd;sales.pbl");
    // Two names are on record, so positions 1 and 2 exist, while 0 and 3 lie just outside.
    listed.app->LibraryCount = SplitLibraryList(listed.app);
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    // Positions start at 1. "sales.pbl" has 9 characters, so 10 bytes just hold it with its NUL,
    // which the result leaves out.
    EXPECT_EQ(CopyLibraryPath(listed.app, 2, buffer, 10), 9);
    EXPECT_STREQ(buffer, "sales.pbl");
    // The buffer is larger than the size passed, so a write past that size would show here.
    EXPECT_EQ(buffer[10], '#');
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(CopyLibraryPath(listed.app, 2, buffer, 9), -2);  // no room for the NUL
    // A refused copy leaves the buffer untouched, with no cut name in it.
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(CopyLibraryPath(listed.app, 1, nullptr, 10), -2);
    // A position without a library gives 0, distinct from the -2 for an unusable buffer.
    EXPECT_EQ(CopyLibraryPath(listed.app, 0, buffer, 10), 0);
    EXPECT_EQ(CopyLibraryPath(listed.app, 3, buffer, 10), 0);
}

}  // namespace
