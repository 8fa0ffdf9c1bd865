// Small services for callers whose own language lacks them: copying a file with expansion of
// LZ-compressed files, a file's time stamp as text, overlap-safe memory copies, credit lines.
// They keep no state and store no error code.
#pragma once

#include <stdint.h>

// The time stamp text "MM/DD/YY hh:mm:ss" and its NUL.
constexpr int32_t kTimestampSize = 18;
// Room for the longest credit line and its NUL.
constexpr int32_t kCreditLineSize = 64;

// Copies source to destination, expanding a file compressed in the Windows LZ format. The
// destination is created (emptied) before the source is opened. 1 on success, else 0; null or
// empty names and a destination that is the source itself give 0 and touch no file.
int32_t CopyFileExpanded(const char* source, const char* destination);

// Writes the file's last-access time (last-write where none is kept) in local time into buffer:
// 0 on success, -2 when size is below kTimestampSize (nothing written), -1 when the file's
// status cannot be read.
int32_t FormatFileTimestamp(const char* path, char* buffer, int32_t size);

// Copies count bytes, correctly also when the ranges overlap; a count of 0 or less copies
// nothing. Returns destination.
void* CopyBytesOverlapping(void* destination, const void* source, int32_t count);

// Copies credit line 1 (ownership), 2 or 3 (authors) with its NUL; any other line, or a null
// buffer, copies nothing.
void CopyCreditLine(int32_t line, char* buffer);
