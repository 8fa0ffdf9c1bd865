// Throughput of replace-all and of both searches on a large synthetic window export, with
// the straightforward replacement loop for comparison on smaller texts, and the baselines the
// ratios printed at the end compare against: a one-pass replace that moves the block offsets
// by a merge, and memmem counting the matches. On texts made to hold many matches in one
// object (on one line, or a line each), the object search and the placing of every match on
// its line and block, with how they grow with the matches.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <algorithm>

#include <benchmark/benchmark.h>

#include "bench_ratios.h"

#include "edit/source_edit.h"
#include "object/object_record.h"
#include "platform/native_window.h"
#include "search/match_places.h"
#include "search/source_search.h"
#include "step_replace.h"

namespace {

// The message number handed to the replace and search calls; Ignore answers every message alike.
const int32_t kMessage = 0x0400;
// Eight bytes, present twice in each hit line of MakeExport and absent from its plain lines and
// script headers, which is what makes the expected count exact.
const char kFind[] = "ls_total";

// A window export of about size bytes in as many event scripts as blocks, with one line in
// every few holding kFind, matches of them in all; the scripts are the blocks.
struct SyntheticExport {
    std::string Text;
    std::vector<BlockInfo> Blocks;
    // Counted as the lines are written. The benchmarks compare each result with this figure, not
    // with the number asked for.
    int64_t Matches = 0;
};

// Matches come two to a line, so an odd number asked for yields one fewer, and fewer than two
// would leave no hit lines to divide by. The size is met only approximately, since the script
// headers and ends come on top of the lines.
SyntheticExport MakeExport(size_t size, int64_t matches, int blocks)
{
    SyntheticExport e;
    e.Text = "forward\r\nglobal type w_big from window\r\nend type\r\nend forward\r\n\r\n";
    const char* plain = "\tll_row = dw_1.GetRow() + 1 // next row of the list\r\n";
    const char* hit = "\tls_total = ls_total + String(ll_row) + \"; \"\r\n";
    const int64_t hitsPerLine = 2;
    const int64_t hitLines = matches / hitsPerLine;
    const size_t plainLength = strlen(plain), hitLength = strlen(hit);
    // Lines of both kinds in the proportion that gives the size and the matches wanted.
    const double plainLines = ((double)size - (double)hitLines * (double)hitLength) / (double)plainLength;
    // For 5 MB and 100,000 matches there are 50,000 hit lines of 46 bytes, which leaves room for
    // about 55,500 plain lines of 53 bytes: some 1.11 plain lines before each hit.
    const double plainPerHit = plainLines / (double)hitLines;
    const int64_t linesPerBlock = (int64_t)((double)hitLines * (1.0 + plainPerHit) / blocks) + 1;
    // Carries the fraction of a plain line from one hit to the next, and across blocks. At 1.11
    // the first nine hits get one plain line each and the tenth gets two, so the proportion holds
    // over the whole text.
    double owed = 0;
    int64_t hitsLeft = hitLines;
    for (int b = 0; b < blocks; ++b) {
        std::string name = "ue_" + std::to_string(b);
        // Taken before the header is added, while the length is taken after the blank line that
        // follows the end. The blocks thus touch without overlapping, and their offsets rise.
        uint32_t start = (uint32_t)e.Text.size();
        e.Text += "event " + name + ";\r\n";
        for (int64_t line = 0; line < linesPerBlock && hitsLeft > 0; ++line) {
            owed += plainPerHit;
            for (; owed >= 1.0; owed -= 1.0) e.Text += plain;
            e.Text += hit;
            --hitsLeft;
            e.Matches += hitsPerLine;
        }
        e.Text += "end event\r\n\r\n";
        e.Blocks.push_back({kBlockEventOverridden, start, (uint32_t)(e.Text.size() - start), 0,
                            nullptr});
    }
    return e;
}

// Built on the first call and shared from then on. The benchmarks ask for it before their timed
// loops, so its making is not measured.
const SyntheticExport& LargeExport()
{
    static const SyntheticExport e = MakeExport(5u << 20, 100000, 400);
    return e;
}

// The large size is passed on to LargeExport so that the 5 MB text is held only once. The others
// scale the matches: 1,024 KB gets 20,000 and 256 KB gets 5,000. A reference holds until another
// size is added.
const SyntheticExport& ExportOfSize(int64_t kilobytes)
{
    if (kilobytes == 5 * 1024) return LargeExport();
    static std::vector<std::pair<int64_t, SyntheticExport>> made;
    for (auto& m : made)
        if (m.first == kilobytes) return m.second;
    // The same density of matches as the large text.
    made.push_back({kilobytes, MakeExport((size_t)kilobytes << 10, kilobytes * 100000 / 5120, 400)});
    return made.back().second;
}

// Gives the object its own copy of the text and the blocks, so a replacement leaves the shared
// export untouched. The caller ends it with DestroyObject.
ObjectRecord* MakeObject(const SyntheticExport& e)
{
    ObjectRecord* obj = new ObjectRecord();
    obj->EntryType = kEntryWindow;
    obj->BlockBuffer.Grow(65535);
    // The list is created on BlockBuffer, which is why the buffer is grown first.
    obj->Blocks = ItemList::Create(&obj->BlockBuffer);
    for (const BlockInfo& block : e.Blocks) obj->Blocks->AddBlock(block);
    char* memory = static_cast<char*>(malloc(e.Text.size() + 1));
    // The extra byte copies the terminator; SourceSize below leaves it out.
    memcpy(memory, e.Text.c_str(), e.Text.size() + 1);
    obj->SourceMemory = memory;
    obj->SourceText = memory;
    obj->SourceSize = (int32_t)e.Text.size();
    return obj;
}

// Answers without doing anything, so the timed calls carry the cost of sending their reports but
// none for handling them.
intptr_t Ignore(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
// Only its address is used, as the window handle that SetNativeWindow ties to Ignore.
int g_window;

// The signature common to ReplaceAllMatches and StepByStepReplace, which lets RunReplace time
// either under the same conditions.
typedef int32_t (*ReplaceFunction)(ObjectRecord*, const char*, const char*, int32_t, void*,
                                   int32_t);

// Each iteration needs a new object, because a replaced text no longer holds kFind: neither
// "ls_grand_total" nor "ls_tot" contains it. Making and destroying the object happen with the
// clock stopped, so only the replace call is timed.
void RunReplace(benchmark::State& state, ReplaceFunction replace, const char* replacement)
{
    const SyntheticExport& e = ExportOfSize(state.range(0));
    SetNativeWindow(&g_window, Ignore);
    for (auto _ : state) {
        state.PauseTiming();
        ObjectRecord* obj = MakeObject(e);
        state.ResumeTiming();
        int32_t replaced = replace(obj, kFind, replacement, 1, &g_window, kMessage);
        state.PauseTiming();
        // A wrong count marks the run as failed, which keeps its time out of the ratios.
        if (replaced != e.Matches) state.SkipWithError("wrong number of replacements");
        DestroyObject(obj);
        state.ResumeTiming();
    }
    // Unties the window so that nothing stays registered for the next benchmark, which sets its
    // own.
    SetNativeWindow(nullptr, nullptr);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)e.Text.size());
    state.SetItemsProcessed((int64_t)state.iterations() * e.Matches);
    state.counters["matches"] = (double)e.Matches;
}

