// The layout of a library file that its reader, its writer and the salvage read share: the
// sizes of its parts, the offsets of the header's fields and its little-endian numbers.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "library_file.h"

namespace layout {

constexpr size_t kNodeHeaderSize = 32;
constexpr size_t kRecordHeaderSize = 24;
constexpr size_t kPayloadSize = 502;
constexpr size_t kBitsPerBitmap = (kBlockSize - 8) * 8;  // blocks one FRE* block covers
constexpr size_t kCommentField = 256;
constexpr size_t kSccOffsetAt = 284;
constexpr size_t kSccLengthAt = 288;
constexpr size_t kRootNodeAt = 2 * kBlockSize;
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
