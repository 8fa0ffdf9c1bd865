// A working copy of the positions of an object's script blocks, for operations that adjust or
// look them up many times in one call.
//
// Offsets[i] and Lengths[i] are those of block i + 1 of the list they were loaded from, in
// list order; nothing reaches the list until Store.
#pragma once

#include <stdint.h>

#include <vector>

#include "object/item_list.h"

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
};
