// Time of the analysis pass on synthetic windows of growing size, on crafted texts that once
// made it quadratic, and on every source entry of the real libraries; beside each, a one-pass
// line scan of the same text as the baseline, and the growth exponent between 400 and 3,200
// controls.
#include <string.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis_support.h"
#include "bench_ratios.h"
#include "core/item_list.h"
#include "real_library.h"

namespace {

// The baseline: one pass that finds every line and tells its first word from a few keywords,
// about the least any analysis of the text must do.
int64_t ClassifyLines(const std::string& text)
{
    // All but the last carry the blank that ends the word, so "endless" is not taken for "end ";
    // "forward" has none because it can stand alone on its line. Words are matched at the line's
    // first column and in lower case only.
    static const char* const words[] = {"type ", "end ", "on ", "event ", "global ", "forward"};
    int64_t classified = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* line = p;
        const void* lf = memchr(p, '\n', (size_t)(end - p));
        // Moving p past the line before the words are tried makes p - line the line's length with
        // its line feed. A last line without one runs to end, which also ends the loop.
        p = lf ? static_cast<const char*>(lf) + 1 : end;
        for (const char* word : words) {
            size_t n = strlen(word);
            // The length test comes first to keep memcmp inside the text: a last line "en" has 2
            // bytes, so "end " with 4 is never compared against it.
            if ((size_t)(p - line) >= n && memcmp(line, word, n) == 0) {
                ++classified;
                break;
            }
        }
    }
    return classified;
}

// One source to analyse, with the entry type and name that TextObject is given beside it.
struct Text {
    int32_t Type;
    std::string Name;
    std::string Source;
};

