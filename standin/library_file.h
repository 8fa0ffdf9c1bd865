// A PowerBuilder library (.pbl) in memory and its on-disk format: read from and written to a
// byte string, so the format is checked (and fuzzed) without touching the disk.
//
// A file is a sequence of 512-byte blocks: the header (HDR*), the free-space bitmap (FRE*
// blocks, one bit per block), a binary tree of 3072-byte directory nodes (NOD*) holding the
// entry records (ENT*), and chains of data blocks (DAT*) holding each entry's comment and body
// and the source-control (SCC) data. Each object is stored twice: as a source entry
// ("w_main.srw") and as a compiled entry ("w_main.win"); ORCA shows one object per source entry.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "common/pb_versions.h"
#include "library_entry.h"

constexpr size_t kBlockSize = 512;
constexpr size_t kNodeSize = 3072;
constexpr size_t kMaxLibraryFileSize = 256u * 1024u * 1024u;

// One entry record of the directory with its data, as stored.
struct PblRecord {
    std::string Name;          // with its suffix, without the NUL
    std::string Tag = kPBVersions[0].HeaderDigits;  // its four version digits, kept as read
    uint32_t Time = 0;         // seconds since 1970
    std::string Comment;
    std::string Body;
    // Why the record's comment and body cannot be told apart (its comment length does not fit
    // it); empty when they can. Its bytes are kept as they are all the same.
    std::string Damage;
};

// Invariants: Version is 3, 4 or 5 and matches Header's digits; Header is the 512-byte header
// block, whose comment and SCC fields are rewritten from Comment and Scc on writing and whose
// other bytes are kept; Records hold no two equal names; Entries is the ORCA view of Records
// (one per source record, ordered by name ignoring case), rebuilt by every change.
struct LibraryFile {
    int32_t Version = 5;
    std::string Header;
    std::string Comment;
    std::string Scc;  // the source-control data, empty when there is none
    std::vector<PblRecord> Records;
    std::vector<LibraryEntry> Entries;
    // Why the file as read must not be written over: its bitmap and its directory disagree,
    // so the directory may have lost entries that a rewrite would drop for good. Empty when
    // they agree (and for a library made here).
    std::string Damage;

    // An empty library of a version: header (created now), no entries.
    static LibraryFile Empty(int32_t version, uint32_t now, const std::string& comment);

    const LibraryEntry* Find(const std::string& name, int32_t type) const;
    // The records of an object: its source record and its compiled one when there is one.
    std::vector<PblRecord> ObjectRecords(const std::string& name, int32_t type) const;
    // Stores records, each replacing a record of the same name (case ignored).
    void PutRecords(const std::vector<PblRecord>& records);
    // Stores an imported source: the source record is replaced (it keeps the spelling of its
    // name), the compiled record removed since it no longer matches the source.
    void Put(const LibraryEntry& entry);
    // Removes the object's source and compiled records; false when it has no source record.
    bool Remove(const std::string& name, int32_t type);
    // Rebuilds Entries from Records.
    void Refresh();
};

// Reads a library file's bytes. kStandinOk, or kErrNotALibrary with *problem saying what is
// wrong (not a library, another header version, a Unicode library, a damaged structure).
// *library is changed only on success; its Damage and its records' tell damage that leaves
// the file readable.
int32_t ParseLibrary(const std::string& bytes, int32_t expectedVersion, LibraryFile* library,
                     std::string* problem);

// The damage of a readable library of any version, in one text: its Damage and each record's,
// "entry NAME: …", joined by "; ". Empty when it is sound, or when it cannot be read at all
// (the reader's refusal says why then). Checks the whole structure without keeping bodies.
std::string DamageOfLibrary(const std::string& bytes);

// The file's bytes for the library, in the library's header version.
std::string SerializeLibrary(const LibraryFile& library);

// The header version (3, 4 or 5) of an ANSI library file of the 3/4/5 family, or 0.
int32_t LibraryHeaderVersion(const std::string& bytes);

// The compiled record's suffix of an entry type ("win" for 7), or null for types without one.
const char* CompiledExtensionOfType(int32_t type);
