// The block editing, replacement and source search exports on an object read from a file,
// with reports to a real window.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "object/object_record.h"
#include "report_window.h"
#include "test_app.h"
#include "zendry32.h"

namespace {

// This is 0x600 and fits in the low 16 bits, which leaves room for the tests to put other bits
// above it.
const UINT kReport = WM_USER + 0x200;

// A user object's source of 60 bytes after its header line, with the three blocks below.
const std::string kHeader = "$PBExportHeader$u_edit.sru\r\n";
const std::string kSource =
    "forward\r\n"            // 0..9
    "event one;x=1\r\n"      // block 1: 9, 15
    "event two;x=2;x=3\r\n"  // block 2: 24, 19
    "event six;x\r\n"        // block 3: 43, 13
    "x\r\nend";              // 56..62
struct BlockSpan {
    int32_t Offset, Length;
};
// The blocks touch: 9 + 15 = 24, 24 + 19 = 43 and 43 + 13 = 56. A change to the text above must be
// carried over here and into the numbers the tests use.
const std::vector<BlockSpan> kBlocks = {{9, 15}, {24, 19}, {43, 13}};

class EditExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = MakeTestApp();
        ASSERT_NE(app, nullptr);
        WriteTestFile("u_edit.sru", kHeader + kSource);
        obj = static_cast<ObjectRecord*>(VGetObjectFromFile(app, "u_edit.sru", 2));
        ASSERT_NE(obj, nullptr);
        // The size leaves out the export header line, so offsets count from the first byte after
        // it.
        ASSERT_EQ(GetSourceSize(obj), (int32_t)kSource.size());
        // The blocks as the analysis records them.
        obj->Blocks = ItemList::Create(&obj->BlockBuffer);
        for (const BlockSpan& b : kBlocks) {
            // All three share one type and name; the tests tell them apart by position. The 3 is
            // the length of "one".
            BlockInfo info = {kBlockEventOverridden, (uint32_t)b.Offset, (uint32_t)b.Length, 3, "one"};
            ASSERT_NE(obj->Blocks->AddBlock(info), 0u);
        }
    }
    void TearDown() override { DestroyAppRecord(app); }

    std::string Source()
    {
        char none = 0;
        // With no room offered the call returns the size it needs, without the NUL. The second
        // call therefore gets one byte more, and pop_back drops that NUL again.
        int32_t size = GetObjectSource(obj, &none, 0);  // loads a released text first
        std::string text((size_t)size + 1, '\0');
        EXPECT_EQ(GetObjectSource(obj, &text[0], (int32_t)text.size()), 0);
        text.pop_back();
        return text;
    }
    std::string Block(int32_t n)
    {
        char buffer[128];
        EXPECT_EQ(GetSourceBlock(obj, n, buffer, sizeof buffer), 0) << n;
        return buffer;
    }

    AppRecord* app = nullptr;
    ObjectRecord* obj = nullptr;
};

TEST_F(EditExports, NullHandlesGiveMinusOne)
{
    char buffer[16];
    HWND window = nullptr;
    EXPECT_EQ(GetSourceBlock(nullptr, 1, buffer, 16), -1);
    EXPECT_EQ(GetSourceExtent(nullptr, 0, 1, buffer, 16), -1);
    EXPECT_EQ(SaveSourceBlock(nullptr, 0, 1, "x", 1), -1);
    EXPECT_EQ(VObjectReplaceText(nullptr, "x", "y", 1, window, kReport), -1);
    EXPECT_EQ(VBrowseObjectSource(nullptr, "x", 1, window, kReport), -1);
    EXPECT_EQ(VBrowseObject(nullptr, "d", "l.pbl", 1, "x", 1, window, kReport), -1);
}

TEST_F(EditExports, ReadBlocksAndExtents)
{
    EXPECT_EQ(Block(1), "event one;x=1\r\n");
    char buffer[32];
    // Block 2 has 19 bytes and needs 20 with its NUL, so the call returns the length instead of 0.
    EXPECT_EQ(GetSourceBlock(obj, 2, buffer, 19), 19);
    EXPECT_EQ(GetSourceBlock(obj, 4, buffer, 32), -1);
    EXPECT_EQ(GetSourceExtent(obj, 9, 5, buffer, 6), 5);
    EXPECT_STREQ(buffer, "event");
    // 58 + 4 is 62, the size of the text. An extent that reaches the end gives -4, and one that
    // starts there gives -3.
    EXPECT_EQ(GetSourceExtent(obj, 58, 4, buffer, 32), -4);
    EXPECT_EQ(GetSourceExtent(obj, 62, 0, buffer, 32), -3);
}

