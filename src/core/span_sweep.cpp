// The sweep over match windows, smallest span number on top.
#include "core/span_sweep.h"

#include <algorithm>
#include <queue>

#include "common/invariant.h"

namespace {

size_t FirstAtLeast(const std::vector<int64_t>& values, int64_t v)
{
    return (size_t)(std::lower_bound(values.begin(), values.end(), v) - values.begin());
}

}  // namespace

void AddSpanWindow(std::vector<SpanWindow>* windows, size_t first, size_t last, int32_t number)
{
    if (first < last) windows->push_back({first, last, number});
}

std::vector<int32_t> SmallestHoldingSpans(std::vector<SpanWindow>& windows, size_t count)
{
    std::sort(windows.begin(), windows.end(),
              [](const SpanWindow& a, const SpanWindow& b) { return a.First < b.First; });
    // The windows open at the current match, smallest number on top; closed ones are dropped
    // when they come to the top.
    auto later = [](const SpanWindow& a, const SpanWindow& b) { return a.Number > b.Number; };
    std::priority_queue<SpanWindow, std::vector<SpanWindow>, decltype(later)> open(later);
    std::vector<int32_t> found(count, 0);
    size_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        for (; next < windows.size() && windows[next].First <= i; ++next) open.push(windows[next]);
        while (!open.empty() && open.top().Last <= i) open.pop();
        if (!open.empty()) found[i] = open.top().Number;
    }
    return found;
}

std::vector<int32_t> FirstHoldingSpans(const std::vector<int64_t>& starts,
                                       const std::vector<int64_t>& ends,
                                       const std::vector<int64_t>& positions)
{
    ZENDRY_INVARIANT(starts.size() == ends.size());
    ZENDRY_INVARIANT(std::is_sorted(positions.begin(), positions.end()));
    std::vector<SpanWindow> windows;
    for (size_t b = 0; b < starts.size(); ++b) {
        AddSpanWindow(&windows, FirstAtLeast(positions, starts[b]),
                      FirstAtLeast(positions, ends[b]), (int32_t)(b + 1));
    }
    return SmallestHoldingSpans(windows, positions.size());
}
