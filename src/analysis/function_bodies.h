// The bodies of an object's functions and subroutines, as its export text holds them after the
// forward prototypes, and the matching of a prototype to its own body.
//
// A body begins at a header line ("public function integer of_set (string as_value);...", the
// access word optional and any of public, private, protected) and ends before the line break
// of its own end line ("end function" or "end subroutine", blanks before it or not). A
// prototype names its body by its name and parameter list, compared ignoring case and blanks,
// so overloads, a body written in other case and one under another access word each find
// their own. Every body is given to one prototype at most: no two function blocks share text.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// A body's stretch [Start, End) of the text (named apart from search's TextSpan, which is
// linked into the same programs).
struct BodySpan {
    int32_t Start;
    int32_t End;
};

class FunctionBodies {
public:
    // Reads the lines of text[from, length); length is the text's length, text[length] readable.
    // Throws std::bad_alloc when memory runs out.
    FunctionBodies(const char* text, int32_t length, int32_t from);

    // The first body not yet given away whose name and parameter list are those of the
    // prototype line [line, line + n), which it then holds; false when there is none.
    bool TakeMatching(const char* line, size_t n, BodySpan* body);

    // The end of a body that begins at start: the line break before the first end line of a
    // function (or of a subroutine) after it; -1 when there is none.
    int32_t EndAfter(int32_t start, bool function) const;

    // Gives span away when it shares no text with a body given away before; false otherwise.
    bool TakeIfFree(const BodySpan& span);

private:
    std::unordered_map<std::string, std::vector<BodySpan>> BySignature;
    std::unordered_map<std::string, size_t> NextUntaken;  // per signature, into BySignature
    std::vector<int32_t> FunctionEnds, SubroutineEnds;    // ascending
    std::map<int32_t, int32_t> Taken;                     // start to end of each body given away
};
