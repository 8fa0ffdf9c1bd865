// Function and subroutine bodies after the forward prototypes: one walk over the lines finds
// every header and end line; prototypes then take their bodies by signature.
#include "analysis/function_bodies.h"

#include <string.h>

#include <algorithm>
#include <iterator>

#include "core/text_search.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text at p begins with word, ignoring case, followed by a blank.
bool WordThenBlank(const char* p, const char* end, const char* word)
{
    const size_t n = strlen(word);
    return (size_t)(end - p) > n && StartsWithNoCase(p, word, n) && IsBlank(p[n]);
}

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && IsBlank(*p)) ++p;
    return p;
}

enum class BodyKind { None, Function, Subroutine };

// What the line [p, end), its blanks before it skipped, begins: a function's or a subroutine's
// header, with or without an access word, or neither.
BodyKind HeaderKind(const char* p, const char* end)
{
    for (const char* access : {"public", "private", "protected"}) {
        if (WordThenBlank(p, end, access)) {
            p = SkipBlanks(p + strlen(access), end);
            break;
        }
    }
    if (WordThenBlank(p, end, "function")) return BodyKind::Function;
    if (WordThenBlank(p, end, "subroutine")) return BodyKind::Subroutine;
    return BodyKind::None;
}

// Whether the line [p, end), its blanks before it skipped, is the end line of kind.
bool EndsBody(const char* p, const char* end, BodyKind kind)
{
    const char* word = kind == BodyKind::Function ? "end function" : "end subroutine";
    const size_t n = strlen(word);
    return (size_t)(end - p) >= n && memcmp(p, word, n) == 0;
}

// The name and parameter list of a prototype or header line, in lower case and without
// blanks ("of_set(stringas_value)"): the word before the first "(" and what stands up to the
// ")" after it. False when the line has no such list.
bool SignatureOf(const char* line, const char* end, std::string* signature)
{
    const char* open = static_cast<const char*>(memchr(line, '(', (size_t)(end - line)));
    if (open == nullptr) return false;
    const char* close = static_cast<const char*>(memchr(open, ')', (size_t)(end - open)));
    if (close == nullptr) return false;
    const char* nameEnd = open;
    while (nameEnd > line && IsBlank(nameEnd[-1])) --nameEnd;
    const char* name = nameEnd;
    while (name > line && !IsBlank(name[-1])) --name;
    if (name == nameEnd) return false;
    signature->clear();
    for (const char* p = name; p <= close; ++p) {
        if (p == nameEnd) p = open;
        if (!IsBlank(*p)) *signature += LowerAscii(*p);
    }
    return true;
}

}  // namespace

FunctionBodies::FunctionBodies(const char* text, int32_t length, int32_t from)
{
    BodyKind open = BodyKind::None;  // the kind of the body being read
    BodySpan body{0, 0};
    std::string signature;
    bool named = false;
    for (int32_t at = from < 0 ? 0 : from; at < length;) {
        const char* line = text + at;
        const void* cr = memchr(line, '\r', (size_t)(length - at));
        const char* lineEnd = cr ? static_cast<const char*>(cr) : text + length;
        const char* first = SkipBlanks(line, lineEnd);
        // A line is one after a line break: the first of the range counts only at the text's
        // start or right after one.
        const bool startsLine = at == 0 || text[at - 1] == '\n';
        if (startsLine) {
            for (BodyKind kind : {BodyKind::Function, BodyKind::Subroutine}) {
                if (!EndsBody(first, lineEnd, kind) || line < text + 2 || line[-2] != '\r') continue;
                (kind == BodyKind::Function ? FunctionEnds : SubroutineEnds).push_back(at - 2);
                if (open == kind) {
                    body.End = at - 2;
                    if (named) BySignature[signature].push_back(body);
                    open = BodyKind::None;
                }
            }
            if (open == BodyKind::None) {
                open = HeaderKind(first, lineEnd);
                if (open != BodyKind::None) {
                    body.Start = (int32_t)(first - text);
                    named = SignatureOf(first, lineEnd, &signature);
                }
            }
        }
        at = (int32_t)(lineEnd - text) + 1;
        if (at < length && text[at] == '\n') ++at;
    }
}

bool FunctionBodies::TakeMatching(const char* line, size_t n, BodySpan* body)
{
    std::string signature;
    if (!SignatureOf(line, line + n, &signature)) return false;
    auto found = BySignature.find(signature);
    if (found == BySignature.end()) return false;
    size_t& next = NextUntaken[signature];
    if (next >= found->second.size()) return false;
    *body = found->second[next++];
    Taken[body->Start] = body->End;
    return true;
}

int32_t FunctionBodies::EndAfter(int32_t start, bool function) const
{
    const std::vector<int32_t>& ends = function ? FunctionEnds : SubroutineEnds;
    auto end = std::lower_bound(ends.begin(), ends.end(), start);
    return end == ends.end() ? -1 : *end;
}

bool FunctionBodies::TakeIfFree(const BodySpan& span)
{
    auto after = Taken.lower_bound(span.Start);
    if (after != Taken.end() && after->first < span.End) return false;
    if (after != Taken.begin() && std::prev(after)->second > span.Start) return false;
    Taken[span.Start] = span.End;
    return true;
}
