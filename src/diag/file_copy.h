// The system's part of the file copy with LZ expansion (file_copy_win.cpp, file_copy_posix.cpp),
// beneath the checks that CopyFileExpanded makes first (file_utils.cpp).
#pragma once

#include <stdint.h>

// Whether both names reach one existing file, also through another spelling of its path:
// making the destination would then empty the source before it is read.
bool IsSameFile(const char* first, const char* second);

// The copy itself, of two non-empty names of different files, as CopyFileExpanded describes it.
int32_t CopyWithExpansion(const char* source, const char* destination);
