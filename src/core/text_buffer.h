// A growable byte store in which derived text is appended as items and never compacted.
//
// Invariant: Used + Free == Size after every operation. Data stays valid between resizes; a
// failed Grow or Resize leaves the buffer exactly as it was. Grow and Resize zero the room they
// add. Reset keeps the memory; only
// Release frees it, when the owning record is destroyed.
#pragma once

#include <stdint.h>

struct TextBuffer {
    uint32_t Used;   // bytes occupied from the start of the memory
    char* Data;      // start of the memory; null until the first Grow
    void* Memory;    // the memory block (the same address here); null until the first Grow
    uint32_t Size;   // bytes allocated
    uint32_t Free;   // bytes still available after Used
    void (*OnOutOfMemory)(TextBuffer* buffer);  // called when an allocation fails; unused

    void Init();
    uint32_t Grow(uint32_t n);      // Size afterwards; 0 when a first allocation failed
    // Grow, but the new room is left as the allocator gives it: for a store whose room is read
    // only after items were appended into it, as item lists are.
    uint32_t GrowUncleared(uint32_t n);
    bool Resize(uint32_t n);        // to Used + n bytes
    uint32_t Append(const void* bytes, uint32_t n);  // n, or 0 when Free < n
    void Reset();
    void Release();
};
