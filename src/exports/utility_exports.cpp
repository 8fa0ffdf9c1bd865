// The exported file, memory and credit utilities.
#include "diag/file_utils.h"
#include "zendry32.h"

/***********************************************************************
 *              MyCopyFile (ZENDRY32.93)
 *
 * Returns 1 when the file was copied (LZ-compressed sources expanded), 0 otherwise.
 * Takes no handle; null paths give 0.
 */
int32_t ZENDRY_API MyCopyFile(const char* source, const char* destination)
{
    return CopyFileExpanded(source, destination);
}

/***********************************************************************
 *              GetFileTimestamp (ZENDRY32.94)
 *
 * Returns 0 with "MM/DD/YY hh:mm:ss" in buffer, -2 when size is below 18, -1 when the
 * file's status cannot be read. Takes no handle.
 */
int32_t ZENDRY_API GetFileTimestamp(const char* path, char* buffer, int32_t size)
{
    return FormatFileTimestamp(path, buffer, size);
}

/***********************************************************************
 *              MemCopy32 (ZENDRY32.104)
 *
 * Returns destination after copying count bytes, overlapping ranges included.
 * Takes no handle; the caller guarantees both ranges.
 */
void* ZENDRY_API MemCopy32(void* destination, const void* source, int32_t count)
{
    return CopyBytesOverlapping(destination, source, count);
}

/***********************************************************************
 *              GetCredits (ZENDRY32.85)
 *
 * Returns line; lines 1 to 3 copy a credit line into buffer, other lines copy nothing.
 * Takes no handle; buffer must hold 64 bytes.
 */
int32_t ZENDRY_API GetCredits(int32_t line, char* buffer)
{
    CopyCreditLine(line, buffer);
    return line;
}