// Each match grows from 8 to 14 bytes, so the large text gains 600,000 bytes.
void BM_ReplaceAllGrowing(benchmark::State& state)
{
    RunReplace(state, ReplaceAllMatches, "ls_grand_total");
}
// Each match loses 2 bytes, so the large text ends 200,000 bytes shorter.
void BM_ReplaceAllShrinking(benchmark::State& state)
{
    RunReplace(state, ReplaceAllMatches, "ls_tot");
}
void BM_StepByStepGrowing(benchmark::State& state)
{
    RunReplace(state, StepByStepReplace, "ls_grand_total");
}

// The least a replace-all must do: one memmem pass over a text of its own that builds the new
// text in new memory and drops the old one, as the object's text is replaced, then the block
// offsets (sorted once) moved by a merge with the matches.
void BM_OnePassReplace(benchmark::State& state)
{
    const SyntheticExport& e = ExportOfSize(state.range(0));
    const std::string replacement = "ls_grand_total";
    const size_t findLength = strlen(kFind);
    // Signed, since a replacement may be shorter than what it replaces; here it is 14 - 8 = 6.
    const int64_t delta = (int64_t)replacement.size() - (int64_t)findLength;
    // Declared outside the loop so that its capacity survives clear(): after the first iteration,
    // recording the matches allocates nothing.
    std::vector<uint32_t> starts;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint32_t> offsets;
        for (const BlockInfo& b : e.Blocks) offsets.push_back(b.Offset);
        char* text = static_cast<char*>(malloc(e.Text.size() + 1));
        memcpy(text, e.Text.c_str(), e.Text.size() + 1);
        starts.clear();
        state.ResumeTiming();
        const char* end = text + e.Text.size();
        // Resumes after the whole match, so matches never overlap. All starts are collected before
        // anything is written, which gives the exact size for a single allocation.
        for (const char* p = text;;) {
            const void* hit = memmem(p, (size_t)(end - p), kFind, findLength);
            if (hit == nullptr) break;
            starts.push_back((uint32_t)(static_cast<const char*>(hit) - text));
            p = static_cast<const char*>(hit) + findLength;
        }
        const size_t newSize = e.Text.size() + starts.size() * (size_t)delta;
        char* out = static_cast<char*>(malloc(newSize + 2));
        char* write = out;
        const char* read = text;
        for (uint32_t start : starts) {
            // Copies the stretch between the previous match and this one, then the replacement;
            // read then skips the old match. The text after the last match is copied once the loop
            // is done.
            memcpy(write, read, (size_t)(text + start - read));
            write += text + start - read;
            memcpy(write, replacement.data(), replacement.size());
            write += replacement.size();
            read = text + start + findLength;
        }
        memcpy(write, read, (size_t)(end - read));
        out[newSize] = '\0';
        // Inside the timed part on purpose, as dropping the old text belongs to the work. What
        // follows needs only starts, which holds offsets and not pointers into the freed text.
        free(text);
        std::sort(offsets.begin(), offsets.end());
        // The number of matches that start before the current offset. Both lists ascend, so it
        // never goes back and the merge takes one pass over each.
        size_t m = 0;
        for (uint32_t& offset : offsets) {
            while (m < starts.size() && starts[m] < offset) ++m;
            // With matches at 70 and 120 and a delta of 6, offset 100 has one match before it and
            // becomes 106, while 150 has two and becomes 162. A match that starts exactly at an
            // offset does not move it.
            offset = (uint32_t)(offset + (int64_t)m * delta);
        }
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(offsets.data());
        state.PauseTiming();
        if ((int64_t)starts.size() != e.Matches) state.SkipWithError("wrong number of matches");
        free(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)e.Text.size());
}

