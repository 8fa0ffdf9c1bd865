// Block and extent reads, span replacement with block adjustment, and the containing block.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit/source_edit.h"
#include "test_objects.h"

namespace {

// Builds small objects with a known text and known blocks and checks the functions that read and
// edit them. Blocks are numbered from 1, while positions in the text count from 0. A refused
// extent read leaves the buffer as it was, and a refused edit leaves both text and blocks as they
// were. An accepted edit is judged by three things together: the returned length, the text read
// back through TextOf and the spans read back through SpansOf.
TEST(CopySourceBlock, CopiesOnlyIntoRoomBeyondTheLength)
{
    ObjectPtr obj = MakeTextObject("0123456789abcdef", kEntryWindow, {{2, 5}, {10, 3}});
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    // Five characters need six bytes with the NUL, so a size of 5 is refused; the result is then
    // the block's length, and nothing is written.
    EXPECT_EQ(CopySourceBlock(obj.get(), 1, buffer, 5), 5);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(CopySourceBlock(obj.get(), 1, buffer, 6), 0);
    EXPECT_STREQ(buffer, "23456");
    EXPECT_EQ(CopySourceBlock(obj.get(), 2, buffer, 16), 0);
    EXPECT_STREQ(buffer, "abc");
    for (int32_t n : {0, 3, -1}) EXPECT_EQ(CopySourceBlock(obj.get(), n, buffer, 16), -1) << n;
}

TEST(CopySourceBlock, NoBlockWithoutAnalysisOrOutsideTheText)
{
    // 8 + 5 = 13 passes the ten bytes of text, so the block is refused whole instead of being cut
    // to the two bytes that exist.
    ObjectPtr obj = MakeTextObject("0123456789", kEntryWindow, {{8, 5}});
    char buffer[16];
    EXPECT_EQ(CopySourceBlock(obj.get(), 1, buffer, 16), -1);  // runs past the text
    ItemList::Destroy(obj->Blocks);
    // Null stands for an object without analysis; the pointer has to be cleared because the list
    // it named was just destroyed.
    obj->Blocks = nullptr;
    EXPECT_EQ(CopySourceBlock(obj.get(), 1, buffer, 16), -1);
}

TEST(CopySourceExtent, TestsInTheirOrder)
{
    ObjectPtr obj = MakeTextObject("0123456789", kEntryDataWindow, {});
    struct Case {
        // The room comes first (count >= size gives -2), then the start (position at or past the
        // end gives -3), then the end (position + count reaching the text size gives -4), and only
        // then the signs (-1). So 4 + 5 = 9 passes in ten bytes, 5 + 5 = 10 does not, and -3 + 20
        // = 17 gives -4 although the position is negative.
        int32_t position, count, size, result;
        const char* copied;
    } cases[] = {
        {0, 5, 6, 5, "01234"}, {0, 5, 5, -2, nullptr}, {10, 0, 6, -3, nullptr},
        {5, 5, 6, -4, nullptr}, {4, 5, 6, 5, "45678"}, {9, 5, 5, -2, nullptr},
        {-1, 2, 6, -1, nullptr}, {2, -1, 6, -1, nullptr},
        // Negative arguments meet the three tests first.
        {-1, 5, 5, -2, nullptr}, {2, -3, -5, -2, nullptr}, {12, -5, 6, -3, nullptr},
        {-3, 20, 30, -4, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[16] = "untouched";
        EXPECT_EQ(CopySourceExtent(obj.get(), c.position, c.count, buffer, c.size), c.result)
            << c.position << "," << c.count << "," << c.size;
        // A null copied text means the call must fail without touching the buffer.
        EXPECT_STREQ(buffer, c.copied ? c.copied : "untouched");
    }
}

TEST(CopySourceExtent, NoTextGivesZero)
{
    ObjectPtr obj = MakeTextObject("0123456789", kEntryWindow, {});
    ReleaseSource(obj.get());  // the base record cannot load it again
    char buffer[16];
    EXPECT_EQ(CopySourceExtent(obj.get(), 0, 5, buffer, 6), 0);
}

// A text of 50 bytes with blocks at 10 (length 10), 20 (length 10) and 40 (length 5).
const std::vector<Span> kBlocks = {{10, 10}, {20, 10}, {40, 5}};
std::string FiftyBytes() { return std::string(50, '.'); }

TEST(ReplaceSpan, AdjustsBlocksOfAnalysedTypes)
{
    struct Case {
        const char* name;
        // Spans are adjusted for window, menu, user object and application; for a DataWindow or a
        // function the text changes and the spans stay.
        int32_t type, position, oldLength;
        std::string text;
        // Growing 10 bytes to 15 at position 10 gives that block length 15 and moves the later
        // ones by 5, to 25 and 45. An edit at 12, past the block's start, keeps its length at 10
        // and only moves the later blocks.
        std::vector<Span> blocks;
    } cases[] = {
        {"grow a whole block", kEntryWindow, 10, 10, std::string(15, 'g'),
         {{10, 15}, {25, 10}, {45, 5}}},
        {"shrink a whole block", kEntryMenu, 10, 10, "ssss", {{10, 4}, {14, 10}, {34, 5}}},
        {"grow inside a block", kEntryUserObject, 12, 2, "iiiiii", {{10, 10}, {24, 10}, {44, 5}}},
        {"shrink inside a block", kEntryApplication, 12, 4, "", {{10, 10}, {16, 10}, {36, 5}}},
        {"insert at a block's start", kEntryWindow, 20, 0, "nn", {{10, 10}, {20, 12}, {42, 5}}},
        {"same length", kEntryWindow, 10, 10, std::string(10, 'e'), kBlocks},
        {"a DataWindow's blocks stay", kEntryDataWindow, 10, 10, std::string(15, 'g'), kBlocks},
        {"a function's blocks stay", kEntryFunction, 10, 10, "s", kBlocks},
    };
    for (const Case& c : cases) {
        ObjectPtr obj = MakeTextObject(FiftyBytes(), c.type, kBlocks);
        int32_t length = (int32_t)c.text.size();
        // The result is the inserted length, so a pure deletion gives 0, which is distinct from
        // the -1 of a refusal.
        EXPECT_EQ(ReplaceSpan(obj.get(), c.position, c.oldLength, c.text.c_str(), length), length)
            << c.name;
        std::string expected = FiftyBytes().replace((size_t)c.position, (size_t)c.oldLength, c.text);
        EXPECT_EQ(TextOf(obj.get()), expected) << c.name;
        // TextOf copies by SourceSize and would not notice a lost terminator, so it is checked by
        // itself.
        EXPECT_EQ(obj->SourceText[obj->SourceSize], '\0') << c.name;
        EXPECT_EQ(SpansOf(obj.get()), c.blocks) << c.name;
    }
}

TEST(ReplaceSpan, RefusesSpansOutsideTheTextAndShortTexts)
{
    struct Case {
        const char* name;
        int32_t position, oldLength;
        const char* text;
        int32_t newLength;
    } cases[] = {
        {"negative position", -1, 2, "ab", 2},  {"negative old length", 3, -1, "ab", 2},
        {"negative new length", 3, 2, "ab", -1}, {"span past the end", 45, 6, "ab", 2},
        {"position past the end", 51, 0, "ab", 2}, {"text shorter than stated", 3, 2, "ab", 3},
        {"no text", 3, 2, nullptr, 2},
    };
    for (const Case& c : cases) {
        ObjectPtr obj = MakeTextObject(FiftyBytes(), kEntryWindow, kBlocks);
        EXPECT_EQ(ReplaceSpan(obj.get(), c.position, c.oldLength, c.text, c.newLength), -1)
            << c.name;
        EXPECT_EQ(TextOf(obj.get()), FiftyBytes()) << c.name;
        EXPECT_EQ(SpansOf(obj.get()), kBlocks) << c.name;
    }
    ObjectPtr obj = MakeTextObject(FiftyBytes(), kEntryWindow, kBlocks);
    EXPECT_EQ(ReplaceSpan(obj.get(), 50, 0, "end", 3), 3);  // appending is inside
    EXPECT_EQ(TextOf(obj.get()), FiftyBytes() + "end");
    ReleaseSource(obj.get());
    EXPECT_EQ(ReplaceSpan(obj.get(), 0, 0, "x", 1), -1);  // the text cannot be loaded
}

TEST(BlockAtPosition, FirstContainingBlockInListOrder)
{
    // Block 2 lies inside block 1; block 3 begins where block 1 ends.
    ObjectPtr obj = MakeTextObject(FiftyBytes(), kEntryWindow, {{5, 10}, {7, 2}, {15, 5}});
    struct Case {
        // Blocks are half open: block 1 covers 5 to 14, so 15 belongs to block 3, and 20 to none.
        // Position 8 lies in blocks 1 and 2 and gives the first. Position 0 gives -1, not the 0 of
        // a position without a block.
        int32_t position, block;
    } cases[] = {{0, -1}, {4, 0}, {5, 1}, {8, 1}, {14, 1}, {15, 3}, {19, 3}, {20, 0}};
    for (const Case& c : cases) EXPECT_EQ(BlockAtPosition(obj.get(), c.position), c.block) << c.position;
    ItemList::Destroy(obj->Blocks);
    obj->Blocks = nullptr;
    // Without a block list position 0 still gives -1, while other positions give 0.
    EXPECT_EQ(BlockAtPosition(obj.get(), 0), -1);
    EXPECT_EQ(BlockAtPosition(obj.get(), 8), 0);
}

}  // namespace
