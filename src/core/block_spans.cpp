// The working copy of block positions: loading, storing, shifting and the containing block.
#include "core/block_spans.h"

#include <stddef.h>

#include <algorithm>
#include <new>

#include "common/invariant.h"
#include "core/span_sweep.h"

bool BlockSpans::Load(const ItemList* blocks)
{
    Offsets.clear();
    Lengths.clear();
    if (blocks == nullptr || blocks->Count <= 0) return true;
    try {
        Offsets.resize((size_t)blocks->Count);
        Lengths.resize((size_t)blocks->Count);
    } catch (const std::bad_alloc&) {
        Offsets.clear();
        Lengths.clear();
        return false;
    }
    blocks->ReadBlockSpans(Offsets.data(), Lengths.data());
    return true;
}

void BlockSpans::Store(ItemList* blocks) const
{
    ZENDRY_INVARIANT(Offsets.size() == Lengths.size());
    if (blocks == nullptr || (size_t)blocks->Count != Offsets.size() || Offsets.empty()) return;
    blocks->WriteBlockSpans(Offsets.data(), Lengths.data());
}

void BlockSpans::Shift(uint32_t pos, int32_t delta)
{
    ZENDRY_INVARIANT(Offsets.size() == Lengths.size());
    for (size_t i = 0; i < Offsets.size(); ++i) ShiftBlockSpan(&Offsets[i], &Lengths[i], pos, delta);
}

int32_t BlockSpans::Find(int64_t pos) const
{
    ZENDRY_INVARIANT(Offsets.size() == Lengths.size());
    if (pos == 0) return -1;
    // Edits that swallow a block's start can leave an offset or length below zero; read as
    // signed, such a block still ends where its text ends and a negative length holds nothing.
    for (size_t i = 0; i < Offsets.size(); ++i) {
        int64_t offset = (int32_t)Offsets[i];
        int64_t length = (int32_t)Lengths[i];
        if (offset <= pos && pos < offset + length) return (int32_t)(i + 1);
    }
    return 0;
}

namespace {

// The first i below count for which below(i) is false; below must be true up to some i, false
// from there on.
template <typename Below>
size_t FirstIndex(size_t count, Below below)
{
    size_t low = 0, high = count;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (below(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void AddWindow(std::vector<SpanWindow>* windows, size_t first, size_t last, size_t index)
{
    AddSpanWindow(windows, first, last, (int32_t)(index + 1));
}

// Find's reading of a span: signed, so that one pushed below zero by an edit still ends where
// its text ends.
bool Holds(uint32_t offset, uint32_t length, int64_t pos)
{
    int64_t start = (int32_t)offset;
    return start <= pos && pos < start + (int32_t)length;
}

}  // namespace

std::vector<int32_t> BlockSpans::FindEach(const std::vector<int64_t>& positions) const
{
    ZENDRY_INVARIANT(Offsets.size() == Lengths.size());
    std::vector<int64_t> starts(Offsets.size()), ends(Offsets.size());
    for (size_t b = 0; b < Offsets.size(); ++b) {
        starts[b] = (int32_t)Offsets[b];
        ends[b] = starts[b] + (int32_t)Lengths[b];
    }
    std::vector<int32_t> found = FirstHoldingSpans(starts, ends, positions);
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] == 0) found[i] = -1;
    }
    return found;
}

std::vector<int32_t> BlockSpans::ShiftForReplacements(const std::vector<uint32_t>& starts,
                                                     int64_t delta, bool located)
{
    ZENDRY_INVARIANT(Offsets.size() == Lengths.size());
    ZENDRY_INVARIANT(std::is_sorted(starts.begin(), starts.end()));
    const size_t count = starts.size();
    // Match i lies at starts[i] + i * delta once the matches before it are replaced; both rise.
    auto before = [&](size_t i) { return (int64_t)starts[i]; };
    auto position = [&](size_t i) { return (int64_t)starts[i] + (int64_t)i * delta; };
    auto firstBefore = [&](int64_t v) {
        return FirstIndex(count, [&](size_t i) { return before(i) < v; });
    };
    auto firstPosition = [&](int64_t v) {
        return FirstIndex(count, [&](size_t i) { return position(i) < v; });
    };
    std::vector<SpanWindow> windows;

    for (size_t b = 0; b < Offsets.size(); ++b) {
        const int64_t offset = Offsets[b];
        const uint32_t length = Lengths[b];
        // A span moves with every match before it and stops at the first match at or after
        // it (k); one that starts at that match changes its length instead, and again for
        // each later match at the same position (e in all).
        const size_t k = firstBefore(offset);
        const int64_t stopped = offset + (int64_t)k * delta;
        size_t e = 0;
        if (k < count && before(k) == offset) e = firstPosition(position(k) + 1) - k;
        // Offsets that leave 0 .. INT32_MAX on the way (or lengths below zero that change
        // more than once) compare otherwise as unsigned: such a span is followed match by match.
        const bool plain = offset <= INT32_MAX && stopped >= 0 && stopped <= INT32_MAX &&
                           (e < 2 || (int32_t)length >= 0);
        if (!plain) {
            uint32_t o = Offsets[b], l = Lengths[b];
            size_t first = 0;
            bool holding = false;
            for (size_t i = 0; i < count; ++i) {
                ShiftBlockSpan(&o, &l, (uint32_t)position(i), (int32_t)delta);
                bool holds = located && Holds(o, l, position(i));
                if (holds && !holding) first = i;
                if (!holds && holding) AddWindow(&windows, first, i, b);
                holding = holds;
            }
            if (holding) AddWindow(&windows, first, count, b);
            Offsets[b] = o;
            Lengths[b] = l;
            continue;
        }
        if (located) {
            const int64_t signedLength = (int32_t)length;
            // While it moves: it holds match i when starts[i] lies in [offset + delta,
            // offset + delta + length).
            if (signedLength > 0) {
                size_t first = firstBefore(offset + delta);
                size_t last = firstBefore(offset + delta + signedLength);
                AddWindow(&windows, first, std::min(last, k), b);
            }
            // At its stop, the matches at its very start while its length changes.
            if (e == 1) {
                if ((int32_t)(uint32_t)(length + (uint32_t)delta) > 0) AddWindow(&windows, k, k + 1, b);
            } else if (e > 1 && signedLength > 0) {
                // delta < 0 here: after c changes the length is length + c * delta.
                size_t holding = (size_t)((signedLength - 1) / -delta);
                AddWindow(&windows, k, k + std::min(e, holding), b);
            }
            // After it: a span that stays.
            if (k < count) {
                const int64_t finalLength = (int32_t)(uint32_t)(length + (uint32_t)((int64_t)e * delta));
                if (finalLength > 0) {
                    size_t first = std::max(k + e, firstPosition(stopped));
                    AddWindow(&windows, first, firstPosition(stopped + finalLength), b);
                }
            }
        }
        Offsets[b] = (uint32_t)stopped;
        if (k < count) Lengths[b] = (uint32_t)(length + (uint32_t)((int64_t)e * delta));
    }
    if (!located) return {};
    std::vector<int32_t> found = SmallestHoldingSpans(windows, count);
    for (size_t i = 0; i < count && position(i) == 0; ++i) found[i] = -1;
    return found;
}
