// The analysis pass that turns an object's loaded text into its lists and blocks.
#pragma once

class ObjectRecord;

// Analyses the loaded SourceText of obj and sets Mode 3; returns 1. Called on a record whose
// analysis lists are all null (PrepareAnalysis drops those of an earlier analysis).
int ParseObjectSource(ObjectRecord* obj);