TEST_F(EditExports, SavedBlocksMoveTheLaterOnesUntilTheTextIsReleased)
{
    // Block 2 grows by 5 bytes as a whole; then 3 bytes inside block 1 become 1.
    const std::string block2 = "event two;x=2;x=3;x=4;\r\n";
    // Block 2 goes from 19 to 24 bytes and block 3 moves from 43 to 48.
    EXPECT_EQ(SaveSourceBlock(obj, 24, 19, block2.c_str(), 24), 24);
    EXPECT_EQ(Block(2), block2);
    // Offset 19 is the "x=1" in block 1. Two bytes fewer move block 2 to 22 and block 3 from 48 to
    // 46, and the size ends at +5 - 2 = +3.
    EXPECT_EQ(SaveSourceBlock(obj, 19, 3, "y", 1), 1);
    EXPECT_EQ(GetSourceSize(obj), (int32_t)kSource.size() + 3);
    EXPECT_EQ(Block(1), "event one;y\r\nev");  // its length stayed: the edit began inside
    EXPECT_EQ(Block(2), block2);
    EXPECT_EQ(Block(3), "event six;x\r\n");
    BlockInfo info;
    ASSERT_NE(obj->Blocks->BlockAt(3, &info), 0u);
    EXPECT_EQ(info.Offset, 46u);

    FreeSource(app);  // the text is loaded again from the file, without the edits
    EXPECT_EQ(Source(), kSource);
}

TEST_F(EditExports, ReplaceTextReportsToTheWindow)
{
    // 'x' lies once in block 1, twice in blocks 2 and 3, and once after them.
    ReportWindow window;
    // The search for "X" finds 'x' because the 0 turns case matching off. Just the low 16 bits of
    // the message number are used, so 0x50000 is dropped from the reports.
    EXPECT_EQ(VObjectReplaceText(obj, "X", "yy", 0, window.Handle(), 0x50000 | kReport), 6);
    std::string expected = kSource;
    // The loop ends because the replacement contains no 'x'.
    for (size_t at; (at = expected.find('x')) != std::string::npos;) expected.replace(at, 1, "yy");
    EXPECT_EQ(Source(), expected);
    // Each report carries the block number and its count of matches. The match after the last
    // block comes as number 0, and the counts add up to the 6 returned.
    EXPECT_EQ(window.Reports, (std::vector<Received>{{kReport, 1, 1}, {kReport, 2, 2},
                                                      {kReport, 3, 2}, {kReport, 0, 1}}));
}

TEST_F(EditExports, NoReportsWithoutMessageOrWindow)
{
    ReportWindow window;
    // The low 16 bits are 0, which means no message, but the replacement is still carried out and
    // counted.
    EXPECT_EQ(VObjectReplaceText(obj, "x", "z", 1, window.Handle(), 0x70000), 6);
    EXPECT_EQ(VBrowseObjectSource(obj, "z", 1, window.Handle(), 0), 6);
    // From here the handle names no window. The work must go on without it, and the two calls turn
    // the text to 'x' again.
    window.Destroy();
    EXPECT_EQ(VObjectReplaceText(obj, "z", "x", 1, window.Handle(), kReport), 6);
    EXPECT_EQ(VBrowseObjectSource(obj, "x", 1, window.Handle(), kReport), 6);
    EXPECT_TRUE(window.Reports.empty());

    ReportWindow closing;
    closing.DestroyAfter = 1;
    // The window is gone after block 1's report, yet the search runs to the end and counts all 6
    // matches.
    EXPECT_EQ(VBrowseObjectSource(obj, "x", 1, closing.Handle(), kReport), 6);
    EXPECT_EQ(closing.Reports.size(), 1u);  // the window went while handling the first
}

TEST_F(EditExports, BrowseSourceSeesEditsNotReleasedText)
{
    // A length of 0 replaces nothing and inserts the 'x', so the three blocks move up by one and
    // their matches are still reported under 1 and 2.
    ASSERT_EQ(SaveSourceBlock(obj, 0, 0, "x", 1), 1);  // a match at position 0
    ReportWindow window;
    EXPECT_EQ(VBrowseObjectSource(obj, "x=", 1, window.Handle(), kReport), 3);
    EXPECT_EQ(window.Reports, (std::vector<Received>{{kReport, 1, 1}, {kReport, 2, 2}}));
    window.Reports.clear();
    EXPECT_EQ(VBrowseObjectSource(obj, "x", 1, window.Handle(), kReport), 7);
    // The match at the very start is reported as -1, which keeps it apart from the 0 used after
    // the last block.
    EXPECT_EQ(window.Reports.front(), (Received{kReport, -1, 1}));
    EXPECT_EQ(VBrowseObjectSource(obj, "", 1, window.Handle(), kReport), 0);
    FreeSource(app);
    window.Reports.clear();
    // Unlike reading the source, browsing and replacing do not load a released text again; they
    // find nothing and send no report.
    EXPECT_EQ(VBrowseObjectSource(obj, "x", 1, window.Handle(), kReport), 0);
    EXPECT_EQ(VObjectReplaceText(obj, "x", "y", 1, window.Handle(), kReport), 0);
    EXPECT_TRUE(window.Reports.empty());
}

}  // namespace
