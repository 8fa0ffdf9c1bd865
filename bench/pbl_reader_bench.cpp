// Listing and exporting every object of a real library (pbexamd1.pbl) with the stand-in's
// portable reader: the ORCA calls themselves live in a Windows DLL, out of a native
// benchmark's reach. "Cached" exports read the directory once, as a session does while the
// file is unchanged; "uncached" ones read the whole file again for every export.
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "library_file.h"
#include "standin_errors.h"

namespace {

std::string LibraryBytes()
{
    const char* shared = getenv("ZENDRY_SHARED_DIR");
    std::string dir = shared && *shared ? std::string(shared)
                                        : std::string(ZENDRY_SOURCE_DIR) + "/../shared";
    std::ifstream in(dir + "/realpbl/pbexamd1.pbl", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

const std::string& Bytes()
{
    static const std::string bytes = LibraryBytes();
    return bytes;
}

bool Ready(benchmark::State& state)
{
    if (Bytes().empty()) state.SkipWithError("pbexamd1.pbl not found beside the checkout");
    return !Bytes().empty();
}

void ListLibrary(benchmark::State& state)
{
    if (!Ready(state)) return;
    size_t objects = 0;
    for (auto _ : state) {
        LibraryFile library;
        if (ParseLibrary(Bytes(), 5, &library, nullptr) != kStandinOk) state.SkipWithError("unreadable");
        objects = library.Entries.size();
        benchmark::DoNotOptimize(library.Entries.data());
    }
    state.counters["objects"] = (double)objects;
    state.SetBytesProcessed((int64_t)(state.iterations() * Bytes().size()));
}

void ExportEveryObjectCached(benchmark::State& state)
{
    if (!Ready(state)) return;
    for (auto _ : state) {
        LibraryFile library;
        ParseLibrary(Bytes(), 5, &library, nullptr);
        for (const LibraryEntry& e : library.Entries) {
            const LibraryEntry* found = library.Find(e.Name, e.Type);
            std::string text = found->Source;
            benchmark::DoNotOptimize(text.data());
        }
    }
}

void ExportEveryObjectUncached(benchmark::State& state)
{
    if (!Ready(state)) return;
    LibraryFile listed;
    ParseLibrary(Bytes(), 5, &listed, nullptr);
    for (auto _ : state) {
        for (const LibraryEntry& e : listed.Entries) {
            LibraryFile library;
            ParseLibrary(Bytes(), 5, &library, nullptr);
            std::string text = library.Find(e.Name, e.Type)->Source;
            benchmark::DoNotOptimize(text.data());
        }
    }
}

void RewriteLibrary(benchmark::State& state)
{
    if (!Ready(state)) return;
    LibraryFile library;
    ParseLibrary(Bytes(), 5, &library, nullptr);
    for (auto _ : state) {
        std::string out = SerializeLibrary(library);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(ListLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportEveryObjectCached)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportEveryObjectUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(RewriteLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
