// A run of items of one form (strings, 32-bit values, blobs or block records) in a TextBuffer.
//
// Contiguity rule: a list's items lie one after another. The first item added to an empty list
// sets Start to the buffer's Used and every later item goes to the buffer's end, so lists that
// share a buffer are filled one after another, each in one run. An item is either wholly
// present or absent: a full buffer drops it silently, unless the list Grows, when the buffer
// is enlarged at its end for it, up to its GrowthLimit (items keep their offsets, so the run
// stays one; only addresses read out of the list before the add go stale); once it could not
// take an item it is Full and takes none after it. Positions count from 1.
//
// Reading items in order costs one step each: the list remembers the last item it reached.
#pragma once

#include <stdint.h>

#include "common/codes.h"
#include "core/text_buffer.h"

// The unpacked form of a script block, for adding and reading BlockEntry items. When read,
// Name points into the buffer and is not terminated: use NameLength.
struct BlockInfo {
    uint32_t Type;        // block code in the low byte
    uint32_t Offset;      // in the object's source text
    uint32_t Length;
    uint32_t NameLength;  // the low 16 bits are stored
    const char* Name;
};

struct ItemList {
    uint32_t Start;       // offset of the first item; meaningful while Count > 0
    int32_t Count;
    TextBuffer* Buffer;   // not owned
    bool Grows;           // whether a full buffer is enlarged rather than the item dropped
    uint32_t GrowthLimit; // while Grows: the buffer size it is not enlarged beyond
    bool Full;            // a growing list that once could not take an item takes no more

    static ItemList* Create(TextBuffer* buffer);  // an empty list; null when memory is lacking
    static void Destroy(ItemList* list);          // null is fine

    // String items: text and its NUL.
    uint32_t AddString(const char* text);
    const char* StringAt(int32_t n) const;
    // Copies item n with its NUL when it is shorter than the text dest holds on entry (the
    // caller offers strlen(dest) characters). 0: no item n; -1: does not fit; else its length.
    int32_t CopyString(int32_t n, char* dest) const;

    // Value items: one 32-bit value.
    uint32_t AddValue(uint32_t value);
    uint32_t ValueAt(int32_t n) const;
    void RemoveValue(int32_t k);  // the last item takes slot k; the list must end its buffer

    // Blob items: a 32-bit byte count, then the bytes.
    uint32_t AddBlob(const void* bytes, uint32_t n);
    uint32_t CopyBlob(int32_t n, void* dest) const;  // bytes copied; 0 when no item n
    const char* BlobAt(int32_t n, uint32_t* length) const;  // null when no item n

    // BlockEntry items: length word, type, offset, length, 16-bit name length, name + 1 byte.
    uint32_t AddBlock(const BlockInfo& info);        // non-zero on success
    uint32_t BlockAt(int32_t n, BlockInfo* info) const;  // the record length; 0 when no item n
    // After delta bytes were inserted (or removed) at pos: a block starting at pos changes its
    // length, later blocks their offset. Returns the number of offsets changed.
    int32_t ShiftBlocks(uint32_t pos, int32_t delta);
    // The offsets and lengths of all Count entries in list order, read out and written back,
    // for editors that adjust many entries at once.
    void ReadBlockSpans(uint32_t* offsets, uint32_t* lengths) const;
    void WriteBlockSpans(const uint32_t* offsets, const uint32_t* lengths);

    void Clear()
    {
        Start = 0;
        Count = 0;
        Full = false;
        CursorItem = 0;
    }

private:
    char* FirstBlock() const;  // null when the list has no entries
    char* ItemAddress(int32_t n, uint32_t (*itemSize)(const char*)) const;
    // Room for n more bytes, growing the buffer when the list Grows; then, for the list's
    // first item, Start.
    bool MakeRoom(uint32_t n);

    // The item ItemAddress reached last (0: none) and its offset from Start.
    mutable int32_t CursorItem;
    mutable uint32_t CursorOffset;
};

// The rule of ShiftBlocks for one entry: true when its offset changed.
inline bool ShiftBlockSpan(uint32_t* offset, uint32_t* length, uint32_t pos, int32_t delta)
{
    if (*offset == pos) {
        *length += (uint32_t)delta;
        return false;
    }
    if (*offset < pos) return false;
    *offset += (uint32_t)delta;
    return true;
}
