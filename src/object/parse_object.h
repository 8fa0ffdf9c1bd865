// The analysis pass: turns an object's loaded export text into its declaration lists and its
// script blocks, and brings the record to Mode 3.
#pragma once

#include <stdint.h>

class ObjectRecord;

// Analyses the object's source text (Ancestors must already be filled) and sets Mode 3;
// returns 1, also when sections are missing or the buffers are full; null gives 0. Called on a
// record whose analysis lists are all null (PrepareAnalysis drops those of an earlier one).
int32_t ParseObjectSource(ObjectRecord* obj);
