// Edits an analysed object's text by a script of operations decoded from the input: block
// text replaced, inserted into and deleted from, raw span replacements with any arguments,
// replace-all, searches and extent reads. After every step the object must equal a plain
// model of its text and block positions, blocks that only sound edits touched must stay
// inside the text and apart or nested, every block read must fit its exact buffer, and replace-all
// must equal the step-by-step reference.
//
// Input: the object's text, then a NUL and the script (an entry type byte, then operations).
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "analysis_support.h"
#include "core/item_list.h"
#include "core/text_search.h"
#include "edit/source_edit.h"
#include "fuzz_support.h"
#include "object/object_record.h"
#include "search/source_search.h"
#include "step_replace.h"
#include "test_objects.h"

namespace {

const int kMaxSteps = 24;
const int32_t kMessage = 0x7001;
// The most text a replace-all step may make.
const uint64_t kMaxText = 1u << 18;
// Above this many bytes copied the step-by-step reference (a text copy per replacement) is
// skipped.
const uint64_t kReferenceWork = 1u << 23;

// What the object's text and blocks must be: the text with each accepted edit applied, the
// blocks moved by the rule of the edits (a block starting at the edit changes its length,
// later blocks their offset).
struct Model {
    std::string Text;
    std::vector<Span> Spans;
    bool Shifting = false;  // analysed entry type: edits move the blocks
    bool Sound = false;     // the blocks are inside the text, apart or nested (see Apart)
};

// Whether the blocks lie inside the text and each two either apart or one within the other
// (the list is in the order of the scans, not of the text).
bool Apart(const Model& m)
{
    std::vector<Span> spans = m.Spans;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.Offset != b.Offset ? a.Offset < b.Offset : a.Length > b.Length;
    });
    std::vector<uint64_t> open;  // the ends of the blocks that hold the current one
    for (const Span& s : spans) {
        uint64_t end = (uint64_t)s.Offset + s.Length;
        if (end > m.Text.size()) return false;
        while (!open.empty() && open.back() <= s.Offset) open.pop_back();
        if (!open.empty() && end > open.back()) return false;
        open.push_back(end);
    }
    return true;
}

// Whether replacing old bytes at pos keeps the blocks apart or nested. A block that starts
// there changes its length and later ones move, but one that holds pos stays as it is; so the
// edit may replace no more than a prefix of the blocks starting there (all of one span),
// insert into a block that holds no other after pos, or stay clear of every block.
bool KeepsApart(const Model& m, uint32_t pos, uint32_t old, int64_t delta)
{
    if (delta == 0) return true;
    if (!m.Shifting) return delta > 0;
    const Span* starting = nullptr;
    for (const Span& s : m.Spans) {
        uint64_t end = (uint64_t)s.Offset + s.Length;
        if (s.Offset == pos) {
            if (old > s.Length || (starting != nullptr && !(*starting == s))) return false;
            starting = &s;
        } else if (s.Offset < pos && pos < end) {
            if (old > 0) return false;
            for (const Span& t : m.Spans) {
                if (&t != &s && t.Offset >= pos && t.Offset < end) return false;
            }
        } else if (s.Offset > pos && s.Offset < (uint64_t)pos + old) {
            return false;
        }
    }
    return true;
}

// The block that contains pos as the edit code reads positions: -1 for 0, else the first
// whose signed offset and length hold it, 0 for none.
int32_t ModelBlockAt(const Model& m, int64_t pos)
{
    if (pos == 0) return -1;
    for (size_t i = 0; i < m.Spans.size(); ++i) {
        int64_t offset = (int32_t)m.Spans[i].Offset, length = (int32_t)m.Spans[i].Length;
        if (offset <= pos && pos < offset + length) return (int32_t)(i + 1);
    }
    return 0;
}

bool SameChar(char a, char b, bool matchCase)
{
    return matchCase ? a == b : UpperAscii(a) == UpperAscii(b);
}

std::vector<size_t> Occurrences(const std::string& text, const std::string& find, bool matchCase)
{
    std::vector<size_t> at;
    if (find.empty()) return at;
    for (size_t p = 0; p + find.size() <= text.size(); ++p) {
        size_t i = 0;
        while (i < find.size() && SameChar(text[p + i], find[i], matchCase)) ++i;
        if (i == find.size()) at.push_back(p);
    }
    return at;
}

