// The ORCA binding's view of the versions: their index among the bindings, their ORCA library
// and their frame window, as the version table (common/pb_versions.h) gives them.
#include "common/pb_versions.h"
#include "orca/orca_binding.h"

int OrcaVersionIndex(int32_t version)
{
    const PBVersion* v = FindPBVersion(version);
    return v != nullptr ? (int)(v - kPBVersions) : -1;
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