// Counting the matches with memmem, each search resuming one past the last match's start.
void BM_Memmem(benchmark::State& state)
{
    const SyntheticExport& e = LargeExport();
    const size_t findLength = strlen(kFind);
    for (auto _ : state) {
        int64_t found = 0;
        const char* end = e.Text.data() + e.Text.size();
        // The increment runs only after a hit, since a failed search leaves through the break;
        // found is therefore the number of hits.
        for (const char* p = e.Text.data();; ++found) {
            const void* hit = memmem(p, (size_t)(end - p), kFind, findLength);
            if (hit == nullptr) break;
            // kFind cannot overlap itself, so stepping by one byte finds the same matches as
            // skipping the whole word would.
            p = static_cast<const char*>(hit) + 1;
        }
        if (found != e.Matches) state.SkipWithError("wrong number of matches");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)e.Text.size());
}

// One object serves all iterations: every search must find the full count again, so the text has
// to stay as it is. Making and destroying it stand outside the loop and are not timed.
void BM_SearchObjectSource(benchmark::State& state)
{
    const SyntheticExport& e = LargeExport();
    ObjectRecord* obj = MakeObject(e);
    SetNativeWindow(&g_window, Ignore);
    // 1 matches case and 0 ignores it. The text holds the word in one spelling only, so both must
    // find the same number.
    const int32_t matchCase = (int32_t)state.range(0);
    for (auto _ : state) {
        int32_t found = SearchObjectSource(obj, kFind, matchCase, &g_window, kMessage);
        if (found != e.Matches) state.SkipWithError("wrong number of matches");
    }
    SetNativeWindow(nullptr, nullptr);
    DestroyObject(obj);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)e.Text.size());
    state.SetItemsProcessed((int64_t)state.iterations() * e.Matches);
}

// Searches the export's text directly, by pointer and length, without an object or its blocks.
void BM_SearchEntryTextWithExcerpts(benchmark::State& state)
{
    const SyntheticExport& e = LargeExport();
    SetNativeWindow(&g_window, Ignore);
    const int32_t matchCase = (int32_t)state.range(0);
    for (auto _ : state) {
        int32_t found = SearchEntryText(e.Text.c_str(), (int32_t)e.Text.size(), kFind, matchCase,
                                        &g_window, kMessage);
        if (found != e.Matches) state.SkipWithError("wrong number of matches");
    }
    SetNativeWindow(nullptr, nullptr);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)e.Text.size());
    state.SetItemsProcessed((int64_t)state.iterations() * e.Matches);
}

