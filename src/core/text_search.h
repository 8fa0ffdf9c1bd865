// The small text searches shared by the analysis, block editing and search. They only read,
// never past the text's terminating NUL. Case-insensitive comparison upper-cases both
// characters with the standard conversion, which affects the letters a to z only.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The smallest position i from 1 to limit + 1 with text[i] in set; 0 when none, when the set
// is empty or limit is negative. Position 0 is never examined.
int32_t FindAnyOf(const char* text, const char* set, int32_t limit);

// The first of the first limit characters equal to ch ignoring case; null when none.
const char* FindCharNoCase(const char* text, char ch, int32_t limit);

// The first exact occurrence of sub lying wholly within the first n characters; null when
// n < 1 or none.
const char* FindWithin(const char* text, const char* sub, int32_t n);

// The leftmost occurrence of pattern, ignoring case, lying wholly within the first limit bytes
// and before any NUL; null when none or the pattern is empty.
const char* FindTextNoCase(const char* text, const char* pattern, int32_t limit);

// The next occurrence of find lying wholly within the first limit bytes of text: exact when
// matchCase is non-zero, ignoring the case of a to z otherwise; null when there is none.
const char* FindMatch(const char* text, const char* find, int32_t limit, int32_t matchCase);

// The position in sub[0, n) of the character least likely to occur in export text, by a
// fixed ranking of the common ones: the character a search looks for first.
size_t RarestCharacter(const char* sub, size_t n);

// Repeated exact searches for one pattern, with a skip table (Horspool's) built once: for the
// loops that look for every occurrence in a long text.
class ExactSearch {
public:
    // pattern must stay valid and be non-empty.
    explicit ExactSearch(const char* pattern);
    // The first occurrence lying wholly within text[0, n), which holds no NUL; null when none.
    const char* Find(const char* text, size_t n) const;

private:
    const char* Pattern;
    size_t Length;
    size_t Skip[256];
};

// The length of a keyword written as a string literal, without its NUL.
template <size_t N>
constexpr int32_t LiteralLength(const char (&)[N])
{
    return (int32_t)(N - 1);
}

// Upper-cases a to z only, independent of the locale.
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// Lower-cases A to Z only, independent of the locale.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Whether text begins with word[0, n), ignoring the case of a to z. Stops at the first
// character that differs, so a NUL of text ends the reading wherever word[0, n) has none.
inline bool StartsWithNoCase(const char* text, const char* word, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (UpperAscii(text[i]) != UpperAscii(word[i])) return false;
    }
    return true;
}
