// The DLL's ORCA libraries: each version's pborc0N0.dll, found by the system's search and
// loaded with LoadLibrary.
#include "orca/orca_binding.h"

#include <windows.h>

#include "common/codes.h"
#include "common/pb_versions.h"
#include "platform/file_search.h"

namespace {

void* Load(int32_t version, OrcaEntryPoints* entries, int32_t* error)
{
    // A library of a version that registers its folder finds its own DLLs only from there.
    const PBVersion* facts = FindPBVersion(version);
    bool switched = facts != nullptr && facts->AppPathsKey != nullptr;
    if (switched) SwitchToPBDirectory("path", nullptr, 0);
    const char* file = facts != nullptr ? facts->OrcaLibrary : nullptr;
    if (file == nullptr || TestFileExists(file) != 0) {
        *error = kErrNoOrcaLibrary;
        if (switched) RestoreDirectory();
        return nullptr;
    }
    HMODULE module = LoadLibraryA(file);
    DWORD loadError = GetLastError();
    if (switched) RestoreDirectory();
    if (module == nullptr) {
        *error = (int32_t)loadError;
        return nullptr;
    }
    ResolveOrcaEntryPoints(entries, [module](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(module, name));
    });
    return module;
}

void Unload(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

const OrcaLibraries kLoadedLibraries = {Load, Unload};

}  // namespace

const OrcaLibraries& DefaultOrca() { return kLoadedLibraries; }
