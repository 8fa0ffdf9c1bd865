// The tests' own view of a library as ORCA lists it: one object per source entry, with the
// compiled entry of the same base name supplying the time and object size.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "pbl_verify.h"

namespace pblverify {

struct OrcaObject {
    std::string Name;          // entry name without its suffix
    int Type = -1;             // ORCA type 0..10
    std::string Comment;       // the source entry's comment
    uint32_t Time = 0;         // the compiled entry's time if there is one, else the source's
    uint32_t SourceSize = 0;   // body length, a final NUL byte counted
    uint32_t ObjectSize = 0;   // the compiled entry's data length, or 0
    std::string Source;        // the body, every byte
    std::string SourceEntry;   // e.g. "w_main.srw"
    std::string CompiledEntry; // e.g. "w_main.win", or empty
};

// ORCA type of a source entry name by its suffix (case ignored), or -1 when not a source.
int OrcaTypeOfSource(const std::string& entryName);

// The compiled suffix for an ORCA type (".win"), or "" for types with none.
std::string CompiledSuffix(int orcaType);

// Objects in the library's tree order of their source entries.
std::vector<OrcaObject> OrcaView(const Library& lib);

}  // namespace pblverify
