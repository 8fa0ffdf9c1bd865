// File copies through the system's LZ expansion services.
#include "diag/file_copy.h"

#include <windows.h>

#include <lzexpand.h>

bool IsSameFile(const char* first, const char* second)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE a = CreateFileA(first, 0, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (a == INVALID_HANDLE_VALUE) return false;
    HANDLE b = CreateFileA(second, 0, share, nullptr, OPEN_EXISTING, 0, nullptr);
    bool same = false;
    if (b != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION infoA, infoB;
        if (GetFileInformationByHandle(a, &infoA) && GetFileInformationByHandle(b, &infoB)) {
            same = infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
                   infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
                   infoA.nFileIndexLow == infoB.nFileIndexLow;
        }
        CloseHandle(b);
    }
    CloseHandle(a);
    return same;
}

int32_t CopyWithExpansion(const char* source, const char* destination)
{
    OFSTRUCT destinationInfo = {};
    OFSTRUCT sourceInfo = {};
    // The LZ calls take writable names but do not change them.
    INT destinationFile = LZOpenFileA(const_cast<char*>(destination), &destinationInfo, OF_CREATE);
    INT sourceFile = LZOpenFileA(const_cast<char*>(source), &sourceInfo, OF_READ);
    bool copied = false;
    // LZCopy of an invalid handle returns 0 rather than an error, so the opens decide. Its
    // errors are negative and 0 is the size of an empty copy, which is a success too.
    if (destinationFile > 0 && sourceFile > 0) copied = LZCopy(sourceFile, destinationFile) >= 0;
    if (sourceFile > 0) LZClose(sourceFile);
    if (destinationFile > 0) LZClose(destinationFile);
    return copied ? 1 : 0;
}
