// One PowerBuilder version's ORCA library, loaded on demand and counted by its users, and the
// table of where those libraries come from.
//
// A binding is unloaded (Module null, RefCount 0) or loaded with RefCount >= 1; the first
// successful AcquireBinding loads it and the ReleaseBinding that brings RefCount to 0 unloads
// it. A loaded binding always has the five mandatory entry points (SessionOpen to
// SessionGetError); the others are null when the library lacks them.
#pragma once

#include "orca/orca_api.h"

// Where each version's ORCA library comes from, behind one table as the system services are:
// the DLL loads pborc0N0.dll (orca_libraries_win.cpp), the native build hands out our ORCA's
// entry points, linked in (standin/linked_orca_posix.cpp), and tests may install a fake.
struct OrcaLibraries {
    // Loads the version's library (3, 4 or 5): a module (any value but null) with every entry
    // point that it has in *entries and the others null; or null with *error 144 when there is
    // no library for the version, else the system's error.
    void* (*Load)(int32_t version, OrcaEntryPoints* entries, int32_t* error);
    // Gives back a module that Load handed out.
    void (*Unload)(void* module);
};

// The table in use: the build's own until a test installs another.
const OrcaLibraries& Orca();
// Installs a table (a test's fake); null goes back to the build's own. Returns the previous.
// Bindings loaded meanwhile keep the table that loaded them until they are unloaded.
const OrcaLibraries* InstallOrca(const OrcaLibraries* libraries);
// The build's own table.
const OrcaLibraries& DefaultOrca();

struct OrcaBinding {
    void* FrameWindow;   // a frame window of the version found at the last load, or null
    int32_t LastError;   // 144 file not found, 127 no ORCA, else the system's error; 0 after a load
    OrcaEntryPoints Entries;
    void* Module;        // the loaded library, or null
    const OrcaLibraries* LoadedBy;  // the table that gave Module, which takes it back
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

// The versions 5, 4, 3 by index 0, 1, 2 of the version table (orca_versions.cpp, portable); -1
// for any other.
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