// The reports a search must send: runs of matches per block in text order, then the matches
// outside every block.
std::vector<Report> ExpectedReports(const Model& m, const std::vector<size_t>& matches)
{
    std::vector<Report> reports;
    int32_t runBlock = 0, runCount = 0, outside = 0;
    for (size_t p : matches) {
        int32_t b = ModelBlockAt(m, (int64_t)p);
        if (b == 0) {
            ++outside;
        } else if (runCount > 0 && b == runBlock) {
            ++runCount;
        } else {
            if (runCount > 0) reports.push_back({kMessage, runBlock, runCount});
            runBlock = b;
            runCount = 1;
        }
    }
    if (runCount > 0) reports.push_back({kMessage, runBlock, runCount});
    if (outside > 0) reports.push_back({kMessage, 0, outside});
    return reports;
}

// The object equals the model, and each block reads back through exact buffers.
void CheckObject(ObjectRecord* obj, const Model& m)
{
    FUZZ_CHECK(obj->SourceText != nullptr && obj->SourceSize == (int32_t)m.Text.size());
    FUZZ_CHECK(memcmp(obj->SourceText, m.Text.data(), m.Text.size()) == 0);
    FUZZ_CHECK(obj->SourceText[m.Text.size()] == '\0');
    FUZZ_CHECK(SpansOf(obj) == m.Spans);
    if (m.Sound) FUZZ_CHECK(Apart(m));
    for (size_t i = 0; i < m.Spans.size(); ++i) {
        const int32_t n = (int32_t)(i + 1);
        const Span& s = m.Spans[i];
        if ((uint64_t)s.Offset + s.Length <= m.Text.size()) {
            ExactBuffer text(s.Length + 1, 'x');
            FUZZ_CHECK(CopySourceBlock(obj, n, text.Data(), (int32_t)text.Size()) == 0);
            FUZZ_CHECK(m.Text.compare(s.Offset, s.Length, text.Data()) == 0);
            ExactBuffer tight(s.Length, 'x');
            FUZZ_CHECK(CopySourceBlock(obj, n, tight.Data(), (int32_t)s.Length) == (int32_t)s.Length);
        } else {
            // A block that edits pushed out of the text is refused, or only its length told.
            ExactBuffer one(1, 'x');
            int32_t result = CopySourceBlock(obj, n, one.Data(), 1);
            if (s.Length > (uint32_t)INT32_MAX || s.Length == 0) FUZZ_CHECK(result == -1);
            else FUZZ_CHECK(result == (int32_t)s.Length);
            FUZZ_CHECK(one.Data()[0] == 'x');
        }
        FUZZ_CHECK(BlockAtPosition(obj, (int32_t)s.Offset) == ModelBlockAt(m, (int32_t)s.Offset));
    }
    int32_t size = (int32_t)m.Text.size();
    FUZZ_CHECK(BlockAtPosition(obj, size) == ModelBlockAt(m, size));
}

// A text to search for: often a piece of the text itself, so that there are matches.
std::string PickFind(FuzzedDataProvider& in, const Model& m)
{
    if (in.ConsumeBool() && !m.Text.empty()) {
        size_t at = in.ConsumeIntegralInRange<size_t>(0, m.Text.size() - 1);
        size_t length = in.ConsumeIntegralInRange<size_t>(1, 8);
        std::string piece = m.Text.substr(at, length);
        if (in.ConsumeBool() && !piece.empty()) piece[0] ^= 0x20;  // the other case, maybe
        return piece;
    }
    return in.ConsumeRandomLengthString(8);
}

// A C string in memory of exactly its size.
ExactBuffer CString(const std::string& text)
{
    ExactBuffer buffer(text.size() + 1);
    memcpy(buffer.Data(), text.c_str(), text.size() + 1);
    return buffer;
}

// ReplaceSpan with the model's prediction of whether it is refused and what it does. The
// arguments are taken as the 32-bit values a caller passes.
void Replace(ObjectRecord* obj, Model& m, int64_t wantedPos, int64_t wantedOld,
             const std::string& text, int64_t wantedLength)
{
    const int32_t pos = (int32_t)wantedPos, old = (int32_t)wantedOld;
    const int32_t claimed = (int32_t)wantedLength;
    // The text lies in memory of its size plus a NUL; claimed may pass it.
    ExactBuffer buffer = CString(text);
    const int64_t size = (int64_t)m.Text.size();
    bool accepted = pos >= 0 && old >= 0 && claimed >= 0 && (int64_t)pos + old <= size &&
                    (claimed == 0 || strnlen(buffer.Data(), (size_t)claimed) >= (size_t)claimed);
    const int64_t delta = (int64_t)claimed - old;
    bool keeps = accepted && KeepsApart(m, (uint32_t)pos, (uint32_t)old, delta);
    int32_t result = ReplaceSpan(obj, pos, old, buffer.Data(), claimed);
    FUZZ_CHECK(result == (accepted ? claimed : -1));
    if (!accepted) return;
    m.Text.replace((size_t)pos, (size_t)old, buffer.Data(), (size_t)claimed);
    if (m.Shifting && delta != 0) {
        for (Span& s : m.Spans) {
            if (s.Offset == (uint32_t)pos) s.Length += (uint32_t)delta;
            else if (s.Offset > (uint32_t)pos) s.Offset += (uint32_t)delta;
        }
    }
    m.Sound = m.Sound && keeps;
}

