// A stand-in library in memory (its comment and entries) and its file format: read from and
// written to a byte string, so the format is checked without touching the disk.
//
// File layout, integers 32-bit little-endian:
//   0  18 bytes  "ORCA STAND-IN PBL "
//   18  2 bytes  '0' and the PowerBuilder version digit ('3', '4' or '5')
//   20  4 bytes  CR, LF, 0x1A, NUL (catches text-mode copies)
//   24  4        format revision, 1
//   28  4        length of the body that follows
//   32  body     comment (length, bytes), entry count, then per entry:
//                name (length, bytes), type, create time, object size,
//                comments (length, bytes), source (length, bytes)
//   end 4        CRC-32 of everything before it
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "library_entry.h"

constexpr size_t kLibraryHeaderSize = 32;
constexpr size_t kMaxLibraryFileSize = 256u * 1024u * 1024u;

// Invariants: Comment holds at most kMaxCommentLength characters; Entries are valid
// LibraryEntry records, no two with the same name (ignoring case) and type, ordered by name
// and then type.
struct LibraryFile {
    std::string Comment;
    std::vector<LibraryEntry> Entries;

    const LibraryEntry* Find(const std::string& name, int32_t type) const;
    // Adds the entry, or replaces the one of the same name and type.
    void Put(const LibraryEntry& entry);
    // False when there is no such entry.
    bool Remove(const std::string& name, int32_t type);
};

// Reads a library file's bytes. Returns kStandinOk, kErrNotALibrary (not this format),
// kErrWrongVersion (this format, another version: *foundVersion tells which) or
// kErrLibraryDamaged. *library is changed only on success.
int32_t ParseLibrary(const std::string& bytes, int32_t expectedVersion, LibraryFile* library,
                     int32_t* foundVersion);

// The file's bytes for a library of a version (3, 4 or 5).
std::string SerializeLibrary(const LibraryFile& library, int32_t version);

// The CRC-32 that ends a library file, over the bytes before it.
uint32_t LibraryChecksum(const char* data, size_t size);

// The version digit of a header, or 0 when the bytes are no header of this format.
int32_t LibraryHeaderVersion(const std::string& bytes);
