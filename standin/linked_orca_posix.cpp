// The native build's ORCA libraries: our ORCA, linked in, hands out each version's entry points
// (orca_entry_points.h); all three versions live in one process, each session knowing its own.
#include "orca/orca_binding.h"
#include "orca_entry_points.h"

namespace {

void* Load(int32_t version, OrcaEntryPoints* entries, int32_t* error)
{
    const OrcaEntryPoints* ours = StandinEntryPoints(version);
    if (ours == nullptr) {
        *error = kErrNoOrcaLibrary;
        return nullptr;
    }
    *entries = *ours;
    // The table stands for the module: nothing is loaded, so nothing is given back.
    return const_cast<OrcaEntryPoints*>(ours);
}

void Unload(void*) {}

const OrcaLibraries kLinkedLibraries = {Load, Unload};

}  // namespace

const OrcaLibraries& DefaultOrca() { return kLinkedLibraries; }
