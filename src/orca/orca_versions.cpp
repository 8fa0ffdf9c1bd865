// The facts of the three PowerBuilder versions: their ORCA library and their frame window.
#include "orca/orca_binding.h"

namespace {

struct VersionFacts {
    int32_t Version;
    const char* LibraryFile;
    const char* FrameClass;
};

// The lookups match on Version, but a row's place is the index OrcaVersionIndex hands out.
const VersionFacts kVersions[kOrcaVersionCount] = {
    {5, "pborc050.dll", "PBFRAME050"},
    {4, "pborc040.dll", "PBFRAME040"},
    {3, "pborc030.dll", "pbframe"},
};

}  // namespace

// Gives the row of a version, 5 being 0 and 3 being 2; a number with no row, such as 6, gives -1,
// which the lookups below turn into null.
int OrcaVersionIndex(int32_t version)
{
    for (int i = 0; i < kOrcaVersionCount; i++) {
        if (kVersions[i].Version == version) return i;
    }
    return -1;
}

const char* OrcaLibraryFile(int32_t version)
{
    int i = OrcaVersionIndex(version);
    return i < 0 ? nullptr : kVersions[i].LibraryFile;
}

const char* FrameWindowClass(int32_t version)
{
    int i = OrcaVersionIndex(version);
    return i < 0 ? nullptr : kVersions[i].FrameClass;
}
