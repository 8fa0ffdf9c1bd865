// The memory primitive is the C heap: any growable store that keeps the invariant serves.
#include "core/text_buffer.h"

#include <stdlib.h>
#include <string.h>

#include "common/invariant.h"

namespace {

// The class comment's invariant, and the one address the memory has.
[[maybe_unused]] bool Consistent(const TextBuffer& b)
{
    // Summed in 64 bits, so that a wrapped sum cannot pass for Size.
    return (uint64_t)b.Used + b.Free == b.Size && b.Data == b.Memory;
}

// Grow and GrowUncleared: whether the new room is zeroed is all they differ in.
uint32_t GrowBy(TextBuffer* b, uint32_t n, bool clear)
{
    ZENDRY_INVARIANT(Consistent(*b));
    if (n > UINT32_MAX - b->Size) {
        if (b->OnOutOfMemory) b->OnOutOfMemory(b);
        return b->Size;
    }
    size_t total = (size_t)b->Size + n;
    char* block;
    if (b->Memory == nullptr) {
        block = static_cast<char*>(clear ? calloc(total ? total : 1, 1) : malloc(total ? total : 1));
    } else {
        block = static_cast<char*>(realloc(b->Memory, total ? total : 1));
        if (block && clear) memset(block + b->Size, 0, n);
    }
    if (block == nullptr) {
        if (b->OnOutOfMemory) b->OnOutOfMemory(b);
        return b->Size;
    }
    b->Memory = block;
    b->Data = block;
    b->Size += n;
    b->Free += n;
    ZENDRY_INVARIANT(Consistent(*b));
    return b->Size;
}

}  // namespace

void TextBuffer::Init()
{
    Used = 0;
    Data = nullptr;
    Memory = nullptr;
    Size = 0;
    Free = 0;
    OnOutOfMemory = nullptr;
}

uint32_t TextBuffer::Grow(uint32_t n) { return GrowBy(this, n, true); }

uint32_t TextBuffer::GrowUncleared(uint32_t n) { return GrowBy(this, n, false); }

// Sets the free space to exactly n, so it can also shrink: with Used 100 and Size 500, Resize(50)
// leaves 150 bytes.
bool TextBuffer::Resize(uint32_t n)
{
    ZENDRY_INVARIANT(Consistent(*this));
    if (n > UINT32_MAX - Used) {
        if (OnOutOfMemory) OnOutOfMemory(this);
        return false;
    }
    uint32_t newSize = Used + n;
    char* block = static_cast<char*>(realloc(Memory, newSize ? newSize : 1));
    if (block == nullptr) {
        if (OnOutOfMemory) OnOutOfMemory(this);
        return false;
    }
    // Size must still be the old one here, as it marks where the new bytes begin.
    if (newSize > Size) memset(block + Size, 0, newSize - Size);
    Memory = block;
    Data = block;
    Size = newSize;
    Free = n;
    ZENDRY_INVARIANT(Consistent(*this));
    return true;
}

// All or nothing, and it does not enlarge the buffer: the caller makes room first.
uint32_t TextBuffer::Append(const void* bytes, uint32_t n)
{
    ZENDRY_INVARIANT(Consistent(*this));
    if (Free < n || Data == nullptr) return 0;
    memcpy(Data + Used, bytes, n);
    Used += n;
    Free -= n;
    return n;
}

// The old bytes stay in memory until appends overwrite them.
void TextBuffer::Reset()
{
    Used = 0;
    Free = Size;
    ZENDRY_INVARIANT(Consistent(*this));
}

// OnOutOfMemory is kept, and with Memory null again a later Grow starts afresh.
void TextBuffer::Release()
{
    free(Memory);
    Memory = nullptr;
    Data = nullptr;
    Used = 0;
    Size = 0;
    Free = 0;
}