void Analyse(benchmark::State& state, const std::vector<Text>& texts, const std::vector<std::string>& ancestors)
{
    int64_t bytes = 0;
    for (const Text& t : texts) bytes += (int64_t)t.Source.size();
    int64_t recorded = 0;
    for (auto _ : state) {
        recorded = 0;
        for (const Text& t : texts) {
            TextObject obj(t.Type, t.Name.c_str(), t.Source, ancestors, 5);
            obj.Analyse();
            benchmark::DoNotOptimize(obj.Blocks->Count);
            recorded += (int64_t)obj.BlockBuffer.Used + (int64_t)obj.DeclBuffer.Used;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * bytes);
    state.counters["text_bytes"] = (double)bytes;
    // What the lists hold per byte of text: a text whose results explode shows here.
    state.counters["recorded_per_text_byte"] = bytes ? (double)recorded / (double)bytes : 0;
}

// Loops and counts bytes as Analyse does, so that the times of the two over the same texts can be
// divided into a ratio.
void Scan(benchmark::State& state, const std::vector<Text>& texts)
{
    int64_t bytes = 0;
    for (const Text& t : texts) bytes += (int64_t)t.Source.size();
    for (auto _ : state) {
        for (const Text& t : texts) benchmark::DoNotOptimize(ClassifyLines(t.Source));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * bytes);
}

// Keeps each size once made, since the library may enter a benchmark function several times while
// it settles the iteration count. The reference holds until another size is added, because
// push_back can move the elements; each benchmark fetches its own on entry.
const std::vector<Text>& Window(int controls)
{
    static std::vector<std::pair<int, std::vector<Text>>> made;
    for (auto& m : made)
        if (m.first == controls) return m.second;
    // Both arguments grow in step: 400 gives 400 and 1,600, and 3,200 gives 3,200 and 12,800, so
    // the growth exponent compares windows of the same proportions.
    made.push_back({controls, {{kEntryWindow, "w_big", SyntheticWindow(controls, controls * 4)}}});
    return made.back().second;
}

// Texts that made two scans quadratic: every ancestor-and-backquote match looked for "end type"
// to the end of the text, and each declarator of a long line restarted its comma search.
const std::vector<Text>& Crafted(int which)
{
    static std::vector<Text> inherited, declarators;
    // One test serves both lists, as they are filled together on the first call whichever is asked
    // for.
    if (inherited.empty()) {
        std::string text = Crlf("forward\nglobal type w_e from e\nend type\nend forward\n\n"
                                "global type w_e from e\nend type\n");
        while (text.size() < (1u << 20)) text += "e`c within\ne`";
        // Each repeat is 13 bytes long and brings two matches of the ancestor with a backquote, so
        // 1 MB holds about 80,000 repeats; the only "end type" lines stand in the head, before all
        // of them.
        inherited.push_back({kEntryWindow, "w_e", text});
        std::string line = "integer a0";
        // The numbers keep the names distinct, and the loop stops at the first name that brings
        // the line to 1 MB.
        for (int i = 1; line.size() < (1u << 20); ++i) line += ", a" + std::to_string(i);
        declarators.push_back(
            {kEntryWindow, "w_d", Crlf("\ntype variables\n" + line + "\nend variables\n")});
    }
    return which == 0 ? inherited : declarators;
}

// Every source entry of the real libraries, or of one of them.
const std::vector<Text>& RealSources(const std::string& only)
{
    // Keyed by the filter, with "" for all libraries. An empty result is kept too, so the
    // libraries are not looked for again on the next call.
    static std::vector<std::pair<std::string, std::vector<Text>>> made;
    for (auto& m : made)
        if (m.first == only) return m.second;
    std::vector<Text> texts;
    for (const std::string& library : RealLibraries()) {
        // The filter matches anywhere in the library's name as RealLibraries gives it, so part of
        // a file name is enough.
        if (!only.empty() && library.find(only) == std::string::npos) continue;
        for (LibrarySource& s : ReadLibrarySources(library)) texts.push_back({s.Type, s.Name, s.Text});
    }
    made.push_back({only, texts});
    return made.back().second;
}

// The example application's export files, each analysed as a file object would be.
const std::vector<Text>& ExampleFiles()
{
    static std::vector<Text> texts;
    if (texts.empty()) {
        const struct {
            const char* Path;
            const char* Name;
            int32_t Type;
        } files[] = {{"sales/sales.sra", "sales", kEntryApplication},
                     {"sales/f_tax.srf", "f_tax", kEntryFunction},
                     {"sales/s_order.srs", "s_order", kEntryStructure},
                     {"salesdat/d_orders.srd", "d_orders", kEntryDataWindow},
                     {"salesui/m_main.srm", "m_main", kEntryMenu},
                     {"salesui/u_button.sru", "u_button", kEntryUserObject},
                     {"salesui/w_base.srw", "w_base", kEntryWindow},
                     {"salesui/w_main.srw", "w_main", kEntryWindow}};
        for (const auto& f : files) texts.push_back({f.Type, f.Name, ExampleText(f.Path)});
    }
    return texts;
}

void BM_AnalyseWindow(benchmark::State& state) { Analyse(state, Window((int)state.range(0)), {"w_base"}); }
void BM_LineScanWindow(benchmark::State& state) { Scan(state, Window((int)state.range(0))); }
// The crafted shapes of analysis_support at a given size in KB, each analysed as a window.
const std::vector<Text>& Shaped(int shape, int kilobytes)
{
    static std::vector<std::pair<std::pair<int, int>, std::vector<Text>>> made;
    for (auto& m : made)
        if (m.first == std::make_pair(shape, kilobytes)) return m.second;
    const std::string text = CraftedText(kCraftedShapes[shape], (size_t)kilobytes << 10);
    made.push_back({{shape, kilobytes}, {{kEntryWindow, "w_c", text}}});
    return made.back().second;
}
const char* const kShapeNames[] = {"restarts", "crossed bodies", "many headers", "many structures",
                                   "missing bodies", "long lines", "lone ends", "same owner",
                                   "owner changes", "overlapping controls"};
const int kShapeCount = (int)(sizeof kShapeNames / sizeof kShapeNames[0]);

void BM_AnalyseShape(benchmark::State& state)
{
    Analyse(state, Shaped((int)state.range(0), (int)state.range(1)), {"w_base"});
}

// The ancestor "e" is the name every repeat of this text begins with; with another one the
// backquote matches would not be those of an ancestor.
void BM_AnalyseCraftedInherited(benchmark::State& state) { Analyse(state, Crafted(0), {"e"}); }
void BM_AnalyseCraftedDeclarators(benchmark::State& state) { Analyse(state, Crafted(1), {}); }
void BM_LineScanCraftedInherited(benchmark::State& state) { Scan(state, Crafted(0)); }

void BM_AnalyseRealLibraries(benchmark::State& state)
{
    // After SkipWithError the loop in Analyse runs no iteration. The run is reported as failed,
    // RatioReporter keeps no time for it, and the ratio that needs it is not printed.
    if (RealSources("").empty()) state.SkipWithError("no real libraries beside the checkout");
    Analyse(state, RealSources(""), {"w_base"});
    state.counters["sources"] = (double)RealSources("").size();
}
void BM_LineScanRealLibraries(benchmark::State& state) { Scan(state, RealSources("")); }
void BM_AnalyseExampleFiles(benchmark::State& state) { Analyse(state, ExampleFiles(), {"w_base"}); }
void BM_LineScanExampleFiles(benchmark::State& state) { Scan(state, ExampleFiles()); }
// The analysis confined to one library, which has its own entry in the cache of RealSources.
void BM_AnalyseLargestLibrary(benchmark::State& state)
{
    if (RealSources("pbexamd1").empty()) state.SkipWithError("no pbexamd1.pbl beside the checkout");
    Analyse(state, RealSources("pbexamd1"), {"w_base"});
    state.counters["sources"] = (double)RealSources("pbexamd1").size();
}

}  // namespace

