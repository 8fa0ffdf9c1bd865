// The three ORCA bindings: loading a version's library on demand, through the table of ORCA
// libraries, and counting its users.
#include "orca/orca_binding.h"

#include <new>

#include "common/codes.h"
#include "common/pb_versions.h"
#include "platform/system.h"

namespace {

const int32_t kProcedureNotFound = 127;  // Windows' error for a missing entry point

// One per version, indexed by OrcaVersionIndex; null before VInit and after WEP.
OrcaBinding* g_bindings[kPBVersionCount];

const OrcaLibraries* g_installed = nullptr;

bool HasMandatoryEntryPoints(const OrcaEntryPoints& e)
{
    return e.SessionOpen && e.SessionClose && e.SessionSetLibraryList && e.SessionSetCurrentAppl &&
           e.SessionGetError;
}

// Gives the library back and forgets every entry point, so that nothing can call into it.
void Unload(OrcaBinding* b)
{
    if (b->Module) b->LoadedBy->Unload(b->Module);
    void* frameWindow = b->FrameWindow;
    int32_t lastError = b->LastError;
    *b = OrcaBinding();
    b->FrameWindow = frameWindow;
    b->LastError = lastError;
}

}  // namespace

const OrcaLibraries& Orca() { return g_installed ? *g_installed : DefaultOrca(); }

const OrcaLibraries* InstallOrca(const OrcaLibraries* libraries)
{
    const OrcaLibraries* previous = g_installed;
    g_installed = libraries;
    return previous;
}

void MakeBindings()
{
    for (int i = 0; i < kPBVersionCount; i++) {
        if (g_bindings[i] == nullptr) g_bindings[i] = new (std::nothrow) OrcaBinding();
    }
}

void FreeBindings()
{
    for (int i = 0; i < kPBVersionCount; i++) {
        delete g_bindings[i];
        g_bindings[i] = nullptr;
    }
}

OrcaBinding* BindingFor(int32_t version)
{
    int i = OrcaVersionIndex(version);
    return i < 0 ? nullptr : g_bindings[i];
}

int32_t AcquireBinding(OrcaBinding* binding, int32_t version)
{
    if (binding == nullptr || OrcaVersionIndex(version) < 0) return 0;
    if (IsBindingLoaded(binding)) {
        binding->RefCount++;
        return 1;
    }
    binding->LastError = 0;
    binding->FrameWindow = System().WindowOfClass(FrameWindowClass(version));
    const OrcaLibraries& libraries = Orca();
    OrcaEntryPoints entries = {};
    int32_t error = 0;
    void* module = libraries.Load(version, &entries, &error);
    if (module == nullptr) {
        binding->LastError = error != 0 ? error : kErrNoOrcaLibrary;
        return 0;
    }
    if (!HasMandatoryEntryPoints(entries)) {
        libraries.Unload(module);
        binding->LastError = kProcedureNotFound;
        return 0;
    }
    binding->Entries = entries;
    binding->Module = module;
    binding->LoadedBy = &libraries;
    binding->RefCount = 1;
    return 1;
}

void ReleaseBinding(OrcaBinding* binding)
{
    if (binding == nullptr || !IsBindingLoaded(binding)) return;
    binding->RefCount--;
    if (binding->RefCount <= 0) Unload(binding);
}

bool IsBindingLoaded(const OrcaBinding* binding)
{
    return binding != nullptr && binding->Module != nullptr;
}
