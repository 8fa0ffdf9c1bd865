// Counting matches in an object's text with block reports, and in an entry's text with
// excerpts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit/source_edit.h"
#include "search/source_search.h"
#include "test_objects.h"

namespace {

// The same number in two types: signed as the search functions take it, unsigned as a Report holds
// it. It is not zero in its low 16 bits, unlike the 0x10000 and 0x20000 used below to show that
// nothing is sent.
const int32_t kMessage = 0x7001;
const uint32_t kSent = 0x7001;

// The expected report for a run of matches: the block goes in the first value and the number of
// matches in the second.
Report Sent(intptr_t block, intptr_t count) { return {kSent, block, count}; }

// The length is passed along with the text, and a null window becomes a null handle, which makes
// the search count without reporting.
int32_t SearchText(const std::string& text, const char* find, int32_t matchCase,
                   RecordingWindow* window, int32_t message = kMessage)
{
    return SearchEntryText(text.c_str(), (int32_t)text.size(), find, matchCase,
                           window ? window->Handle() : nullptr, message);
}

// After a match the search moves on by one character, so "aa" is found in "aaaa" at 0, 1 and 2.
// Each row goes through both search functions, which must agree; an empty search text finds
// nothing.
TEST(Search, OverlappingMatchesAndCaseModes)
{
    struct Case {
        const char* text;
        const char* find;
        int32_t matchCase, matches;
    } cases[] = {
        {"aaaa", "aa", 1, 3},           {"aaaa", "AA", 0, 3},
        {"Open open OPEN", "Open", 0, 3}, {"Open open OPEN", "Open", 1, 1},
        {"Open", "Opened", 0, 0},       {"abc", "", 1, 0},
        {"abc", "", 0, 0},
    };
    for (const Case& c : cases) {
        ObjectPtr obj = MakeTextObject(c.text, kEntryWindow, {});
        EXPECT_EQ(SearchObjectSource(obj.get(), c.find, c.matchCase, nullptr, 0), c.matches)
            << c.text << " " << c.find;
        EXPECT_EQ(SearchText(c.text, c.find, c.matchCase, nullptr, 0), c.matches)
            << c.text << " " << c.find;
    }
}

TEST(SearchObjectSource, ReportsRunsPerBlockAndLeavesTheTextAlone)
{
    // Blocks 2 and 5 of five; matches in 2, 2, 5 and two outside, one at position 0.
    std::string text(60, '.');
    // Block 2 covers 10 to 19 and holds 12 and 14; block 5 covers 40 to 49 and holds 45. Positions
    // 0 and 55 lie in no block.
    for (int at : {0, 12, 14, 45, 55}) text[at] = '#';
    std::vector<Span> blocks = {{1, 5}, {10, 10}, {20, 5}, {30, 5}, {40, 10}};
    ObjectPtr obj = MakeTextObject(text, kEntryWindow, blocks);
    RecordingWindow window;
    EXPECT_EQ(SearchObjectSource(obj.get(), "#", 1, window.Handle(), kMessage), 5);
    // Neighbouring matches in the same block are gathered into one report, and the counts add up
    // to the result: 1 + 2 + 1 + 1 = 5. The match at position 0 outside the blocks is reported
    // with -1, the later one outside with 0.
    EXPECT_EQ(window.Reports,
              (std::vector<Report>{Sent(-1, 1), Sent(2, 2), Sent(5, 1), Sent(0, 1)}));
    // The search must leave both the text and the block offsets as they were.
    EXPECT_EQ(TextOf(obj.get()), text);
    EXPECT_EQ(SpansOf(obj.get()), blocks);

    text[0] = '.';
    ObjectPtr other = MakeTextObject(text, kEntryWindow, blocks);
    RecordingWindow second;
    text[58] = '#';
    // One character replaces one, so no block moves. The matches at 55 and 58 form one run outside
    // the blocks, reported as 0 with a count of 2.
    ReplaceSpan(other.get(), 58, 1, "#", 1);  // an edit is searched too
    EXPECT_EQ(SearchObjectSource(other.get(), "#", 1, second.Handle(), kMessage), 5);
    EXPECT_EQ(second.Reports, (std::vector<Report>{Sent(2, 2), Sent(5, 1), Sent(0, 2)}));
}

TEST(SearchObjectSource, ReleasedTextOrNoReports)
{
    ObjectPtr obj = MakeTextObject("x#x#", kEntryWindow, {{1, 2}});
    RecordingWindow window;
    // The low 16 bits of this message are zero: the matches are counted but not reported.
    EXPECT_EQ(SearchObjectSource(obj.get(), "#", 1, window.Handle(), 0x10000), 2);
    EXPECT_EQ(SearchObjectSource(obj.get(), "", 1, window.Handle(), kMessage), 0);
    window.Close();
    // A closed window does not stop the count; releasing the text, which comes last here, does
    // bring it to 0.
    EXPECT_EQ(SearchObjectSource(obj.get(), "#", 1, window.Handle(), kMessage), 2);
    ReleaseSource(obj.get());
    EXPECT_EQ(SearchObjectSource(obj.get(), "#", 1, window.Handle(), kMessage), 0);
    EXPECT_TRUE(window.Reports.empty());
}

// Consecutive letters, starting over after 26, make a cut at a wrong place visible. No stretch of
// them contains "Open" in that case, so the fillers add no matches of their own.
std::string Filler(size_t n, char first = 'a')
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (char)(first + i % 26);
    return s;
}

