// One PowerBuilder version's ORCA library, loaded on demand and counted by its users.
//
// A binding is unloaded (Module null, RefCount 0) or loaded with RefCount >= 1; the first
// successful AcquireBinding loads it and the ReleaseBinding that brings RefCount to 0 unloads
// it. A loaded binding always has the five mandatory entry points (SessionOpen to
// SessionGetError); the others are null when the library lacks them.
#pragma once

#include "orca/orca_api.h"

struct OrcaBinding {
    void* FrameWindow;   // a frame window of the version found at the last load, or null
    int32_t LastError;   // 144 file not found, else the system's error; 0 after a good load
    PfnSessionOpen SessionOpen;
    PfnSessionClose SessionClose;
    PfnSessionSetLibraryList SessionSetLibraryList;
    PfnSessionSetCurrentAppl SessionSetCurrentAppl;
    PfnSessionGetError SessionGetError;
    PfnObjectQueryReference ObjectQueryReference;
    PfnObjectQueryHierarchy ObjectQueryHierarchy;
    PfnLibraryDirectory LibraryDirectory;
    PfnLibraryEntryInformation LibraryEntryInformation;
    PfnLibraryEntryExport LibraryEntryExport;
    PfnCompileEntryImport CompileEntryImport;
    PfnCompileEntryRegenerate CompileEntryRegenerate;
    PfnLibraryEntryCopy LibraryEntryCopy;
    PfnLibraryEntryMove LibraryEntryMove;
    PfnLibraryEntryDelete LibraryEntryDelete;
    PfnLibraryCreate LibraryCreate;
    PfnLibraryDelete LibraryDelete;
    PfnLibraryCommentModify LibraryCommentModify;
    PfnExecutableCreate ExecutableCreate;
    PfnDynamicLibraryCreate DynamicLibraryCreate;
    void* Module;        // the loaded library, or null
    int32_t RefCount;    // open sessions and the dialog's loads
};

// The three bindings, made by VInit (versions 5, 4, 3) and freed by WEP. MakeBindings keeps
// a binding that exists already, so a second VInit leaves open sessions valid; a binding whose
// memory cannot be had stays absent and its version cannot be opened.
void MakeBindings();
void FreeBindings();
OrcaBinding* BindingFor(int32_t version);  // null for a version other than 3, 4, 5
// 1 when the binding is loaded on return (RefCount raised), 0 otherwise (LastError says why).
// A null binding gives 0.
int32_t AcquireBinding(OrcaBinding* binding, int32_t version);
void ReleaseBinding(OrcaBinding* binding);  // the last use unloads; unloaded or null: no change
bool IsBindingLoaded(const OrcaBinding* binding);

// The versions 5, 4, 3 by index 0, 1, 2 (orca_versions.cpp, portable); -1 for any other.
const int kOrcaVersionCount = 3;
int OrcaVersionIndex(int32_t version);
// The ORCA library file and the frame window class of a version; null for other versions.
const char* OrcaLibraryFile(int32_t version);
const char* FrameWindowClass(int32_t version);

// Reads a library file's header: 3, 4 or 5; 99 when it cannot be opened; 999 unrecognised.
int32_t DetectVersion(const char* libraryFile);

// Moves into PowerBuilder 5's directory (from its App Paths registry key, read only) for the
// duration of a load or a search; RestoreDirectory goes back. valueName "path" reads the Path
// value (cut at its first ';'), the empty name the executable's path (its directory is kept,
// with the trailing backslash). The directory is copied into output (outputSize bytes) when one
// is given and it fits; a directory that does not fit is neither copied nor made current.
// While the current directory is too long to be saved (256 bytes), none is made current.
// Switches do not nest: there is one saved directory.
void SwitchToPBDirectory(const char* valueName, char* output, int32_t outputSize);
void RestoreDirectory();
