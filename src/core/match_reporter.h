// The match reports to a caller's window: per run of consecutive matches in one block, then
// the matches outside every block.
//
// Counted matches form runs in text order; a run ends when a match falls in another block.
// Matches in no block (block 0) are counted apart and reported last, in one report. Reports
// are kept until Deliver, so the caller's window never runs while a text is being searched or
// rebuilt; each one goes out with the low 16 bits of the caller's message number, the block
// number as wParam (-1 for a match at position 0) and the count as lParam.
#pragma once

#include <stdint.h>

#include <vector>

// The message number that reports to a caller's window carry: the low 16 bits of the number
// the caller gave; 0 means that no reports are wanted.
inline uint32_t ReportMessage(int32_t message) { return (uint32_t)message & 0xFFFF; }
// Whether a report may go out now: a message number, and a window that exists.
bool ReportWanted(void* window, int32_t message);

class MatchReporter {
public:
    MatchReporter(void* window, int32_t message);

    bool Wanted() const { return ReportWanted(Window, Message); }
    // One more match, in block (0: in none). May throw std::bad_alloc.
    void Count(int32_t block);
    // Sends the runs in order, then the count of matches outside blocks; the window is tested
    // before every report.
    void Deliver();

private:
    struct Run {
        int32_t Block;
        int32_t Matches;
    };

    void Send(int32_t block, int32_t matches) const;

    void* Window;
    int32_t Message;
    std::vector<Run> Runs;  // the last one is still open
    int32_t OutsideCount;
};