// An excerpt starts 32 characters before the match, but not before the text or one past the
// previous match. With 40 characters of lead it therefore starts at lead.substr(8). It may reach
// back over a line break: in the "shorter excerpt" case the match is at 106, so the excerpt starts
// at 74, which is index 70 of the filler.
TEST(SearchEntryText, ExcerptBoundaries)
{
    const std::string line1 = Filler(50, 'A');
    const std::string lead = Filler(40);
    const std::string tail = Filler(200, 'A');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> excerpts;
    } cases[] = {
        {"32 before, to the end of the line", line1 + "\r\n" + lead + "Open rest\r\nz",
         {lead.substr(8) + "Open rest"}},
        {"from the start of the text", "0123456789Open rest\r\nz", {"0123456789Open rest"}},
        {"from one past the previous match", "xxOpen_Openyy\r\n", {"xxOpen_Openyy", "pen_Openyy"}},
        {"at most 128 on the last line", "abc\r\nOpen" + tail,
         {"abc\r\nOpen" + tail.substr(0, 124)}},
        {"to the end of a short last line", "abc\r\nOpen!", {"abc\r\nOpen!"}},
        {"a shorter excerpt after a longer one", "Open" + Filler(100) + "\r\nOpen!",
         {"Open" + Filler(100), Filler(100).substr(70) + "\r\nOpen!"}},
        {"cut to the area", lead + "Open" + Filler(1000) + "\r\n",
         {(lead + "Open" + Filler(1000)).substr(8, kExcerptAreaSize - 1)}},
    };
    for (const Case& c : cases) {
        RecordingWindow window(true);
        // One excerpt belongs to each match, so the list's size is also the expected count.
        EXPECT_EQ(SearchText(c.text, "Open", 1, &window), (int32_t)c.excerpts.size()) << c.name;
        EXPECT_EQ(window.Texts, c.excerpts) << c.name;
        for (const Report& r : window.Reports) {
            EXPECT_EQ(r.Message, kSent);
            EXPECT_EQ(r.WParam, 0);
        }
    }
}

TEST(SearchEntryText, NothingSentWithoutMessageOrWindow)
{
    RecordingWindow window(true);
    EXPECT_EQ(SearchText("Open Open", "Open", 1, &window, 0x20000), 2);
    // The window closes itself after one report. The second match of that search and both matches
    // of the next are still counted, but the window has recorded a single report in the end.
    window.CloseAfter = 1;
    EXPECT_EQ(SearchText("Open Open", "Open", 1, &window), 2);  // the first closes it
    EXPECT_EQ(SearchText("Open Open", "Open", 1, &window), 2);
    EXPECT_EQ(window.Reports.size(), 1u);
}

}  // namespace
