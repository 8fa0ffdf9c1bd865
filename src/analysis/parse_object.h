// The analysis pass: turns an object's loaded export text into its declaration lists and its
// script blocks, and brings the record to Mode 3.
#pragma once

#include <stdint.h>

class ObjectRecord;

// Analyses the object's source text (Ancestors must already be filled) as PowerBuilder of the
// given version writes it, and sets Mode 3; returns 1, also when sections are missing or memory
// for the lists ran out; null gives 0. Called on a record whose analysis lists are all null
// (PrepareAnalysis drops those of an earlier one). The lists grow as their entries need.
int32_t AnalyseObjectSource(ObjectRecord* obj, int32_t version);

// Analyses the loaded text as the PowerBuilder version of the object's session writes it (0
// without a session); what AnalyseObjectSource returns.
int32_t ParseObjectSource(ObjectRecord* obj);
