// The three ORCA bindings: loading a version's library on demand and counting its users.
#include "orca/orca_binding.h"

#include <windows.h>

#include <new>

#include "common/codes.h"
#include "platform/file_search.h"

namespace {

// Indexed by OrcaVersionIndex; null before VInit and after WEP.
OrcaBinding* g_bindings[kOrcaVersionCount];

// Fn is deduced from the field passed in, so each address takes that field's own signature and
// calling convention. GetProcAddress gives null for a name the library does not export, and that
// null is stored.
template <typename Fn>
void LookUp(HMODULE module, const char* name, Fn* entry)
{
    *entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Looks up the 20 entry points; false, with the system's error, when a mandatory one is missing.
bool LookUpEntryPoints(OrcaBinding* b, HMODULE m, DWORD* error)
{
    LookUp(m, "PBORCA_SessionOpen", &b->SessionOpen);
    LookUp(m, "PBORCA_SessionClose", &b->SessionClose);
    LookUp(m, "PBORCA_SessionSetLibraryList", &b->SessionSetLibraryList);
    LookUp(m, "PBORCA_SessionSetCurrentAppl", &b->SessionSetCurrentAppl);
    LookUp(m, "PBORCA_SessionGetError", &b->SessionGetError);
    *error = GetLastError();
    // The error was read before the optional lookups below, because a miss among those would
    // overwrite it.
    bool complete = b->SessionOpen && b->SessionClose && b->SessionSetLibraryList &&
                    b->SessionSetCurrentAppl && b->SessionGetError;
    // From here a miss only leaves its field null and does not affect the result; CallOrca turns
    // such a null into kOrcaMissingEntryPoint when the operation is asked for.
    LookUp(m, "PBORCA_ObjectQueryReference", &b->ObjectQueryReference);
    LookUp(m, "PBORCA_ObjectQueryHierarchy", &b->ObjectQueryHierarchy);
    LookUp(m, "PBORCA_LibraryDirectory", &b->LibraryDirectory);
    LookUp(m, "PBORCA_LibraryEntryInformation", &b->LibraryEntryInformation);
    LookUp(m, "PBORCA_LibraryEntryExport", &b->LibraryEntryExport);
    LookUp(m, "PBORCA_CompileEntryImport", &b->CompileEntryImport);
    LookUp(m, "PBORCA_CompileEntryRegenerate", &b->CompileEntryRegenerate);
    LookUp(m, "PBORCA_LibraryEntryCopy", &b->LibraryEntryCopy);
    LookUp(m, "PBORCA_LibraryEntryMove", &b->LibraryEntryMove);
    LookUp(m, "PBORCA_LibraryEntryDelete", &b->LibraryEntryDelete);
    LookUp(m, "PBORCA_LibraryCreate", &b->LibraryCreate);
    LookUp(m, "PBORCA_LibraryDelete", &b->LibraryDelete);
    LookUp(m, "PBORCA_LibraryCommentModify", &b->LibraryCommentModify);
    LookUp(m, "PBORCA_ExecutableCreate", &b->ExecutableCreate);
    LookUp(m, "PBORCA_DynamicLibraryCreate", &b->DynamicLibraryCreate);
    return complete;
}

// Unloads the library and forgets every entry point, so that nothing can call into it.
void Unload(OrcaBinding* b)
{
    if (b->Module) FreeLibrary(static_cast<HMODULE>(b->Module));
    // These two outlive the reset: AcquireBinding sets LastError just before it unloads after a
    // failed lookup, and OpenSession reads it afterwards.
    void* frameWindow = b->FrameWindow;
    int32_t lastError = b->LastError;
    *b = OrcaBinding();
    b->FrameWindow = frameWindow;
    b->LastError = lastError;
}

}  // namespace

void MakeBindings()
{
    for (int i = 0; i < kOrcaVersionCount; i++) {
        // The parentheses zero the record, which is the unloaded state: Module null, RefCount 0.
        if (g_bindings[i] == nullptr) g_bindings[i] = new (std::nothrow) OrcaBinding();
    }
}

void FreeBindings()
{
    for (int i = 0; i < kOrcaVersionCount; i++) {
        delete g_bindings[i];
        // With the slot null, BindingFor answers null and a later MakeBindings allocates afresh.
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
    // The version is checked first because the window class and file name looked up below are null
    // for an unknown one.
    if (binding == nullptr || OrcaVersionIndex(version) < 0) return 0;
    // A further user only raises the count: two open sessions make it 2, the first close leaves 1,
    // and the second brings it to 0 and unloads.
    if (IsBindingLoaded(binding)) {
        binding->RefCount++;
        return 1;
    }
    binding->LastError = 0;
    binding->FrameWindow = FindWindowA(FrameWindowClass(version), nullptr);
    // Version 5's library finds its own DLLs only from PowerBuilder's directory.
    bool switched = version == 5;
    if (switched) SwitchToPBDirectory("path", nullptr, 0);

    const char* file = OrcaLibraryFile(version);
    // Zero means the file was found. Both this test and the load must run before RestoreDirectory.
    if (TestFileExists(file) != 0) {
        binding->LastError = kErrNoOrcaLibrary;
        if (switched) RestoreDirectory();
        return 0;
    }
    HMODULE module = LoadLibraryA(file);
    // Taken at once, since restoring the directory may change the thread's last error.
    DWORD loadError = GetLastError();
    if (switched) RestoreDirectory();
    if (module == nullptr) {
        binding->LastError = (int32_t)loadError;
        return 0;
    }
    // Stored before the lookups so that Unload can free the module if one of them fails.
    binding->Module = module;
    DWORD lookupError = 0;
    if (!LookUpEntryPoints(binding, module, &lookupError)) {
        // The fallback keeps LastError from reading 0, the value of a good load, after a failure.
        binding->LastError = lookupError ? (int32_t)lookupError : ERROR_PROC_NOT_FOUND;
        Unload(binding);
        return 0;
    }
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
