// The working copy of block positions: loading, storing, shifting and the containing block.
#include "edit/block_spans.h"

#include <stddef.h>

#include <new>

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
    if (blocks == nullptr || (size_t)blocks->Count != Offsets.size() || Offsets.empty()) return;
    blocks->WriteBlockSpans(Offsets.data(), Lengths.data());
}

void BlockSpans::Shift(uint32_t pos, int32_t delta)
{
    for (size_t i = 0; i < Offsets.size(); ++i) ShiftBlockSpan(&Offsets[i], &Lengths[i], pos, delta);
}

int32_t BlockSpans::Find(int64_t pos) const
{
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
