// Runs of items in a shared buffer: the four item forms, their bounds and the contiguity rule.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/item_list.h"

namespace {

// Checks how lists pack strings, values, blobs and blocks into a shared buffer, and what lookups,
// copies, removals and shifts give back. The fixture gives each test one empty list over 256
// bytes, so the expected byte counts follow from the item sizes alone. Adding moves the buffer's
// used and free counts, and positions count from 1. The list is destroyed before the buffer it
// lies in.
struct Lists : ::testing::Test {
    TextBuffer buffer;
    ItemList* list = nullptr;
    void SetUp() override
    {
        buffer.Init();
        buffer.Grow(256);
        list = ItemList::Create(&buffer);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        ItemList::Destroy(list);
        buffer.Release();
    }
};

// A lookup that finds nothing returns null or 0 and leaves dest and length alone; both start with
// values that a stray write would change.
TEST_F(Lists, EmptyListYieldsNoItemAtAnyPosition)
{
    char dest[] = "untouched";
    BlockInfo info = {};
    uint32_t length = 7;
    for (int32_t n : {-1, 0, 1, 2}) {
        EXPECT_EQ(list->StringAt(n), nullptr) << n;
        EXPECT_EQ(list->CopyString(n, dest), 0) << n;
        EXPECT_EQ(list->ValueAt(n), 0u) << n;
        EXPECT_EQ(list->BlobAt(n, &length), nullptr) << n;
        EXPECT_EQ(list->CopyBlob(n, dest), 0u) << n;
        EXPECT_EQ(list->BlockAt(n, &info), 0u) << n;
    }
    EXPECT_STREQ(dest, "untouched");
    EXPECT_EQ(length, 7u);
}

// AddString returns the item's size with its NUL, so 4 + 1 + 6 = 11 bytes are used. The empty
// string is a real item: position 2 gives "" and not null.
TEST_F(Lists, StringsAreFoundByPositionAndOutOfRangeGivesNull)
{
    EXPECT_EQ(list->AddString("one"), 4u);
    EXPECT_EQ(list->AddString(""), 1u);
    EXPECT_EQ(list->AddString("three"), 6u);
    EXPECT_EQ(list->Count, 3);
    EXPECT_STREQ(list->StringAt(1), "one");
    EXPECT_STREQ(list->StringAt(2), "");
    EXPECT_STREQ(list->StringAt(3), "three");
    EXPECT_EQ(list->StringAt(4), nullptr);
    EXPECT_EQ(buffer.Used, 11u);
}

// CopyString takes the length of the text already in the destination as the room there, so callers
// pad it first. The 5-character item needs a text of at least 6. Too little room gives -1, unlike
// the 0 for a missing item.
TEST_F(Lists, CopyStringNeedsRoomBeyondTheItemsLength)
{
    list->AddString("abcde");
    struct Case {
        const char* dest;
        int32_t result;
        const char* after;
    } cases[] = {
        {"    ", -1, "    "},        // shorter than the item
        {"     ", -1, "     "},      // as long as the item: no room for more
        {"      ", 5, "abcde"},      // one longer: copied with its NUL
        {"          ", 5, "abcde"},
    };
    for (const Case& c : cases) {
        std::vector<char> dest(c.dest, c.dest + strlen(c.dest) + 1);
        dest.push_back('#');  // a guard byte past the caller's text
        EXPECT_EQ(list->CopyString(1, dest.data()), c.result) << '"' << c.dest << '"';
        EXPECT_STREQ(dest.data(), c.after);
        EXPECT_EQ(dest.back(), '#');
    }
}

TEST_F(Lists, ListsOfOneBufferLieOneAfterAnother)
{
    ItemList* second = ItemList::Create(&buffer);
    list->AddString("ab");
    list->AddString("cd");
    second->AddString("ef");
    EXPECT_EQ(list->Start, 0u);
    // Start is set by a list's first item and not by Create: second was created before "ab" and
    // "cd" went in, yet starts after their 3 + 3 bytes.
    EXPECT_EQ(second->Start, 6u);
    EXPECT_STREQ(second->StringAt(1), "ef");
    // A list set back to empty starts again at the buffer's end; its old items are dead space.
    list->Clear();
    list->AddString("gh");
    EXPECT_EQ(list->Start, 9u);
    EXPECT_EQ(list->Count, 1);
    EXPECT_STREQ(list->StringAt(1), "gh");
    EXPECT_STREQ(second->StringAt(1), "ef");
    ItemList::Destroy(second);
}

TEST_F(Lists, AFullBufferDropsTheWholeItem)
{
    std::string big(250, 'x');
    ASSERT_EQ(list->AddString(big.c_str()), 251u);
    EXPECT_EQ(list->AddString("abcde"), 0u) << "5 free bytes hold no 6-byte item";
    EXPECT_EQ(buffer.Used, 251u);
    EXPECT_EQ(list->AddString("abcd"), 5u);
    EXPECT_EQ(list->Count, 2);
    EXPECT_STREQ(list->StringAt(2), "abcd");
    EXPECT_EQ(list->AddValue(1), 0u);
}

// A list that grows enlarges its buffer at the end, after the lists filled before it, and every
// item stays readable at its place in the run.
TEST_F(Lists, AGrowingListEnlargesItsBufferAfterTheEarlierLists)
{
    ASSERT_EQ(list->AddString(std::string(200, 'a').c_str()), 201u);
    ItemList* grown = ItemList::Create(&buffer);
    // Without Grows an add fails when the buffer is full, as in the test above; with it the 55
    // bytes left here do not limit the 2000 blocks.
    grown->Grows = true;
    for (int i = 0; i < 2000; ++i) {
        BlockInfo info{96, (uint32_t)i, 1, 4, "name"};
        ASSERT_NE(grown->AddBlock(info), 0u) << i;
    }
    EXPECT_EQ(grown->Start, 201u);
    EXPECT_EQ(buffer.Used + buffer.Free, buffer.Size);
    // A block with a 4-character name takes 18 bytes before the name, 4 for it and 1 after it: 23.
    EXPECT_EQ(buffer.Used, 201u + 2000u * 23u);
    EXPECT_STREQ(list->StringAt(1), std::string(200, 'a').c_str());
    for (int n : {1, 1000, 2000, 7}) {
        BlockInfo info;
        ASSERT_NE(grown->BlockAt(n, &info), 0u);
        EXPECT_EQ(info.Offset, (uint32_t)(n - 1));
        EXPECT_EQ(std::string(info.Name, info.NameLength), "name");
    }
    ItemList::Destroy(grown);
}

// Removal does not keep the order: taking position 1 out of {10, 20, 30} moves 30 there and gives
// {30, 20}. Positions 0 and 4 are out of range and change nothing.
TEST_F(Lists, RemoveValueMovesTheLastIntoTheGap)
{
    struct Case {
        int32_t k;
        std::vector<uint32_t> left;
    } cases[] = {
        {1, {30, 20}}, {2, {10, 30}}, {3, {10, 20}}, {0, {10, 20, 30}}, {4, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        buffer.Reset();
        list->Clear();
        for (uint32_t v : {10u, 20u, 30u}) ASSERT_EQ(list->AddValue(v), 4u);
        uint32_t freeBefore = buffer.Free;
        list->RemoveValue(c.k);
        ASSERT_EQ(list->Count, (int32_t)c.left.size()) << "k=" << c.k;
        for (size_t i = 0; i < c.left.size(); ++i)
            EXPECT_EQ(list->ValueAt((int32_t)i + 1), c.left[i]) << "k=" << c.k;
        bool removed = c.left.size() == 2;
        EXPECT_EQ(buffer.Free, freeBefore + (removed ? 4u : 0u)) << "k=" << c.k;
        if (removed) {
            uint32_t vacated;
            // The third value stood at byte 8, after two of 4 bytes each. Whichever value goes,
            // this is the slot given back, and it must be zeroed.
            memcpy(&vacated, buffer.Data + 8, 4);
            EXPECT_EQ(vacated, 0u) << "k=" << c.k;
        }
        EXPECT_EQ(buffer.Used + buffer.Free, buffer.Size);
    }
}

// A blob is a 4-byte count and then its bytes, though AddBlob returns the byte count alone: 10
// bytes use 14. Room for both parts must be known before the count is written, or a count without
// bytes would stay behind at 14.
TEST_F(Lists, ABlobWhoseBytesDoNotFitIsNotStoredAtAll)
{
    ASSERT_EQ(list->AddBlob("0123456789", 10), 10u);
    std::string big(240, 'b');
    // 242 bytes are free: the count word would fit, the 240 bytes after it would not.
    EXPECT_EQ(list->AddBlob(big.data(), 240), 0u);
    EXPECT_EQ(buffer.Used, 14u);
    EXPECT_EQ(list->AddBlob("xyz", 3), 3u);
    uint32_t length = 0;
    const char* bytes = list->BlobAt(2, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(bytes, buffer.Data + 14 + 4) << "lands right after the previous complete item";
    char dest[16] = {0};
    EXPECT_EQ(list->CopyBlob(1, dest), 10u);
    EXPECT_EQ(memcmp(dest, "0123456789", 10), 0);
}

// AddBlock stores one byte more than NameLength, so the name passed in needs a readable byte after
// it. The item takes 18 + 6 + 1 = 25 bytes, with the name at byte 18.
TEST_F(Lists, BlocksKeepTheirFieldsAndTheByteAfterTheName)
{
    const char* text = "w_main.open;";
    BlockInfo in = {50, 120, 33, 6, text};  // the name "w_main" taken from within a text
    ASSERT_NE(list->AddBlock(in), 0u);
    EXPECT_EQ(buffer.Used, 6u + 19u);
    BlockInfo out = {};
    EXPECT_EQ(list->BlockAt(1, &out), 6u + 15u);
    EXPECT_EQ(out.Type, 50u);
    EXPECT_EQ(out.Offset, 120u);
    EXPECT_EQ(out.Length, 33u);
    EXPECT_EQ(out.NameLength, 6u);
    EXPECT_EQ(std::string(out.Name, out.NameLength), "w_main");
    EXPECT_EQ(out.Name[6], '.') << "the stored byte after the name comes from the text";
    EXPECT_EQ(out.Name, buffer.Data + 18);

    BlockInfo second = {96, 200, 0, 4, "cb_1"};
    ASSERT_NE(list->AddBlock(second), 0u);
    ASSERT_NE(list->BlockAt(2, &out), 0u);
    EXPECT_EQ(std::string(out.Name, out.NameLength), "cb_1");
    EXPECT_EQ(out.Name[4], '\0');
}

// A block needs 19 bytes besides its name. With 37 bytes left, a name of 18 characters fits
// exactly and one of 19 is a byte too long.
TEST_F(Lists, ABlockThatDoesNotFitIsDropped)
{
    std::string name(200, 'n');
    BlockInfo big = {16, 0, 10, (uint32_t)name.size(), name.c_str()};
    ASSERT_NE(list->AddBlock(big), 0u);  // 219 bytes
    BlockInfo more = {16, 0, 10, 19, name.c_str()};  // 38 bytes, 37 free
    EXPECT_EQ(list->AddBlock(more), 0u);
    EXPECT_EQ(buffer.Used, 219u);
    EXPECT_EQ(list->Count, 1);
    more.NameLength = 18;
    EXPECT_NE(list->AddBlock(more), 0u);
    EXPECT_EQ(buffer.Free, 0u);
}

// A block that starts after the position moves by delta, and one that starts exactly there changes
// its length instead. With position 100 and delta 7, {150, 5} goes to 157 and {100, 30} becomes
// {100, 37}. The result counts only the moved blocks: 1 here, but 0 for position 150, where the
// last block is just stretched.
TEST_F(Lists, ShiftBlocksMovesLaterOffsetsAndStretchesTheBlockAtThePosition)
{
    struct Block {
        uint32_t offset, length;
    };
    struct Case {
        uint32_t pos;
        int32_t delta;
        int32_t moved;
        std::vector<Block> after;
    } cases[] = {
        {100, 7, 1, {{40, 80}, {100, 37}, {157, 5}}},  // the block spanning 100 is unchanged
        {100, -5, 1, {{40, 80}, {100, 25}, {145, 5}}},
        {10, 3, 3, {{43, 80}, {103, 30}, {153, 5}}},
        {150, 2, 0, {{40, 80}, {100, 30}, {150, 7}}},
        {200, 9, 0, {{40, 80}, {100, 30}, {150, 5}}},
    };
    for (const Case& c : cases) {
        buffer.Reset();
        list->Clear();
        for (Block b : std::vector<Block>{{40, 80}, {100, 30}, {150, 5}}) {
            BlockInfo info = {50, b.offset, b.length, 1, "x"};
            ASSERT_NE(list->AddBlock(info), 0u);
        }
        EXPECT_EQ(list->ShiftBlocks(c.pos, c.delta), c.moved) << c.pos << " " << c.delta;
        for (size_t i = 0; i < c.after.size(); ++i) {
            BlockInfo info = {};
            ASSERT_NE(list->BlockAt((int32_t)i + 1, &info), 0u);
            EXPECT_EQ(info.Offset, c.after[i].offset) << c.pos << " " << c.delta << " #" << i;
            EXPECT_EQ(info.Length, c.after[i].length) << c.pos << " " << c.delta << " #" << i;
        }
    }
}

}  // namespace
