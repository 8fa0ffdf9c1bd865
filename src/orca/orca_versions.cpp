// The ORCA binding's view of the versions: their index among the bindings, their ORCA library
// and their frame window, as the version table (common/pb_versions.h) gives them.
#include "common/pb_versions.h"
#include "orca/orca_binding.h"

// By number, not by FindPBVersion's pointer: each file has its own copy of the constexpr table,
// and the pointer may be into another file's.
int OrcaVersionIndex(int32_t version)
{
    for (int i = 0; i < kPBVersionCount; i++) {
        if (kPBVersions[i].Number == version) return i;
    }
    return -1;
}

const char* OrcaLibraryFile(int32_t version)
{
    const PBVersion* v = FindPBVersion(version);
    return v == nullptr ? nullptr : v->OrcaLibrary;
}

const char* FrameWindowClass(int32_t version)
{
    const PBVersion* v = FindPBVersion(version);
    return v == nullptr ? nullptr : v->FrameClass;
}