void ReplaceAllStep(ObjectRecord* obj, Model& m, int32_t type, const std::string& find,
                    const std::string& replacement, bool matchCase)
{
    ExactBuffer findText = CString(find), replacementText = CString(replacement);
    const uint64_t matches = Occurrences(m.Text, findText.Data(), matchCase).size();
    const int64_t growth = (int64_t)strlen(replacementText.Data()) - (int64_t)strlen(findText.Data());
    // Replacements that multiply the text step after step would leave every later step to a
    // text of megabytes: such a step is left out.
    if (growth > 0 && m.Text.size() + matches * (uint64_t)growth > kMaxText) return;
    const uint64_t work = matches * m.Text.size();
    ObjectPtr reference = MakeTextObject(m.Text, type, m.Spans);
    // Too slow to compare, or more blocks than the reference's list holds: the result must
    // still be a sound object.
    if (work > kReferenceWork || SpansOf(reference.get()) != m.Spans) {
        ReplaceAllMatches(obj, findText.Data(), replacementText.Data(), matchCase, nullptr, 0);
        m.Text.assign(obj->SourceText, (size_t)obj->SourceSize);
        m.Spans = SpansOf(obj);
        m.Sound = m.Sound && Apart(m);
        return;
    }
    std::vector<Report> reports, expected;
    int32_t replaced, stepped;
    {
        RecordingWindow window;
        replaced = ReplaceAllMatches(obj, findText.Data(), replacementText.Data(), matchCase,
                                     window.Handle(), kMessage);
        reports = window.Reports;
    }
    {
        RecordingWindow window;
        stepped = StepByStepReplace(reference.get(), findText.Data(), replacementText.Data(),
                                    matchCase, window.Handle(), kMessage);
        expected = window.Reports;
    }
    FUZZ_CHECK(replaced == stepped);
    FUZZ_CHECK(TextOf(obj) == TextOf(reference.get()));
    FUZZ_CHECK(SpansOf(obj) == SpansOf(reference.get()));
    FUZZ_CHECK(reports == expected);
    m.Text = TextOf(reference.get());
    m.Spans = SpansOf(reference.get());
    m.Sound = m.Sound && Apart(m);
}

void SearchStep(ObjectRecord* obj, const Model& m, const std::string& find, bool matchCase)
{
    ExactBuffer findText = CString(find);
    std::vector<size_t> matches = Occurrences(m.Text, findText.Data(), matchCase);
    {
        RecordingWindow window;
        int32_t found = SearchObjectSource(obj, findText.Data(), matchCase, window.Handle(), kMessage);
        FUZZ_CHECK(found == (int32_t)matches.size());
        FUZZ_CHECK(window.Reports == ExpectedReports(m, matches));
    }
    {
        RecordingWindow window(true);
        window.CloseAfter = 64;  // the window's closing ends the excerpts, not the count
        int32_t found = SearchEntryText(m.Text.data(), (int32_t)m.Text.size(), findText.Data(),
                                        matchCase, window.Handle(), kMessage);
        FUZZ_CHECK(found == (int32_t)matches.size());
        FUZZ_CHECK(window.Reports.size() == (matches.size() < 64 ? matches.size() : 64));
        for (const std::string& excerpt : window.Texts) {
            FUZZ_CHECK(excerpt.size() < (size_t)kExcerptAreaSize);
            if (excerpt.size() < 64) FUZZ_CHECK(m.Text.find(excerpt) != std::string::npos);
        }
    }
}

void ExtentStep(ObjectRecord* obj, const Model& m, int32_t pos, int32_t count)
{
    const int64_t size = (int64_t)m.Text.size();
    if (count > size + 2) count = (int32_t)(size + 2);
    int32_t room = count >= 0 ? count + 1 : 1;
    ExactBuffer buffer((size_t)room, '#');
    int32_t result = CopySourceExtent(obj, pos, count, buffer.Data(), room);
    int32_t expected = room <= count ? -2 : pos >= size ? -3 : (int64_t)pos + count >= size ? -4
                     : (pos < 0 || count < 0) ? -1 : count;
    FUZZ_CHECK(result == expected);
    if (result >= 0) FUZZ_CHECK(m.Text.compare((size_t)pos, (size_t)count, buffer.Data()) == 0);
}

