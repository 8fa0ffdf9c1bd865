// How entry names compare: the one rule by which our ORCA orders and finds a library's entries
// and the command-line tool orders and matches what it lists. Portable and header only.
#pragma once

#include <string_view>

// Below 0, 0 or above 0 as a comes before, with or after b: the letters A to Z without regard
// to case, every other byte by its code, a name before the longer names it begins.
inline int CompareEntryNames(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = (unsigned char)lower(a[i]);
        unsigned char y = (unsigned char)lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
