#include "core/text_search.h"

#include <string.h>

#include <algorithm>

namespace {

// The first character from `from` on, before end and before a NUL, that is `one` or `other`.
// Read in short blocks with the library's fast scans, so that a call looks little further
// than its answer, however rare one of the two is.
const char* FindEither(const char* from, const char* end, char one, char other)
{
    const size_t kBlock = 256;
    while (from < end) {
        size_t span = std::min<size_t>(kBlock, (size_t)(end - from));
        size_t n = strnlen(from, span);
        const char* a = static_cast<const char*>(memchr(from, one, n));
        size_t before = a ? (size_t)(a - from) : n;
        const char* b = other != one ? static_cast<const char*>(memchr(from, other, before)) : nullptr;
        if (b) return b;
        if (a) return a;
        if (n < span) return nullptr;
        from += span;
    }
    return nullptr;
}

}  // namespace

// Tests positions 1 to limit + 1 and returns the index, so 0 can mean none: "xabc" with set "b"
// gives 2. text[0] is not compared with the set.
int32_t FindAnyOf(const char* text, const char* set, int32_t limit)
{
    if (text == nullptr || set == nullptr || set[0] == '\0' || limit < 0 || text[0] == '\0')
        return 0;
    for (int64_t i = 1; i <= (int64_t)limit + 1; ++i) {
        char c = text[i];
        // Must precede strchr, which would count the terminator as a member of the set.
        if (c == '\0') return 0;
        if (strchr(set, c) != nullptr) return (int32_t)i;
    }
    return 0;
}

const char* FindCharNoCase(const char* text, char ch, int32_t limit)
{
    if (text == nullptr || limit <= 0) return nullptr;
    char wanted = UpperAscii(ch);
    for (int32_t i = 0; i < limit && text[i] != '\0'; ++i) {
        if (UpperAscii(text[i]) == wanted) return text + i;
    }
    return nullptr;
}

// Returns an index, the earliest on a tie. In "the" the ranks are 3, 11 and 2, so the result is 1.
size_t RarestCharacter(const char* sub, size_t n)
{
    // The characters of export text from the most common on; any other counts as rare.
    static const char kCommon[] = " etaoinsrlhdcu\r\n\tmfpg_wybv.=()\"k1023,x;4567895jqz";
    size_t best = 0;
    size_t bestRank = 0;
    for (size_t i = 0; i < n; ++i) {
        const char* common = sub[i] != '\0' ? strchr(kCommon, sub[i]) : nullptr;
        size_t rank = common ? (size_t)(common - kCommon) + 1 : sizeof kCommon + 1;
        if (rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

const char* FindWithin(const char* text, const char* sub, int32_t n)
{
    if (text == nullptr || sub == nullptr || n < 1) return nullptr;
    const size_t subLength = strlen(sub);
    const size_t limit = (size_t)n;
    if (subLength == 0) return text;
    if (subLength > limit) return nullptr;
    const char first = sub[0];
    const char last = sub[subLength - 1];
    // Candidates are found by the pattern's rarest character, anchor bytes into it.
    const size_t anchor = RarestCharacter(sub, subLength);
    const char anchorChar = sub[anchor];
    // The text's end is looked for a window at a time, the window doubling from a small one,
    // so that a search costs about what lies before its match, however near that is.
    size_t window = 256;
    const size_t kLargestWindow = 65536;
    size_t known = 0;  // text[0, known) holds no NUL
    size_t next = 0;   // the first position not yet tried as a start
    for (bool ended = false; !ended;) {
        size_t want = limit - known < window ? limit - known : window;
        size_t found = strnlen(text + known, want);
        known += found;
        // A short count means the NUL was met; otherwise the search ends once the limit is
        // reached.
        ended = found < want || known == limit;
        if (window < kLargestWindow) window *= 2;
        if (known < subLength) continue;
        const char* lastStart = text + (known - subLength);
        for (const char* p = text + next; p <= lastStart;) {
            // The count confines hits to starts up to lastStart, so the comparisons below stay
            // inside the known text.
            const void* hit = memchr(p + anchor, anchorChar, (size_t)(lastStart - p) + 1);
            if (hit == nullptr) break;
            p = static_cast<const char*>(hit) - anchor;
            if (p[0] == first && p[subLength - 1] == last && memcmp(p, sub, subLength) == 0)
                return p;
            ++p;
        }
        // Starts up to known - subLength are done. With 256 bytes known and a pattern of 4, the
        // next is 253, so a match across the window's edge is still found.
        next = known - subLength + 1;
    }
    return nullptr;
}

const char* FindTextNoCase(const char* text, const char* pattern, int32_t limit)
{
    if (text == nullptr || pattern == nullptr) return nullptr;
    int32_t patternLength = (int32_t)strlen(pattern);
    if (patternLength == 0 || patternLength - 1 > limit) return nullptr;
    // The scan starts P - 1 characters in: the text must hold them before its NUL.
    if ((int32_t)strnlen(text, (size_t)(patternLength - 1)) < patternLength - 1) return nullptr;
    const char* end = text + limit;
    const char* cursor = text + patternLength - 1;
    char last = pattern[patternLength - 1];
    char upper = UpperAscii(last), lower = LowerAscii(last);
    while (cursor < end) {
        const char* found = FindEither(cursor, end, upper, lower);
        if (found == nullptr) return nullptr;
        int32_t i = patternLength - 2;
        const char* p = found - 1;
        while (i >= 0 && UpperAscii(*p) == UpperAscii(pattern[i])) {
            --i;
            --p;
        }
        if (i < 0) return found - (patternLength - 1);
        cursor = found + 1;
    }
    return nullptr;
}

// An empty find differs by mode: the exact search returns text itself, the other null.
const char* FindMatch(const char* text, const char* find, int32_t limit, int32_t matchCase)
{
    return matchCase != 0 ? FindWithin(text, find, limit) : FindTextNoCase(text, find, limit);
}

ExactSearch::ExactSearch(const char* pattern) : Pattern(pattern), Length(strlen(pattern))
{
    for (size_t& skip : Skip) skip = Length;
    // The last character is left out, since its skip of 0 would stall the search. "abca" gives a
    // 3, b 2, c 1 and all others 4; a repeated character keeps its smallest skip, so no match is
    // jumped over.
    for (size_t i = 0; i + 1 < Length; ++i) Skip[(unsigned char)pattern[i]] = Length - 1 - i;
}

// Length comes from n alone, so a NUL in text does not end the search.
const char* ExactSearch::Find(const char* text, size_t n) const
{
    if (Length == 0 || n < Length) return nullptr;
    const size_t last = Length - 1;
    const char first = Pattern[0];
    const char final = Pattern[last];
    for (size_t at = 0; at + Length <= n;) {
        const char c = text[at + last];
        if (c == final && text[at] == first && memcmp(text + at, Pattern, last) == 0)
            return text + at;
        // Moves the pattern until its nearest earlier c lies under this one, or wholly past it
        // when there is none.
        at += Skip[(unsigned char)c];
    }
    return nullptr;
}
