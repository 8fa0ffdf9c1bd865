// The match loop shared by both searches, the per-block report and the excerpts.
#include "search/source_search.h"

#include <string.h>

#include <new>
#include <vector>

#include "core/block_spans.h"
#include "core/match_reporter.h"
#include "core/text_search.h"
#include "object/object_record.h"
#include "platform/core_services.h"

namespace {

const int64_t kExcerptLead = 32;     // characters shown before a match at most
const int64_t kLastLineReach = 128;  // characters shown after a match on a last line

// The excerpt area, reused for every excerpt: valid while its message is handled.
char g_excerpt[kExcerptAreaSize];

// Calls visit(match, cursor) for every occurrence of find in the first length bytes of text,
// each search resuming one character past the previous match's start; cursor is where the
// search that found the match began. Returns the number of matches.
template <typename Visit>
int32_t ForEachMatch(const char* text, int64_t length, const char* find, int32_t matchCase,
                     Visit visit)
{
    int32_t matches = 0;
    if (matchCase != 0) {
        // Every search stops at the text's NUL: the part before it is measured once, and the
        // pattern's skip table built once.
        const ExactSearch search(find);
        const char* end = text + strnlen(text, (size_t)(length > 0 ? length : 0));
        for (const char* cursor = text; cursor < end;) {
            const char* match = search.Find(cursor, (size_t)(end - cursor));
            if (match == nullptr) break;
            visit(match, cursor);
            ++matches;
            cursor = match + 1;
        }
        return matches;
    }
    const char* cursor = text;
    for (int64_t limit = length; limit > 0;) {
        const char* match = FindMatch(cursor, find, (int32_t)limit, matchCase);
        if (match == nullptr) break;
        visit(match, cursor);
        ++matches;
        cursor = match + 1;
        limit = length - (match - text) - 1;
    }
    return matches;
}

// Builds the excerpts of one text's matches, which come in text order. The next line break
// after a match is remembered, so that a text with long lines (or none) is scanned for line
// breaks only once.
class ExcerptBuilder {
public:
    ExcerptBuilder(const char* text, int64_t length)
        : End(text + length), SearchEnd(text + strnlen(text, (size_t)length)), LineBreak(nullptr),
          Searched(false)
    {
    }

    // The excerpt of match, found by the search that began at cursor, in g_excerpt.
    const char* Build(const char* match, const char* cursor)
    {
        const char* first = (match - cursor > kExcerptLead) ? match - kExcerptLead : cursor;
        const char* last = LineEnd(match);
        int64_t size = last - first;
        if (size > kExcerptAreaSize - 1) size = kExcerptAreaSize - 1;
        memcpy(g_excerpt, first, (size_t)size);
        g_excerpt[size] = '\0';
        return g_excerpt;
    }

private:
    // Where the match's line part ends: at the next CR LF from the match on, or, when none
    // follows, 128 characters past the match but not past the text.
    const char* LineEnd(const char* match)
    {
        if (!Searched || (LineBreak != nullptr && LineBreak < match)) {
            LineBreak = NextLineBreak(match);
            Searched = true;
        }
        if (LineBreak != nullptr) return LineBreak;
        return (End - match > kLastLineReach) ? match + kLastLineReach : End;
    }

    // The first CR LF from p on that ends before the text's NUL; null when none.
    const char* NextLineBreak(const char* p) const
    {
        while (p + 1 < SearchEnd) {
            const void* cr = memchr(p, '\r', (size_t)(SearchEnd - 1 - p));
            if (cr == nullptr) return nullptr;
            p = static_cast<const char*>(cr);
            if (p[1] == '\n') return p;
            ++p;
        }
        return nullptr;
    }

    const char* End;
    const char* SearchEnd;  // the text's NUL, or End when that comes first
    const char* LineBreak;  // the first CR LF at or after the last match looked at; null: none
    bool Searched;          // whether LineBreak was looked for yet
};

}  // namespace

int32_t SearchObjectSource(ObjectRecord* obj, const char* find, int32_t matchCase, void* window,
                           int32_t message)
{
    // An unloaded text is not loaded for a search.
    const char* text = obj->SourceText;
    if (text == nullptr || find == nullptr || find[0] == '\0') return 0;
    try {
        MatchReporter reporter(window, message);
        BlockSpans spans;
        const bool reporting = reporter.Wanted();
        if (reporting && !spans.Load(obj->Blocks)) return 0;
        std::vector<int64_t> positions;
        int32_t matches = ForEachMatch(text, obj->SourceSize, find, matchCase,
                                       [&](const char* match, const char*) {
                                           if (reporting) positions.push_back(match - text);
                                       });
        // The matches come in text order: their blocks are found in one sweep.
        if (reporting) {
            for (int32_t block : spans.FindEach(positions)) reporter.Count(block);
        }
        reporter.Deliver();
        return matches;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int32_t SearchEntryText(const char* text, int32_t length, const char* find, int32_t matchCase,
                        void* window, int32_t message)
{
    if (text == nullptr || length < 0 || find == nullptr || find[0] == '\0') return 0;
    ExcerptBuilder excerpts(text, length);
    return ForEachMatch(text, length, find, matchCase, [&](const char* match, const char* cursor) {
        if (!ReportWanted(window, message)) return;
        SendToWindow(window, ReportMessage(message), 0, (intptr_t)excerpts.Build(match, cursor));
    });
}
