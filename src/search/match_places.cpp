// One pass over a text's matches: line numbers counted on from the previous match, line ends
// and leading blanks looked for once per line, blocks found in one sweep.
#include "search/match_places.h"

#include <string.h>

#include "common/invariant.h"
#include "core/span_sweep.h"

namespace {

size_t CountLineFeeds(const char* from, const char* to)
{
    size_t count = 0;
    for (const char* p = from; p < to;) {
        const void* lf = memchr(p, '\n', (size_t)(to - p));
        if (lf == nullptr) break;
        ++count;
        p = static_cast<const char*>(lf) + 1;
    }
    return count;
}

}  // namespace

std::vector<MatchPlace> PlaceMatches(std::string_view text, const std::vector<size_t>& matches,
                                     const std::vector<TextSpan>& blocks)
{
    std::vector<MatchPlace> places;
    places.reserve(matches.size());
    std::vector<int64_t> starts, ends, positions;
    for (const TextSpan& b : blocks) {
        bool holds = b.Offset >= 0 && b.Length > 0;
        starts.push_back(b.Offset);
        ends.push_back(holds ? b.Offset + b.Length : b.Offset);
    }
    for (size_t at : matches) positions.push_back((int64_t)at);
    const std::vector<int32_t> found = FirstHoldingSpans(starts, ends, positions);

    const size_t size = text.size();
    int64_t line = 1;
    size_t counted = 0;        // the line feeds before this position are counted in line
    size_t lineStart = 0;
    size_t firstNonBlank = 0;  // of the line
    size_t lineBreak = 0;      // the first CR or LF at or after the last match, or size
    bool breakKnown = false;
    for (size_t i = 0; i < matches.size(); ++i) {
        const size_t at = matches[i];
        ZENDRY_INVARIANT(at >= counted && at <= size);
        bool newLine = i == 0;
        if (size_t feeds = CountLineFeeds(text.data() + counted, text.data() + at)) {
            line += (int64_t)feeds;
            lineStart = text.rfind('\n', at - 1) + 1;
            newLine = true;
        }
        if (newLine) {
            firstNonBlank = lineStart;
            while (firstNonBlank < size && (text[firstNonBlank] == ' ' || text[firstNonBlank] == '\t'))
                ++firstNonBlank;
        }
        counted = at;
        if (!breakKnown || lineBreak < at) {
            lineBreak = text.find_first_of("\r\n", at);
            if (lineBreak == std::string_view::npos) lineBreak = size;
            breakKnown = true;
        }
        // The blanks that start the line end at its break at the latest, and the break from the
        // match on comes no earlier.
        places.push_back({line, firstNonBlank, lineBreak, found[i]});
    }
    return places;
}
