// An independent reader and checker of PowerBuilder library files (ANSI, header 0300..0600),
// written for the tests: it shares no code with the stand-in, so a fault in the stand-in's
// reader or writer cannot hide itself by being repeated here.
//
// VerifyLibrary decodes the header, walks the directory tree from the root through its
// pointers and counts (it never scans for signatures), follows every data chain, and checks
// every structural rule of the format: block signatures, the bitmap against the blocks
// reached, chain lengths, node counters, the tree order, parent pointers, reserved zeros.
// Hostile input is safe: every walk is bounded by the file's block count and guarded by a
// visited set, and nothing is allocated beyond a small multiple of the file's size.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace pblverify {

constexpr uint32_t kBlockSize = 512;
constexpr uint32_t kNodeSize = 3072;       // 6 blocks
constexpr uint32_t kPayloadSize = 502;     // DAT* block payload
constexpr uint32_t kBitsPerBitmap = 4032;  // blocks covered by one FRE* block

struct Header {
    std::string Version;        // the four digits at offset 18, e.g. "0500"
    uint32_t Created = 0;       // Unix seconds
    uint16_t Word = 0;          // the 16-bit word at offset 26 (meaning unknown)
    std::string Comment;        // library comment, without its NUL
    uint32_t SccOffset = 0;     // first DAT* block of the SCC data, or 0
    uint32_t SccLength = 0;
    std::string SccData;        // the SCC chain's bytes (empty when there is none)
};

struct Entry {
    std::string Name;           // e.g. "w_main.srw", without the NUL
    std::string Version;        // per-entry tag, e.g. "0400"
    uint32_t FirstBlock = 0;    // file offset of the first DAT* block
    uint32_t Length = 0;        // comment plus body, in bytes
    uint32_t Time = 0;          // Unix seconds
    uint16_t CommentLength = 0;
    std::string Comment;
    std::string Body;
    uint32_t NodeOffset = 0;    // the node holding the entry
    uint32_t RecordOffset = 0;  // node-relative offset of its ENT* record
    uint32_t BlockCount = 0;    // DAT* blocks in its chain
};

struct Node {
    uint32_t Offset = 0;
    uint32_t Left = 0, Parent = 0, Right = 0;
    uint16_t FreeBytes = 0, HighestName = 0, Count = 0, LowestName = 0;
    int Depth = 0;              // the root is at depth 0
};

struct Library {
    Header Head;
    std::vector<Node> Nodes;      // in the order the walk met them (root first)
    std::vector<Entry> Entries;   // tree order: left subtree, node (as stored), right subtree
    uint32_t Blocks = 0;          // file size / 512
    uint32_t BitmapBlocks = 0;    // FRE* blocks in the chain

    // The entry of that exact name, or nullptr.
    const Entry* Find(const std::string& name) const;
};

struct Report {
    Library Lib;                        // as much as could be decoded
    std::vector<std::string> Problems;  // breaches of the format: the file is not valid
    std::vector<std::string> Warnings;  // odd but legal, or facts only observed in the field

    bool Ok() const { return Problems.empty(); }
    // Every problem and warning, one per line, each prefixed "error: " or "warning: ".
    std::string Describe() const;
};

// The order of names in the directory tree (byte-wise): <0, 0 or >0.
int CompareNames(const std::string& a, const std::string& b);

// Decodes and checks a whole library file held in memory.
Report VerifyLibrary(const std::string& bytes);

// Reads the file, then VerifyLibrary; an unreadable file gives a report with one problem.
Report VerifyLibraryFile(const std::string& path);

}  // namespace pblverify
