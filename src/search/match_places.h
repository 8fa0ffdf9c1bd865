// Where each match of a search lies in its text, for listings that show a match by its line:
// the line's number, the excerpt of it that is shown, and the first block that holds the match.
// All matches of a text are placed in one pass.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string_view>
#include <vector>

struct MatchPlace {
    int64_t Line;         // 1 for the text's first line; a line ends at LF
    size_t ExcerptStart;  // the match's line from its first character other than a blank or tab
    size_t ExcerptEnd;    // the first CR or LF from the match on, or the text's end
    int32_t Block;        // the first of the blocks that holds the match (from 1), 0 when none
};

// A block of the text: [Offset, Offset + Length). One with a negative offset or a length below
// 1 holds nothing.
struct TextSpan {
    int64_t Offset;
    int64_t Length;
};

// The places of matches, which are positions in text in increasing order. Costs about the
// text's length plus (blocks + matches) log blocks. May throw std::bad_alloc.
std::vector<MatchPlace> PlaceMatches(std::string_view text, const std::vector<size_t>& matches,
                                     const std::vector<TextSpan>& blocks);