// An export file's text as a loaded object holds it: without its header and comments lines.
std::string TextAfterHeaderLines(const std::string& text)
{
    size_t start = 0;
    for (const char* prefix : {"$PBExportHeader$", "$PBExportComments$"}) {
        if (text.compare(start, strlen(prefix), prefix) != 0) break;
        size_t end = text.find("\r\n", start);
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return text.substr(start);
}

int32_t TypeOfText(const std::string& text)
{
    size_t dot = text.find('.');
    size_t line = text.find('\r');
    if (text.compare(0, 16, "$PBExportHeader$") != 0 || dot == std::string::npos || dot > line)
        return kEntryWindow;
    int32_t type = EntryTypeOfExtension(text.c_str() + dot + 1);
    return type < 0 ? kEntryWindow : type;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* nul = static_cast<const uint8_t*>(memchr(data, 0, size));
    const size_t textSize = nul ? (size_t)(nul - data) : size;
    std::string text((const char*)data, textSize);  // made the object's below
    FuzzedDataProvider in(nul ? nul + 1 : data + size, nul ? size - textSize - 1 : 0);
    const int32_t types[] = {kEntryWindow, kEntryUserObject, kEntryMenu, kEntryApplication,
                             kEntryDataWindow, kEntryFunction, kEntryStructure};
    int32_t type = in.remaining_bytes() ? types[in.ConsumeIntegralInRange<int>(0, 6)] : TypeOfText(text);
    text = TextAfterHeaderLines(text);

    TextObject obj(type, "w_main", text, {"w_base"}, 5);
    obj.Analyse();
    Model m;
    m.Text = text;
    m.Spans = SpansOf(&obj);
    m.Shifting = IsAnalysedType(type);
    m.Sound = Apart(m);
    CheckObject(&obj, m);

    for (int step = 0; step < kMaxSteps && in.remaining_bytes() > 0; ++step) {
        const int64_t blocks = (int64_t)m.Spans.size();
        const Span block = blocks ? m.Spans[(size_t)in.ConsumeIntegralInRange<int64_t>(0, blocks - 1)]
                                  : Span{0, 0};
        switch (in.ConsumeIntegralInRange<int>(0, 6)) {
        case 0: {  // a block's text replaced
            std::string text = in.ConsumeRandomLengthString(64);
            Replace(&obj, m, block.Offset, block.Length, text, (int64_t)text.size());
            break;
        }
        case 1: {  // an insertion into a block
            int64_t at = block.Offset + in.ConsumeIntegralInRange<int64_t>(0, block.Length);
            std::string text = in.ConsumeRandomLengthString(64);
            Replace(&obj, m, at, 0, text, (int64_t)text.size());
            break;
        }
        case 2: {  // a deletion within a block
            int64_t from = in.ConsumeIntegralInRange<int64_t>(0, block.Length);
            int64_t count = in.ConsumeIntegralInRange<int64_t>(0, block.Length - from);
            Replace(&obj, m, block.Offset + from, count, "", 0);
            break;
        }
        case 3: {  // any span and lengths, near the text or wild
            const int64_t size = (int64_t)m.Text.size();
            int64_t pos = in.ConsumeBool() ? in.ConsumeIntegralInRange<int64_t>(-2, size + 2)
                                           : in.ConsumeIntegral<int32_t>();
            int64_t old = in.ConsumeBool() ? in.ConsumeIntegralInRange<int64_t>(-2, size + 2)
                                           : in.ConsumeIntegral<int32_t>();
            std::string text = in.ConsumeRandomLengthString(64);
            int64_t claimed = in.ConsumeIntegralInRange<int64_t>(-1, (int64_t)text.size() + 1);
            Replace(&obj, m, pos, old, text, claimed);
            break;
        }
        case 4: {
            std::string find = PickFind(in, m);
            std::string replacement = in.ConsumeRandomLengthString(16);
            ReplaceAllStep(&obj, m, type, find, replacement, in.ConsumeBool());
            break;
        }
        case 5:
            SearchStep(&obj, m, PickFind(in, m), in.ConsumeBool());
            break;
        case 6:
            ExtentStep(&obj, m, in.ConsumeIntegral<int32_t>() % ((int32_t)m.Text.size() + 3),
                       in.ConsumeIntegral<int32_t>() % ((int32_t)m.Text.size() + 3));
            break;
        }
        CheckObject(&obj, m);
    }
    return 0;
}
