// The layout of a library file that its reader, its writer and the salvage read share: the
// sizes of its parts, the offsets of their fields and its little-endian numbers.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "library_file.h"

namespace layout {

constexpr size_t kNodeHeaderSize = 32;
constexpr size_t kRecordHeaderSize = 24;
constexpr size_t kRootNodeAt = 2 * kBlockSize;

// Each part begins with its four-letter mark ("HDR*", "FRE*", "NOD*", "ENT*", "DAT*"); its
// fields follow, at these offsets from the mark. The header's:
constexpr size_t kProductAt = 4;
constexpr size_t kVersionDigitsAt = 18;  // the version's four header digits
constexpr size_t kCreatedAt = 22;
constexpr size_t kCommentAt = 28;
constexpr size_t kCommentField = 256;
constexpr size_t kSccOffsetAt = 284;
constexpr size_t kSccLengthAt = 288;
// A bitmap block's: the next bitmap block, then a bit for each block, the highest bit first.
constexpr size_t kBitmapNextAt = 4;
constexpr size_t kBitmapBitsAt = 8;
constexpr size_t kBitsPerBitmap = (kBlockSize - kBitmapBitsAt) * 8;  // blocks one FRE* block covers
// A directory node's: its left child, parent and right child, its free bytes, where its last
// and its first entry's names begin, and its entry count. Its entries follow its header.
constexpr size_t kNodeLeftAt = 4;
constexpr size_t kNodeParentAt = 8;
constexpr size_t kNodeRightAt = 12;
constexpr size_t kNodeFreeSpaceAt = 16;
constexpr size_t kNodeLastNameAt = 18;
constexpr size_t kNodeCountAt = 20;
constexpr size_t kNodeFirstNameAt = 22;
// An entry's: its version tag, the first block of its data, the data's length (its comment's
// and its body's), its time, its comment's length and its name's with the NUL. Its name follows
// its header.
constexpr size_t kEntryTagAt = 4;
constexpr size_t kEntryFirstBlockAt = 8;
constexpr size_t kEntryLengthAt = 12;
constexpr size_t kEntryTimeAt = 16;
constexpr size_t kEntryCommentLengthAt = 20;
constexpr size_t kEntryNameLengthAt = 22;
// A data block's: the next block of its chain, how many of its bytes it holds, the bytes.
constexpr size_t kDataNextAt = 4;
constexpr size_t kDataUsedAt = 8;
constexpr size_t kDataBytesAt = 10;
constexpr size_t kPayloadSize = kBlockSize - kDataBytesAt;

const char kProduct[14] = {'P', 'o', 'w', 'e', 'r', 'B', 'u', 'i', 'l', 'd', 'e', 'r', 0, 0};

// The numbers at `at`, which the caller has checked to lie within the bytes.
inline uint32_t U32(const std::string& b, size_t at)
{
    const unsigned char* p = (const unsigned char*)b.data() + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline uint16_t U16(const std::string& b, size_t at)
{
    const unsigned char* p = (const unsigned char*)b.data() + at;
    return uint16_t(p[0] | (p[1] << 8));
}

inline void SetU32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline void SetU16(std::string& b, size_t at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

inline std::string Hex(uint32_t n)
{
    char text[16];
    snprintf(text, sizeof text, "0x%x", n);
    return text;
}

inline std::string Number(uint64_t n) { return std::to_string(n); }

// Whether bytes can be an entry's comment: ORCA's comments are at most 255 characters, on one
// line, without NULs (a comment length that ran into the source holds its line breaks).
inline bool CommentFits(const std::string& comment)
{
    return comment.size() <= kMaxCommentLength &&
           comment.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// The entry type of a record's name by its source suffix ("w_main.srw" gives 7 and the base
// name "w_main"), or -1 when the record holds no source.
int32_t SourceTypeOfName(const std::string& name, std::string* base);

}  // namespace layout
