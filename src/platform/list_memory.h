// The memory of an open application's library list text: one zero-filled block whose text
// stays at its address for as long as the block lives, shrinking included, since the list's
// names point into it (Windows' movable global memory, locked once; plain heap memory natively).
#pragma once

#include <stdint.h>

// A block of size bytes, zero-filled: its text, with *block set for the calls below; null
// (and *block null) when the memory cannot be had.
char* AllocateListMemory(uint32_t size, void** block);
// Shrinks the block to size bytes where the system can without moving the text; *block is the
// block's handle afterwards (it may change).
void ShrinkListMemory(void** block, uint32_t size);
// Frees the block; null is no block.
void FreeListMemory(void* block);
