// File copies with LZ expansion (the system's part in file_copy_win.cpp and file_copy_posix.cpp),
// file time stamps, memory copies and credits.
#include "diag/file_utils.h"

#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "common/timestamp.h"
#include "diag/file_copy.h"

namespace {

// Sized arrays, so that a line too long for kCreditLineSize does not compile.
const char kCreditLines[3][kCreditLineSize] = {
    "Zendry 32-bit library. Copyright (c) 2026 Zendry.",
    "Written by the Zendry developers.",
    "Tested by the people who use it.",
};

bool HasWildcard(const char* path) { return strpbrk(path, "*?") != nullptr; }

}  // namespace

int32_t CopyFileExpanded(const char* source, const char* destination)
{
    // An empty name names no file; the system's file search would make one up.
    if (source == nullptr || destination == nullptr || source[0] == '\0' ||
        destination[0] == '\0')
        return 0;
    if (IsSameFile(source, destination)) return 0;
    return CopyWithExpansion(source, destination);
}

int32_t FormatFileTimestamp(const char* path, char* buffer, int32_t size)
{
    if (size < kTimestampSize) return -2;
    if (path == nullptr || buffer == nullptr || HasWildcard(path)) return -1;
    struct stat status;
    if (stat(path, &status) != 0) return -1;
    time_t accessed = status.st_atime;
    struct tm* local = localtime(&accessed);
    if (local == nullptr) return -1;
    FormatTimestamp(*local, kYearZeroPadded, buffer, kTimestampSize);
    return 0;
}

void* CopyBytesOverlapping(void* destination, const void* source, int32_t count)
{
    if (count > 0) memmove(destination, source, (size_t)count);
    return destination;
}

void CopyCreditLine(int32_t line, char* buffer)
{
    if (buffer == nullptr || line < 1 || line > 3) return;
    strcpy(buffer, kCreditLines[line - 1]);
}
