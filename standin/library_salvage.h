// The salvage read of a damaged library: every source that can still be read whole, and what
// was lost and why. Where the reader of library_file.h refuses a whole library for one fault,
// this read goes on past it: a node that cannot be read costs the entries under it, a broken
// data chain costs its entry, and the rest is recovered. The bytes are only read.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct SalvagedSource {
    std::string Name;     // the entry name, without its suffix
    int32_t Type = 0;     // the entry type of its suffix
    std::string Comment;
    std::string Source;   // every byte as stored
    uint32_t Time = 0;    // seconds since 1970
    // Why the source may not be what was stored (its comment had to be told apart from it by
    // guess, or it shares data blocks with another entry); empty when nothing casts a doubt.
    std::string Doubt;
};

struct SalvageReport {
    int32_t Version = 0;   // the header's version (3, 4, 5, or the digit of another), 0 when unread
    std::string Comment;   // the library's comment as the header holds it
    std::vector<SalvagedSource> Sources;  // in the directory's order
    // What could not be recovered, one line each: a source with why, or a part of the
    // directory whose entries are lost with it.
    std::vector<std::string> Lost;
    // Damage that cost no source: a wrong parent pointer, a header without its mark, counts
    // that disagree.
    std::vector<std::string> Notes;
    size_t SourcesNamed = 0;  // the source entries the directory still names, recovered or not
};

// Reads what can be read of a library file's bytes (of any version of the 3/4/5 family).
SalvageReport SalvageLibrary(const std::string& bytes);
