// The four small searches: their bounds, their case rules and where they must not read.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_search.h"

namespace {

// A copy of the text in a block of exactly its length + 1, so that a read past the NUL is
// caught by the address sanitizer.
struct ExactText {
    std::vector<char> bytes;
    explicit ExactText(const char* text) : bytes(text, text + strlen(text) + 1) {}
    const char* get() const { return bytes.data(); }
};

// A result given as an index into the text; -1 for none.
const char* At(const char* text, int32_t index) { return index < 0 ? nullptr : text + index; }

TEST(FindAnyOf, PositionsCountFromOneAndStopAtTheLimitOrTheNul)
{
    struct Case {
        const char* text;
        const char* set;
        int32_t limit;
        int32_t result;
    } cases[] = {
        {"on close;", "\r;", 20, 8},
        {";x", ";", 5, 0},          // position 0 is never examined
        {"a;", ";", 0, 1},          // limit 0 still looks at position 1
        {"ab;", ";", 0, 0},
        {"ab;", ";", 1, 2},         // limit + 1 is the last position looked at
        {"abc;", ";", 1, 0},
        {"abc", "", 5, 0},          // an empty set matches nothing
        {"a;", ";", -1, 0},
        {"", ";", 5, 0},
        {"ab\rc;", "\r;", 9, 2},
        {"abc", "c", 100000, 2},    // a long limit does not read past the NUL
    };
    for (const Case& c : cases) {
        ExactText text(c.text);
        EXPECT_EQ(FindAnyOf(text.get(), c.set, c.limit), c.result)
            << '"' << c.text << "\" limit " << c.limit;
    }
}

TEST(FindCharNoCase, FirstMatchWithinTheLimitIgnoringCase)
{
    struct Case {
        const char* text;
        char ch;
        int32_t limit;
        int32_t index;  // -1: none
    } cases[] = {
        {"abcABC", 'B', 6, 1}, {"abcABC", 'b', 6, 1}, {"xyzB", 'b', 4, 3}, {"xyzB", 'b', 3, -1},
        {"xyzB", 'b', 0, -1},  {"xy", 'y', 99, 1},    {"x\0y", 'y', 3, -1}, {"[{", '{', 2, 1},
        {"@", '`', 1, -1},     // only a to z fold: '@' and '`' differ by 32 but are not letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindCharNoCase(c.text, c.ch, c.limit), At(c.text, c.index))
            << c.text << " " << c.ch;
    }
    EXPECT_EQ(FindCharNoCase(nullptr, 'a', 5), nullptr);
}

TEST(FindWithin, TheMatchMustLieWhollyWithinTheFirstNCharacters)
{
    struct Case {
        const char* text;
        const char* sub;
        int32_t n;
        int32_t index;
    } cases[] = {
        {"abcdef", "cd", 3, -1}, {"abcdef", "cd", 4, 2},   {"abcdef", "cd", 1000, 2},
        {"abcdef", "ab", 0, -1}, {"abcdef", "ab", -4, -1}, {"abcdef", "CD", 6, -1},
        {"aaab", "aab", 4, 1},   {"abcdef", "fg", 100, -1}, {"ab", "abc", 10, -1},
        {"xyxyz", "xyz", 5, 2},
    };
    for (const Case& c : cases) {
        ExactText text(c.text);
        EXPECT_EQ(FindWithin(text.get(), c.sub, c.n), At(text.get(), c.index))
            << c.text << " " << c.sub << " " << c.n;
    }
}

TEST(FindTextNoCase, LeftmostMatchWithinTheLimitAndBeforeAnyNul)
{
    struct Case {
        const char* text;
        const char* pattern;
        int32_t limit;
        int32_t index;
    } cases[] = {
        {"xABCx", "abc", 4, 1},
        {"xABCx", "abc", 3, -1},
        {"aab", "AB", 3, 1},                   // the leftmost match, not the first last-char
        {"abab", "AB", 4, 0},
        {"End Type", "end type", 8, 0},
        {"abc", "", 3, -1},                    // an empty pattern matches nothing
        {"abc", "abcd", 3, -1},
        {"ab", "abc", 2, -1},                  // text shorter than the pattern
        {"a", "abc", 100, -1},
        {"xyz", "Z", 100000, 2},               // a long limit stops at the NUL
        {"abc", "c", -1, -1},
        {"cab", "cab", 2, -1},
    };
    for (const Case& c : cases) {
        ExactText text(c.text);
        EXPECT_EQ(FindTextNoCase(text.get(), c.pattern, c.limit), At(text.get(), c.index))
            << c.text << " " << c.pattern << " " << c.limit;
    }
    // A NUL inside the limit ends the text.
    const char withNul[] = "ab\0cd";
    EXPECT_EQ(FindTextNoCase(withNul, "cd", 5), nullptr);
}

// The exact searches against the plain definition on random texts: windows of every size,
// patterns found by a character inside them, matches near the NUL, texts longer than a window;
// and the search that ignores case, whose scan reads the text in blocks.
TEST(ExactSearches, AgreeWithTheDefinitionOnRandomTexts)
{
    uint32_t state = 17;
    auto below = [&](uint32_t n) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % n;
    };
    const char alphabet[] = "aAbB\r\n eY`";
    for (int round = 0; round < 3000; ++round) {
        size_t length = below(4) == 0 ? 300 + below(9000) : below(40);
        std::string text;
        for (size_t i = 0; i < length; ++i) text += alphabet[below(9)];
        std::string sub;
        for (uint32_t i = below(5) + 1; i > 0; --i) sub += alphabet[below(9)];
        if (below(3) == 0 && length > 0) text[below((uint32_t)length)] = '\0';
        std::vector<char> bytes(text.begin(), text.end());
        bytes.push_back('\0');
        const int32_t n = (int32_t)below((uint32_t)length + 3);
        // The first start whose match ends within n characters and before the first NUL.
        const size_t ends = std::min((size_t)n, strnlen(bytes.data(), bytes.size()));
        const char* expected = nullptr;
        for (size_t i = 0; i + sub.size() <= ends && expected == nullptr; ++i) {
            if (memcmp(bytes.data() + i, sub.data(), sub.size()) == 0) expected = bytes.data() + i;
        }
        const char* expectedNoCase = nullptr;
        for (size_t i = 0; i + sub.size() <= ends && expectedNoCase == nullptr; ++i) {
            size_t k = 0;
            while (k < sub.size() && UpperAscii(bytes[i + k]) == UpperAscii(sub[k])) ++k;
            if (k == sub.size()) expectedNoCase = bytes.data() + i;
        }
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(FindTextNoCase(bytes.data(), sub.c_str(), n), expectedNoCase);
        EXPECT_EQ(FindWithin(bytes.data(), sub.c_str(), n), expected);
        ExactSearch search(sub.c_str());
        EXPECT_EQ(search.Find(bytes.data(), ends), expected);
        if (HasFailure()) return;
    }
}

}  // namespace
