// Placing search matches on their lines and blocks, against the straightforward way: counting
// and looking from the text's start for every match.
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/match_places.h"

namespace {

// The reference answer for one match, worked out afresh so that nothing carries over from the
// match before. Line and Block count from 1, and Block 0 means that no block holds the match.
MatchPlace Straightforward(const std::string& text, size_t at, const std::vector<TextSpan>& blocks)
{
    MatchPlace p;
    p.Line = (int64_t)std::count(text.begin(), text.begin() + (long)at, '\n') + 1;
    // The break is sought from at - 1, so a match that is itself a line break belongs to the line
    // it ends. At 0 that index would wrap round and search the whole text, hence the guard.
    size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1);
    lineStart = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
    p.ExcerptEnd = std::min(text.find_first_of("\r\n", at), text.size());
    // Both searches can return npos, which min turns into a position in the text. On a line of
    // blanks alone the start is held at the end, giving an empty excerpt.
    p.ExcerptStart = std::min(text.find_first_not_of(" \t", lineStart), p.ExcerptEnd);
    p.Block = 0;
    for (size_t b = 0; b < blocks.size() && p.Block == 0; ++b) {
        const TextSpan& s = blocks[b];
        // Spans are half open, so {4, 4} holds 4 to 7. A negative offset rules a span out even
        // where its length would reach into the text.
        if (s.Offset >= 0 && s.Offset <= (int64_t)at && (int64_t)at < s.Offset + s.Length)
            p.Block = (int32_t)(b + 1);
    }
    return p;
}

std::vector<size_t> Matches(const std::string& text, char c)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) at.push_back(i);
    }
    return at;
}

void ExpectAsStraightforward(const std::string& text, char c, const std::vector<TextSpan>& blocks,
                             const std::string& what)
{
    std::vector<size_t> matches = Matches(text, c);
    std::vector<MatchPlace> places = PlaceMatches(text, matches, blocks);
    // The loop indexes places by match, so a wrong count has to end this helper first.
    ASSERT_EQ(places.size(), matches.size()) << what;
    for (size_t i = 0; i < matches.size(); ++i) {
        MatchPlace e = Straightforward(text, matches[i], blocks);
        const MatchPlace& a = places[i];
        EXPECT_EQ(a.Line, e.Line) << what << " match " << i;
        EXPECT_EQ(a.ExcerptStart, e.ExcerptStart) << what << " match " << i;
        EXPECT_EQ(a.ExcerptEnd, e.ExcerptEnd) << what << " match " << i;
        EXPECT_EQ(a.Block, e.Block) << what << " match " << i;
    }
}

TEST(MatchPlaces, LinesExcerptsAndBlocksAsCountedFromTheStart)
{
    struct Case {
        const char* what;
        std::string text;
        char find;
        std::vector<TextSpan> blocks;
    } cases[] = {
        {"lines, CR LF and a lone CR", "x a\r\n\tb x\r\nc\rx x\nx", 'x', {{0, 5}, {5, 100}}},
        {"a match at the start of the text and of lines", "x\nx\n\nx", 'x', {}},
        {"matches among leading blanks", "   \t  x\n \t \r\n  ", ' ', {{1, 3}}},
        {"one line, no break", std::string(300, 'x'), 'x', {{10, 20}, {0, 400}}},
        {"overlapping blocks, the first in the list wins", "aaaaaaaaaa", 'a', {{4, 4}, {0, 6}, {2, 8}}},
        {"blocks that hold nothing", "aaaa", 'a', {{-2, 4}, {1, 0}, {2, -1}, {3, 1}}},
    };
    // In the overlap case matches 0 to 3 get block 2, 4 to 7 block 1, and 8 and 9 block 3.
    for (const Case& c : cases) ExpectAsStraightforward(c.text, c.find, c.blocks, c.what);
}

TEST(MatchPlaces, RandomTextsAsCountedFromTheStart)
{
    srand(23);
    const char alphabet[] = "aaab  \t\r\n";
    for (int round = 0; round < 300; ++round) {
        std::string text((size_t)(rand() % 80), ' ');
        for (char& ch : text) ch = alphabet[rand() % (sizeof alphabet - 1)];
        std::vector<TextSpan> blocks((size_t)(rand() % 6));
        // Offsets run from -5 to 84 and lengths from -2 to 37 against at most 79 characters, so
        // spans can also start before the text, lie past its end or hold nothing.
        for (TextSpan& b : blocks) b = {rand() % 90 - 5, rand() % 40 - 2};
        ExpectAsStraightforward(text, 'a', blocks, "round " + std::to_string(round) + ": " + text);
        if (HasFailure()) return;
    }
}

}  // namespace
