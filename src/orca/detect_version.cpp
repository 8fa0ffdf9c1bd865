// Telling a PowerBuilder library file's version from its header.
#include <stdio.h>

#include "orca/orca_binding.h"

int32_t DetectVersion(const char* libraryFile)
{
    const int32_t kCannotOpen = 99;
    const int32_t kUnrecognised = 999;
    if (libraryFile == nullptr) return kCannotOpen;
    FILE* file = fopen(libraryFile, "rb");
    if (file == nullptr) return kCannotOpen;
    unsigned char header[32];
    size_t read = fread(header, 1, sizeof header, file);
    fclose(file);
    // The header's bytes 18 and 19 read "0" and the version digit.
    if (read < 20 || header[18] != '0') return kUnrecognised;
    switch (header[19]) {
    case '3': return 3;
    case '4': return 4;
    case '5': return 5;
    default: return kUnrecognised;
    }
}