// A text of matches of kFind, all on one line or each on a line of its own, in blocks of 500
// matches: the shape whose line numbers and blocks the listing once looked for from the text's
// start at every match.
struct CraftedText {
    std::string Text;
    std::vector<TextSpan> Spans;
    std::vector<BlockInfo> Blocks;
    std::vector<size_t> Matches;
};

const CraftedText& Crafted(bool oneLine, int64_t matches)
{
    static std::vector<std::pair<std::pair<bool, int64_t>, CraftedText>> made;
    for (auto& m : made)
        if (m.first == std::make_pair(oneLine, matches)) return m.second;
    CraftedText c;
    const std::string piece = std::string("\t") + kFind + (oneLine ? " + " : "\r\n");
    for (int64_t n = 0; n < matches; ++n) {
        if (n % 500 == 0) {
            uint32_t start = (uint32_t)c.Text.size();
            uint32_t length = (uint32_t)(piece.size() * 500);
            c.Spans.push_back({start, length});
            c.Blocks.push_back({kBlockEventOverridden, start, length, 0, nullptr});
        }
        c.Matches.push_back(c.Text.size() + 1);
        c.Text += piece;
    }
    made.push_back({{oneLine, matches}, std::move(c)});
    return made.back().second;
}

void BM_PlaceMatches(benchmark::State& state)
{
    const CraftedText& c = Crafted(state.range(0) != 0, state.range(1));
    for (auto _ : state) {
        std::vector<MatchPlace> places = PlaceMatches(c.Text, c.Matches, c.Spans);
        if (places.size() != c.Matches.size() || places.back().Block != (int32_t)c.Spans.size())
            state.SkipWithError("wrong places");
        benchmark::DoNotOptimize(places.data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * state.range(1));
}

void BM_SearchCraftedObject(benchmark::State& state)
{
    const CraftedText& c = Crafted(state.range(0) != 0, state.range(1));
    SyntheticExport e;
    e.Text = c.Text;
    e.Blocks = c.Blocks;
    ObjectRecord* obj = MakeObject(e);
    SetNativeWindow(&g_window, Ignore);
    for (auto _ : state) {
        if (SearchObjectSource(obj, kFind, 1, &g_window, kMessage) != state.range(1))
            state.SkipWithError("wrong number of matches");
    }
    SetNativeWindow(nullptr, nullptr);
    DestroyObject(obj);
    state.SetItemsProcessed((int64_t)state.iterations() * state.range(1));
}

}  // namespace

// Sizes in kilobytes; the large text is 5 MB with 100,000 matches.
BENCHMARK(BM_ReplaceAllGrowing)->Arg(256)->Arg(1024)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllShrinking)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepByStepGrowing)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchObjectSource)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEntryTextWithExcerpts)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePassReplace)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memmem)->Unit(benchmark::kMillisecond);
// (one line, matches): 30,000 matches in one object took the listing 18 s.
BENCHMARK(BM_PlaceMatches)
    ->ArgsProduct({{1, 0}, {30000, 120000}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK(BM_SearchCraftedObject)
    ->ArgsProduct({{1, 0}, {30000, 120000}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    RunWith(argc, argv, &reporter);
    reporter.PrintRatio("replace-all / one-pass replace, 5 MB (must be <= 2)",
                        "BM_ReplaceAllGrowing/5120", "BM_OnePassReplace/5120");
    reporter.PrintRatio("object search with reports, match case / memmem (must be <= 1.5)",
                        "BM_SearchObjectSource/1", "BM_Memmem");
    reporter.PrintRatio("entry search with excerpts, match case / memmem (must be <= 1.5)",
                        "BM_SearchEntryTextWithExcerpts/1", "BM_Memmem");
    // Linear is 1: the time grows as the matches do.
    reporter.PrintExponent("placing matches on one line, against matches (must be <= 1.1)",
                           "BM_PlaceMatches/1/30000", 30000, "BM_PlaceMatches/1/120000", 120000);
    reporter.PrintExponent("placing matches a line each, against matches (must be <= 1.1)",
                           "BM_PlaceMatches/0/30000", 30000, "BM_PlaceMatches/0/120000", 120000);
    reporter.PrintExponent("object search on one line, against matches (must be <= 1.1)",
                           "BM_SearchCraftedObject/1/30000", 30000,
                           "BM_SearchCraftedObject/1/120000", 120000);
    reporter.PrintExponent("object search a line each, against matches (must be <= 1.1)",
                           "BM_SearchCraftedObject/0/30000", 30000,
                           "BM_SearchCraftedObject/0/120000", 120000);
    return 0;
}
