// Time of the analysis pass on the example window and on large synthetic windows: many
// controls with their scripts, functions, and a long commented instance-variables section.
#include <string>

#include <benchmark/benchmark.h>

#include "analysis_support.h"

namespace {

// A window with the given number of controls, each with two scripts, and as many functions;
// its instance variables take lines lines, each with a comment and two declarators.
std::string SyntheticWindow(int controls, int lines)
{
    std::string forward = "forward\nglobal type w_big from w_base\nend type\n";
    std::string prototypes = "forward prototypes\n";
    std::string bodies, definitions;
    for (int i = 0; i < controls; ++i) {
        std::string c = "cb_" + std::to_string(i);
        forward += "type " + c + " from commandbutton within w_big\nend type\n";
        prototypes += "public function integer of_" + std::to_string(i) + " (integer ai_x)\n";
        bodies += "public function integer of_" + std::to_string(i) +
                  " (integer ai_x);return ai_x\nend function\n\n";
        definitions += "type " + c + " from commandbutton within w_big\ninteger x = 10\n"
                       "string text = \"" + c + "\"\nend type\n\n"
                       "on clicked;call w_base`" + c + "::clicked;beep(1)\nend on\n\n"
                       "event getfocus;this.text = \"x\"\nend event\n\n";
    }
    std::string variables = "type variables\n";
    for (int i = 0; i < lines; ++i) {
        variables += "integer ii_a" + std::to_string(i) + " = 0, ii_b" + std::to_string(i) +
                     " // a counter\n";
    }
    return Crlf(forward + "end forward\n\nglobal type w_big from w_base\ninteger width = 1\n"
                "end type\n\n" + variables + "end variables\n\n" + prototypes +
                "end prototypes\n\n" + bodies + "on open;call w_base::open;beep(0)\nend on\n\n" +
                definitions);
}

void AnalyseWindow(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        TextObject obj(kEntryWindow, "w_big", text, {"w_base"}, 5);
        obj.Analyse();
        benchmark::DoNotOptimize(obj.Blocks->Count);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
    state.counters["text_bytes"] = (double)text.size();
}

void BM_SmallWindow(benchmark::State& state) { AnalyseWindow(state, SyntheticWindow(3, 10)); }

void BM_LargeWindow(benchmark::State& state)
{
    AnalyseWindow(state, SyntheticWindow((int)state.range(0), (int)state.range(0) * 4));
}

}  // namespace

BENCHMARK(BM_SmallWindow);
BENCHMARK(BM_LargeWindow)->Arg(50)->Arg(200)->Arg(400);
BENCHMARK_MAIN();
