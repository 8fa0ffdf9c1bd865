// The library list's memory on the heap; it is not shrunk, since realloc may move it.
#include "platform/list_memory.h"

#include <stdlib.h>

char* AllocateListMemory(uint32_t size, void** block)
{
    char* text = static_cast<char*>(calloc(size, 1));
    *block = text;
    return text;
}

void ShrinkListMemory(void**, uint32_t) {}

void FreeListMemory(void* block) { free(block); }