// The growth exponents compare the fastest of three runs at each size, and each shape's sizes
// run one after another, so that a machine busy with other work disturbs them less.
BENCHMARK(BM_AnalyseWindow)->Arg(50)->Arg(400)->Arg(800)->Arg(1600)->Arg(3200)->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineScanWindow)->Arg(400)->Arg(3200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseShape)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int shape = 0; shape < kShapeCount; ++shape) {
            for (int kilobytes : {256, 512, 1024}) b->Args({shape, kilobytes});
        }
    })
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseCraftedInherited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineScanCraftedInherited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseCraftedDeclarators)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseRealLibraries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineScanRealLibraries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseLargestLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseExampleFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineScanExampleFiles)->Unit(benchmark::kMicrosecond);

// The figures exist only after RunWith returns, so all printing follows it. A run left out by a
// command-line filter counts as time 0, and the lines that need it are omitted. The limit in a
// label is for the reader: the exit code is 0 whatever the figures.
int main(int argc, char** argv)
{
    RatioReporter reporter;
    RunWith(argc, argv, &reporter);
    // Eight times the controls in eight times the time gives log 8 / log 8 = 1, and in 64 times
    // the time gives 2; an exponent of 1.1 allows about 9.8 times.
    reporter.PrintExponent("analysis time against controls (must be <= 1.1)", "BM_AnalyseWindow/400",
                           400, "BM_AnalyseWindow/3200", 3200);
    for (int shape = 0; shape < kShapeCount; ++shape) {
        const std::string name = "BM_AnalyseShape/" + std::to_string(shape);
        // The joined string is a temporary that lives until the call has returned, so its c_str is
        // valid throughout the printing.
        reporter.PrintExponent(("analysis time against size, " + std::string(kShapeNames[shape])).c_str(),
                               name + "/256", 256, name + "/1024", 1024);
    }
    reporter.PrintRatio("analysis / line scan, 400 controls", "BM_AnalyseWindow/400",
                        "BM_LineScanWindow/400");
    reporter.PrintRatio("analysis / line scan, 3,200 controls", "BM_AnalyseWindow/3200",
                        "BM_LineScanWindow/3200");
    reporter.PrintRatio("analysis / line scan, crafted inherited controls",
                        "BM_AnalyseCraftedInherited", "BM_LineScanCraftedInherited");
    reporter.PrintRatio("analysis / line scan, every real source entry", "BM_AnalyseRealLibraries",
                        "BM_LineScanRealLibraries");
    reporter.PrintRatio("analysis / line scan, the example export files", "BM_AnalyseExampleFiles",
                        "BM_LineScanExampleFiles");
    return 0;
}
