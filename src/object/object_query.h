// Hands the analysis results of an object or application out to callers: counts, list entries
// copied into caller buffers, blocks by position, by type and by control, and the comparison of
// two function prototypes. Every operation only reads; a null list reads as empty.
#pragma once

#include <stdint.h>

#include "core/item_list.h"

// Reference names have at most this many characters; the caller's buffer holds one more.
const uint32_t kMaxReferenceName = 40;

// Where a block reader writes what it found. Any field may be null; that output is skipped.
// Name receives exactly the name's characters, with no terminator.
struct BlockOutputs {
    unsigned char* Type;
    int32_t* Offset;
    int32_t* Length;
    char* Name;
};

// Number of entries; 0 for a list that does not exist yet.
int32_t ListCount(const ItemList* list);

// Copies string entry n with its NUL when it is shorter than the text the buffer holds on
// entry. 0: no entry n (buffer untouched); -1: does not fit (untouched); else its length.
int32_t ReadListEntry(const ItemList* list, int32_t n, char* buffer);

// The type-selector rule: a selector whose low four bits are set picks that code alone; one
// whose low four bits are clear picks every code less than 16 away from it, either way.
// Only the low bytes of code and selector count.
bool SelectorMatches(uint32_t code, int32_t selector);

// Whether a block is named after the control: its name continues past the control name
// (compared ignoring the case of A to Z) with a ".". Event scripts are named so.
bool BlockBelongsToControl(const BlockInfo& block, const char* control);

// Block n written to the outputs; returns n, or 0 when there is no block n (nothing written).
int32_t ReadBlock(const ItemList* blocks, int32_t n, const BlockOutputs& out);

// The k-th block that matches the selector and, when control is not null, belongs to that
// control; written to the outputs. Returns its position in the list, 0 when there is none.
int32_t FindBlock(const ItemList* blocks, int32_t k, int32_t selector, const char* control,
                  const BlockOutputs& out);

// Writes the name of the n-th control-attributes block, without terminator, when there is one.
void ReadComponentName(const ItemList* blocks, int32_t n, char* buffer);

// Reference n: its name and a NUL into buffer, its entry type into *type. Returns the name's
// length; 0 when there is no entry n or its name is empty (nothing written). A name longer
// than kMaxReferenceName is cut to that length, so that the caller's buffer is never overrun.
int32_t ReadReference(const ItemList* references, int32_t n, char* buffer, int32_t* type);

// Whether two prototypes ("public function integer of_x (string as_a)") declare the same
// function: same return type, name and argument types, ignoring the case of A to Z and the
// argument names. 1 same, 0 different, -1 when either is not a function prototype.
int32_t MatchPrototypes(const char* first, const char* second);
