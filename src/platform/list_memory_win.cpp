// The library list's memory as movable global memory, locked for its whole life.
#include "platform/list_memory.h"

#include <windows.h>

char* AllocateListMemory(uint32_t size, void** block)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    char* text = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr;
    if (text == nullptr && memory) GlobalFree(memory);
    *block = text ? memory : nullptr;
    return text;
}

void ShrinkListMemory(void** block, uint32_t size)
{
    // Shrinking a locked block never moves it, so the names stay where they are.
    HGLOBAL trimmed = GlobalReAlloc(static_cast<HGLOBAL>(*block), size, 0);
    if (trimmed) *block = trimmed;
}

void FreeListMemory(void* block)
{
    if (block == nullptr) return;
    GlobalUnlock(static_cast<HGLOBAL>(block));
    GlobalFree(static_cast<HGLOBAL>(block));
}
