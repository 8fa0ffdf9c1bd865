// In-memory editing of an object's text: block and extent reads, the replacement of a span
// with the block positions kept valid, and the replacement of every occurrence of a text.
//
// Positions and lengths are byte counts in the object's SourceText; blocks are numbered from 1
// in the order of the object's Blocks list, which counts as empty until the analysis made it.
#pragma once

#include <stdint.h>

class ObjectRecord;

// Block n's text with a NUL into buffer: 0; its length, nothing copied, when size is not above
// it; -1 when there is no block n, no buffer, no text, or the block lies outside the text.
int32_t CopySourceBlock(ObjectRecord* obj, int32_t n, char* buffer, int32_t size);

// count bytes from position with a NUL into buffer: count; -2 when size <= count; -3 when the
// position is not inside the text; -4 when the extent reaches the text's last character (tested
// in this order); -1 for a negative position or count that passes them, or no buffer; 0 when
// the text cannot be obtained.
int32_t CopySourceExtent(ObjectRecord* obj, int32_t position, int32_t count, char* buffer,
                         int32_t size);

// Replaces oldLength bytes at position with the first newLength bytes of text and adjusts the
// blocks of analysed entry types (a block starting at position changes its length, later ones
// their offset). Returns newLength; -1, nothing changed, when the text cannot be obtained, the
// span leaves the text, a length is negative, text is shorter than newLength, or memory for a
// longer text is lacking.
int32_t ReplaceSpan(ObjectRecord* obj, int32_t position, int32_t oldLength, const char* text,
                    int32_t newLength);

// The block that contains position: -1 for position 0, else the first in list order whose
// offset <= position < offset + length, 0 when none does.
int32_t BlockAtPosition(ObjectRecord* obj, int32_t position);

// Replaces every occurrence of find by replacement, each search resuming after the inserted
// text, and reports per run of replacements in one block to the window (see MatchReporter),
// block positions taken as adjusted by each replacement in turn. Returns the number of
// replacements; 0, nothing changed and nothing sent, when the object holds no text (it is not
// loaded), find is empty, or memory is lacking.
int32_t ReplaceAllMatches(ObjectRecord* obj, const char* find, const char* replacement,
                          int32_t matchCase, void* window, int32_t message);
