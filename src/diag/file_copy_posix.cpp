// File copies natively, with the expansion of files compressed in the Windows LZ (SZDD) format
// and the limits of the system's LZ calls, whose path field holds 127 characters.
#include "diag/file_copy.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const size_t kMaxFullPath = 127;
const unsigned char kSzddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
const size_t kSzddHeaderSize = 14;  // the magic, the mode, the missing letter, the length

// The name's full path as the system's LZ calls measure it: the current directory counts for a
// relative name.
size_t FullPathLength(const char* name)
{
    if (name[0] == '/') return strlen(name);
    char* directory = getcwd(nullptr, 0);
    size_t length = (directory ? strlen(directory) + 1 : 0) + strlen(name);
    free(directory);
    return length;
}

bool ReadAll(FILE* file, std::string* bytes)
{
    char piece[65536];
    size_t got;
    while ((got = fread(piece, 1, sizeof piece, file)) > 0) bytes->append(piece, got);
    return ferror(file) == 0;
}

// The LZSS data after an SZDD header: each flag byte tells, lowest bit first, whether a
// literal byte or a reference (12-bit window position, 4-bit length less 3) follows; the
// window of 4096 bytes starts filled with blanks and written from 4096 - 16. Data that ends
// in the middle of an item ends the output there.
std::string Expand(const std::string& packed)
{
    const size_t kWindow = 4096;
    unsigned char window[kWindow];
    memset(window, ' ', sizeof window);
    size_t at = kWindow - 16;
    std::string out;
    size_t in = kSzddHeaderSize;
    while (in < packed.size()) {
        unsigned flags = (unsigned char)packed[in++];
        for (int bit = 0; bit < 8 && in < packed.size(); ++bit, flags >>= 1) {
            if (flags & 1) {
                unsigned char c = (unsigned char)packed[in++];
                out += (char)c;
                window[at] = c;
                at = (at + 1) % kWindow;
                continue;
            }
            if (in + 2 > packed.size()) return out;
            unsigned low = (unsigned char)packed[in], high = (unsigned char)packed[in + 1];
            in += 2;
            size_t from = low | ((high & 0xF0) << 4);
            size_t length = (high & 0x0F) + 3;
            for (size_t k = 0; k < length; ++k) {
                unsigned char c = window[(from + k) % kWindow];
                out += (char)c;
                window[at] = c;
                at = (at + 1) % kWindow;
            }
        }
    }
    return out;
}

}  // namespace

bool IsSameFile(const char* first, const char* second)
{
    struct stat a, b;
    return stat(first, &a) == 0 && stat(second, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

int32_t CopyWithExpansion(const char* source, const char* destination)
{
    if (FullPathLength(destination) > kMaxFullPath) return 0;
    FILE* to = fopen(destination, "wb");
    if (to == nullptr) return 0;
    FILE* from = FullPathLength(source) > kMaxFullPath ? nullptr : fopen(source, "rb");
    std::string bytes;
    bool copied = from != nullptr && ReadAll(from, &bytes);
    if (from != nullptr) fclose(from);
    if (copied) {
        bool packed = bytes.size() >= kSzddHeaderSize && memcmp(bytes.data(), kSzddMagic, 8) == 0;
        if (packed) bytes = Expand(bytes);
        copied = fwrite(bytes.data(), 1, bytes.size(), to) == bytes.size();
    }
    if (fclose(to) != 0) copied = false;
    return copied ? 1 : 0;
}
