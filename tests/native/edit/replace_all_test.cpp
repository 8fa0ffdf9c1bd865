// Replacing every occurrence of a text: results, reports, and equality with replacing one
// occurrence after the other.
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/match_reporter.h"
#include "edit/source_edit.h"
#include "step_replace.h"
#include "test_objects.h"

namespace {

// Checks the text, count, block spans and window reports that come from replacing all matches in
// an object. The first tests drive MatchReporter alone, through Count and then Deliver, and tables
// of small cases then fix the rules of ReplaceAllMatches. Two random tests run the same input
// through it and through StepByStepReplace and demand equal results. A RecordingWindow gathers the
// reports for comparison.
const int32_t kMessage = 0x10400;  // reports carry its low 16 bits
const uint32_t kSent = 0x0400;

Report Sent(intptr_t block, intptr_t count) { return {kSent, block, count}; }

// Matches in the same block join into one run and a change of block starts a new one, so {2, 3, 2}
// gives three reports. A match outside blocks does not break a run: {2, 0, 2, 0} gives one report
// of 2 for block 2. The outside total comes last, wherever those matches stood, while -1 is
// reported in its place like a block number.
TEST(MatchReporter, OneReportPerRunThenTheMatchesOutsideBlocks)
{
    struct Case {
        std::vector<int32_t> blocks;  // of the matches in text order; 0: in none
        std::vector<Report> reports;
    } cases[] = {
        {{0, 2, 2, 3}, {Sent(2, 2), Sent(3, 1), Sent(0, 1)}},
        {{2, 3, 2}, {Sent(2, 1), Sent(3, 1), Sent(2, 1)}},
        {{2, 0, 2, 0}, {Sent(2, 2), Sent(0, 2)}},
        {{-1, 1}, {Sent(-1, 1), Sent(1, 1)}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        RecordingWindow window;
        MatchReporter reporter(window.Handle(), kMessage);
        ASSERT_TRUE(reporter.Wanted());
        for (int32_t block : c.blocks) reporter.Count(block);
        EXPECT_TRUE(window.Reports.empty());  // nothing goes out before Deliver
        reporter.Deliver();
        EXPECT_EQ(window.Reports, c.reports);
    }
}

TEST(MatchReporter, StopsWhenTheWindowIsGone)
{
    RecordingWindow window;
    // The window takes one report and is then gone. The run of block 3 and the outside total are
    // dropped, so Deliver must cope with a window that closes halfway.
    window.CloseAfter = 1;
    MatchReporter reporter(window.Handle(), kMessage);
    for (int32_t block : {2, 3, 0}) reporter.Count(block);
    reporter.Deliver();
    EXPECT_EQ(window.Reports, std::vector<Report>{Sent(2, 1)});
}

// Matches are taken from left to right without overlap, so "aaaa" holds "aa" twice. Inserted text
// is not searched again: "abc" replaced by "abcabc" counts once, where searching the new text
// would never end. An empty search text matches nothing.
TEST(ReplaceAllMatches, TextsAndCaseModes)
{
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        int32_t matchCase;
        int32_t replacements;
        const char* result;
    } cases[] = {
        {"xabcx", "abc", "abcabc", 1, 1, "xabcabcx"},
        {"abcabc", "abc", "abcabc", 1, 2, "abcabcabcabc"},
        {"xabcx", "ABC", "-", 0, 1, "x-x"},
        {"xabcx", "ABC", "-", 1, 0, "xabcx"},
        {"aBc ABC abc", "abc", "z", 0, 3, "z z z"},
        {"aaaa", "aa", "b", 1, 2, "bb"},
        {"a;b;", ";", "", 1, 2, "ab"},  // the last character can be removed too
        {";;;", ";", "", 1, 3, ""},
        {"xabcx", "", "q", 1, 0, "xabcx"},
        {"", "a", "b", 1, 0, ""},
    };
    for (const Case& c : cases) {
        ObjectPtr obj = MakeTextObject(c.text, kEntryWindow, {});
        EXPECT_EQ(ReplaceAllMatches(obj.get(), c.find, c.replacement, c.matchCase, nullptr, 0),
                  c.replacements)
            << c.text << " " << c.find;
        EXPECT_EQ(TextOf(obj.get()), c.result) << c.text << " " << c.find;
        EXPECT_EQ(obj->SourceText[obj->SourceSize], '\0');
    }
}

// A released source gives 0 and no report, just like a text without matches, so the result does
// not tell whether the text was searched.
TEST(ReplaceAllMatches, UnloadedTextIsNotLoaded)
{
    ObjectPtr obj = MakeTextObject("xabcx", kEntryWindow, {});
    ReleaseSource(obj.get());
    RecordingWindow window;
    EXPECT_EQ(ReplaceAllMatches(obj.get(), "abc", "d", 1, window.Handle(), kMessage), 0);
    EXPECT_TRUE(window.Reports.empty());
}

// A text of 50 dots with '#' at the given positions.
std::string TextWithMarks(const std::vector<uint32_t>& marks)
{
    std::string text(50, '.');
    for (uint32_t at : marks) text[at] = '#';
    return text;
}

// Blocks 1 to 3 at 10, 20 and 30, each 10 long.
const std::vector<Span> kThreeBlocks = {{10, 10}, {20, 10}, {30, 10}};

// The reports are the same whether the text grows, shrinks or keeps its length, because blocks
// shift along with the matches. In the growing case the mark at 33 has reached 39 by its turn, and
// block 3 starts at 36. A match at position 0 is reported as -1, while one at 1, before the first
// block, counts as outside.
TEST(ReplaceAllMatches, ReportsRunsThenMatchesOutsideBlocks)
{
    struct Case {
        const char* name;
        const char* replacement;
        std::vector<uint32_t> marks;
        std::vector<Report> reports;
    } cases[] = {
        {"outside first, then 2, 2, 3", "+", {5, 22, 24, 33}, {Sent(2, 2), Sent(3, 1), Sent(0, 1)}},
        {"growing", "+++", {5, 22, 24, 33}, {Sent(2, 2), Sent(3, 1), Sent(0, 1)}},
        {"removing", "", {5, 22, 24, 33}, {Sent(2, 2), Sent(3, 1), Sent(0, 1)}},
        {"position 0", "+", {0, 1, 12}, {Sent(-1, 1), Sent(1, 1), Sent(0, 1)}},
        {"outside only", "+", {2, 45}, {Sent(0, 2)}},
        {"none", "+", {}, {}},
    };
    for (const Case& c : cases) {
        ObjectPtr obj = MakeTextObject(TextWithMarks(c.marks), kEntryWindow, kThreeBlocks);
        RecordingWindow window;
        EXPECT_EQ(ReplaceAllMatches(obj.get(), "#", c.replacement, 1, window.Handle(), kMessage),
                  (int32_t)c.marks.size())
            << c.name;
        EXPECT_EQ(window.Reports, c.reports) << c.name;
    }
}

TEST(ReplaceAllMatches, NothingSentWithoutMessageOrWindow)
{
    // 0x30000 is not zero, but the low 16 bits that a report carries are, so it asks for no
    // reports just as 0 does. The replacements are made all the same.
    for (int32_t message : {0, 0x30000}) {
        ObjectPtr obj = MakeTextObject(TextWithMarks({5, 22}), kEntryWindow, kThreeBlocks);
        RecordingWindow window;
        EXPECT_EQ(ReplaceAllMatches(obj.get(), "#", "+", 1, window.Handle(), message), 2);
        EXPECT_TRUE(window.Reports.empty()) << message;
    }
    ObjectPtr obj = MakeTextObject(TextWithMarks({5, 22}), kEntryWindow, kThreeBlocks);
    RecordingWindow window;
    window.Close();
    EXPECT_EQ(ReplaceAllMatches(obj.get(), "#", "+", 1, window.Handle(), kMessage), 2);
    EXPECT_TRUE(window.Reports.empty());
}

// A replacement moves the blocks that start after it and changes the length of a block that starts
// right at it. With "+++" the mark at 10 makes block 1 12 long, but the one at 12, inside the
// block, leaves that length alone. Both move block 2, from 20 to 24, and all three marks move
// block 3 from 30 to 36. Blocks of a kEntryDataWindow stay as they were.
TEST(ReplaceAllMatches, BlocksFollowGrowingAndShrinkingReplacements)
{
    // '#' at 10 (block 1's start), 12 (inside block 1) and 25 (inside block 2).
    struct Case {
        int32_t type;
        const char* replacement;
        std::vector<Span> blocks;
    } cases[] = {
        {kEntryWindow, "+++", {{10, 12}, {24, 10}, {36, 10}}},
        {kEntryWindow, "", {{10, 9}, {18, 10}, {27, 10}}},
        {kEntryDataWindow, "+++", kThreeBlocks},
        {kEntryDataWindow, "", kThreeBlocks},
    };
    for (const Case& c : cases) {
        ObjectPtr obj = MakeTextObject(TextWithMarks({10, 12, 25}), c.type, kThreeBlocks);
        EXPECT_EQ(ReplaceAllMatches(obj.get(), "#", c.replacement, 1, nullptr, 0), 3);
        EXPECT_EQ(SpansOf(obj.get()), c.blocks) << c.type << " '" << c.replacement << "'";
    }
}

TEST(ReplaceAllMatches, SameAsReplacingOneAfterTheOther)
{
    // The fixed seed makes a failing round come back on the next run. The standard fixes the
    // numbers of mt19937 but not those of its distributions, hence the plain remainder below.
    std::mt19937 random(20240607);
    // Gives 0 to n - 1, and n must not be 0. Many bounds below are table sizes, so a table that
    // gains an entry needs a new bound.
    auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
    const char alphabet[] = "aAbBx\r\n";
    const char* finds[] = {"a", "ab", "aba", "Ab", "b\r", "xx", "aab"};
    const char* replacements[] = {"", "q", "ab", "aba", "abab", "AB", "qqqqqq", "b"};
    for (int round = 0; round < 6000; ++round) {
        std::string text;
        for (int i = pick(70); i > 0; --i) text += alphabet[pick(7)];
        std::vector<Span> blocks;
        for (int i = pick(7); i > 0; --i) {
            // The + 1 allows a block at the very end and keeps pick from dividing by zero on an
            // empty text. The length then stops at the text's end: with 5 characters and offset 3
            // it is 0 to 2.
            uint32_t offset = (uint32_t)pick((int)text.size() + 1);
            blocks.push_back({offset, (uint32_t)pick((int)text.size() - (int)offset + 1)});
        }
        int32_t type = pick(4) == 0 ? kEntryDataWindow : kEntryWindow;
        const char* find = finds[pick(7)];
        const char* replacement = replacements[pick(8)];
        int32_t matchCase = pick(2);
        int32_t message = pick(5) == 0 ? 0 : kMessage;
        // Now and then a block start swallowed by an earlier edit, as editors can leave them.
        int32_t cut = (pick(4) == 0 && !text.empty()) ? pick((int)text.size()) + 1 : 0;

        ObjectPtr expected = MakeTextObject(text, type, blocks);
        ObjectPtr actual = MakeTextObject(text, type, blocks);
        // Both objects get the same cut, so a difference afterwards comes from the replacing
        // itself.
        if (cut > 0) {
            ReplaceSpan(expected.get(), 0, cut, "", 0);
            ReplaceSpan(actual.get(), 0, cut, "", 0);
        }
        std::vector<Report> expectedReports, actualReports;
        int32_t expectedCount, actualCount;
        {
            RecordingWindow window;
            expectedCount = StepByStepReplace(expected.get(), find, replacement, matchCase,
                                              window.Handle(), message);
            expectedReports = window.Reports;
        }
        {
            RecordingWindow window;
            actualCount = ReplaceAllMatches(actual.get(), find, replacement, matchCase,
                                            window.Handle(), message);
            actualReports = window.Reports;
        }
        SCOPED_TRACE("round " + std::to_string(round) + ": '" + text + "' '" + find + "' -> '" +
                     replacement + "'");
        ASSERT_EQ(actualCount, expectedCount);
        ASSERT_EQ(TextOf(actual.get()), TextOf(expected.get()));
        ASSERT_EQ(actual->SourceText[actual->SourceSize], '\0');
        ASSERT_EQ(SpansOf(actual.get()), SpansOf(expected.get()));
        ASSERT_EQ(actualReports, expectedReports);
    }
}

// The same with many blocks, some of them with offsets or lengths that no analysis makes
// (past the text, beyond 2^31, below zero read as signed), which the merged adjustment must
// follow as the one-by-one edits do.
TEST(ReplaceAllMatches, SameAsReplacingOneAfterTheOtherWithOddSpans)
{
    std::mt19937 random(14);
    auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
    const char alphabet[] = "aab\r\n";
    const char* finds[] = {"a", "ab", "aa", "b"};
    const char* replacements[] = {"", "q", "aa", "abab", "qqqqqqqqq"};
    // Most of these lie near the limits of a signed 32-bit number: 0x7FFFFFFF is the largest, and
    // 0xFFFFFFF0 reads as -16. Small moves then cross a limit: "a" replaced by nine characters
    // adds 8, which takes 0x7FFFFFF8 to 0x80000000.
    const uint32_t odd[] = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFF0u, 0x7FFFFFF8u, 1u, 0u};
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        for (int i = pick(90); i > 0; --i) text += alphabet[pick(5)];
        std::vector<Span> blocks;
        for (int i = pick(30); i > 0; --i) {
            // About one offset in five is odd, and the others reach up to 2 past the text's end.
            // The length is drawn without regard to the offset, so blocks may also run over the
            // end.
            uint32_t offset = pick(5) == 0 ? odd[pick(7)] : (uint32_t)pick((int)text.size() + 3);
            uint32_t length = pick(5) == 0 ? odd[pick(7)] : (uint32_t)pick((int)text.size() + 3);
            blocks.push_back({offset, length});
        }
        const char* find = finds[pick(4)];
        const char* replacement = replacements[pick(5)];
        // The type is kEntryWindow in each round, since the blocks of a kEntryDataWindow do not
        // move and the odd spans would go untried.
        ObjectPtr expected = MakeTextObject(text, kEntryWindow, blocks);
        ObjectPtr actual = MakeTextObject(text, kEntryWindow, blocks);
        std::vector<Report> expectedReports, actualReports;
        int32_t expectedCount, actualCount;
        {
            RecordingWindow window;
            expectedCount =
                StepByStepReplace(expected.get(), find, replacement, 1, window.Handle(), kMessage);
            expectedReports = window.Reports;
        }
        {
            RecordingWindow window;
            actualCount =
                ReplaceAllMatches(actual.get(), find, replacement, 1, window.Handle(), kMessage);
            actualReports = window.Reports;
        }
        SCOPED_TRACE("round " + std::to_string(round) + ": '" + text + "' '" + find + "' -> '" +
                     replacement + "'");
        ASSERT_EQ(actualCount, expectedCount);
        ASSERT_EQ(TextOf(actual.get()), TextOf(expected.get()));
        ASSERT_EQ(SpansOf(actual.get()), SpansOf(expected.get()));
        ASSERT_EQ(actualReports, expectedReports);
    }
}

}  // namespace
