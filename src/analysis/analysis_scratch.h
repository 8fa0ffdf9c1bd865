// The working areas of one analysis, owned by whoever runs it. Their sizes are those the
// stored results depend on: a name is cut to the name area, an ancestor too long for the
// pattern area has no inherited controls, an instance-variable entry holds at most 127
// characters, and a section copy below 64 bytes lives in the copy area.
#pragma once

#include <stddef.h>
#include <stdint.h>

const size_t kNameAreaSize = 512;
const size_t kPatternAreaSize = 128;
const size_t kCopyAreaSize = 64;
const size_t kEntryAreaSize = 128;

struct AnalysisScratch {
    char NameArea[kNameAreaSize];        // the owner name, or a name being cut
    char PatternArea[kPatternAreaSize];  // the inherited-control pattern
    char CopyArea[kCopyAreaSize];        // a small section copy
    char EntryArea[kEntryAreaSize];      // the instance-variable entry under construction
    // The access level of the instance-variables section being read: an index into the
    // access keywords; carried from line to line, public at the start of each section.
    int32_t Access;

    AnalysisScratch() : NameArea(), PatternArea(), CopyArea(), EntryArea(), Access(0) {}
};
