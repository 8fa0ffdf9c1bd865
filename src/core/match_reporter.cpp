// Collecting match runs and sending them to the caller's window.
#include "core/match_reporter.h"

#include "platform/core_services.h"

bool ReportWanted(void* window, int32_t message)
{
    return ReportMessage(message) != 0 && WindowExists(window);
}

MatchReporter::MatchReporter(void* window, int32_t message)
    : Window(window), Message(message), OutsideCount(0)
{
}

// Blocks 2, 2, 0, 2, 3 give the runs 2 (three matches) and 3 (one), with one outside: a match in
// no block does not end the open run.
void MatchReporter::Count(int32_t block)
{
    if (block == 0) {
        ++OutsideCount;
    } else if (!Runs.empty() && Runs.back().Block == block) {
        ++Runs.back().Matches;
    } else {
        Runs.push_back({block, 1});
    }
}

void MatchReporter::Deliver()
{
    for (const Run& run : Runs) Send(run.Block, run.Matches);
    if (OutsideCount > 0) Send(0, OutsideCount);
    Runs.clear();
    OutsideCount = 0;
}

void MatchReporter::Send(int32_t block, int32_t matches) const
{
    if (!Wanted()) return;
    // Going through intptr_t extends the sign, so block -1 arrives as -1 at full pointer width.
    SendToWindow(Window, ReportMessage(Message), (uintptr_t)(intptr_t)block, (intptr_t)matches);
}
