// Telling a PowerBuilder library file's version from its header.
#include <stdio.h>

#include "common/pb_versions.h"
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
    int32_t version = PBVersionOfHeader(reinterpret_cast<const char*>(header), read);
    return version != 0 ? version : kUnrecognised;
}
