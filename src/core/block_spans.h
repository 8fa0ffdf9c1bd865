// A working copy of the positions of an object's script blocks, for operations that adjust or
// look them up many times in one call.
//
// Offsets[i] and Lengths[i] are those of block i + 1 of the list they were loaded from, in
// list order; nothing reaches the list until Store.
#pragma once

#include <stdint.h>

#include <vector>

#include "core/item_list.h"

struct BlockSpans {
    std::vector<uint32_t> Offsets;
    std::vector<uint32_t> Lengths;

    // Copies the entries of blocks (a missing list is an empty one); false when memory is
    // lacking, leaving the copy empty.
    bool Load(const ItemList* blocks);
    // Writes the copy back into the list it was loaded from.
    void Store(ItemList* blocks) const;
    // The adjustment of ShiftBlocks after delta bytes were inserted or removed at pos.
    void Shift(uint32_t pos, int32_t delta);
    // The number of the block that contains position pos: -1 for position 0, else the first
    // block in list order with offset <= pos < offset + length, 0 when none does.
    int32_t Find(int64_t pos) const;

    // Find for each of positions, which must not decrease, in one sweep over the blocks.
    // May throw std::bad_alloc.
    std::vector<int32_t> FindEach(const std::vector<int64_t>& positions) const;
    // Replacing the matches at starts (in the text before any replacement, in order) one after
    // the other, each delta bytes longer than its match: the spans end as Shift at each
    // replacement's position would leave them, and the result gives, when located, for each
    // replacement what Find would give at its position just after its own Shift. Costs about
    // (blocks + matches) log blocks; may throw std::bad_alloc.
    std::vector<int32_t> ShiftForReplacements(const std::vector<uint32_t>& starts, int64_t delta,
                                              bool located);
};
