// The first span that holds each of many positions, found in one sweep: for the searches and
// edits that locate every match of a text among its blocks.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// The matches i in [First, Last) are held by span Number (numbered from 1 in list order).
struct SpanWindow {
    size_t First;
    size_t Last;
    int32_t Number;
};

// Adds the window of span number, unless it holds no match.
void AddSpanWindow(std::vector<SpanWindow>* windows, size_t first, size_t last, int32_t number);

// For each of count matches the smallest Number among the windows that hold it, or 0. Sorts
// the windows; costs about (windows + count) log windows. May throw std::bad_alloc.
std::vector<int32_t> SmallestHoldingSpans(std::vector<SpanWindow>& windows, size_t count);

// For each of positions, which must not decrease, the number of the first of the spans
// [starts[b], ends[b]) that holds it, or 0; a span whose end is not past its start holds
// nothing. May throw std::bad_alloc.
std::vector<int32_t> FirstHoldingSpans(const std::vector<int64_t>& starts,
                                       const std::vector<int64_t>& ends,
                                       const std::vector<int64_t>& positions);
