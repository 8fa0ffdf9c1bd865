// A console reporter that also keeps each benchmark's time per iteration (the fastest of its
// repetitions), so that a benchmark program can print, after its run, ratios between figures
// measured in that same run.
#pragma once

#include <malloc.h>
#include <math.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Of a benchmark run several times, the fastest run counts: the one least disturbed.
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // Named without the repetitions: BM_X/4/repeats:3 is BM_X/4.
            std::string name = run.benchmark_name();
            const size_t repeats = name.find("/repeats:");
            if (repeats != std::string::npos) name.erase(repeats);
            auto known = Seconds.find(name);
            if (known == Seconds.end() || seconds < known->second) Seconds[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time per iteration of the named benchmark in seconds; 0 when it did not run.
    double Time(const std::string& name) const
    {
        auto found = Seconds.find(name);
        return found == Seconds.end() ? 0 : found->second;
    }

    void PrintRatio(const char* what, const std::string& measured, const std::string& baseline) const
    {
        double a = Time(measured), b = Time(baseline);
        if (a > 0 && b > 0) printf("ratio  %-58s %7.2f  (%s / %s)\n", what, a / b, measured.c_str(), baseline.c_str());
    }

    // The exponent k of time ~ size^k between two runs.
    void PrintExponent(const char* what, const std::string& small, double smallSize,
                       const std::string& large, double largeSize) const
    {
        double a = Time(small), b = Time(large);
        if (a > 0 && b > 0) printf("growth %-58s %7.3f  (%s to %s)\n", what, log(b / a) / log(largeSize / smallSize), small.c_str(), large.c_str());
    }

private:
    std::map<std::string, double> Seconds;
};

// Runs the benchmarks selected on the command line with reporter. Large blocks stay with the
// allocator between iterations, neither mapped anew nor given back, so that what is timed is
// the code and not the kernel clearing fresh pages, whichever benchmark happens to free last.
inline void RunWith(int argc, char** argv, RatioReporter* reporter)
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
}
