// The work behind each ORCA entry point of the stand-in, on an open session. Every
// operation returns 0 or a negative StandinError and records a failure in the session.
// Libraries are read whole for each call and written back whole and atomically, so a
// callback that calls into the stand-in again sees consistent files.
#pragma once

#include <stdint.h>

#include "orca/orca_api.h"
#include "standin_session.h"

int32_t SetLibraryList(StandinSession& s, char** names, int32_t count);
int32_t SetCurrentApplication(StandinSession& s, const char* library, const char* application);
void GetLastErrorText(const StandinSession& s, char* buffer, int32_t size);

int32_t ListLibrary(StandinSession& s, const char* library, char* commentBuffer,
                    int32_t commentSize, OrcaDirCallback callback, void* userData);
int32_t GetEntryInformation(StandinSession& s, const char* library, const char* entry,
                            int32_t type, EntryInformation* info);
int32_t ExportEntry(StandinSession& s, const char* library, const char* entry, int32_t type,
                    char* buffer, int32_t size);
int32_t ImportEntry(StandinSession& s, const char* library, const char* entry, int32_t type,
                    const char* comments, const char* text, int32_t length,
                    OrcaCompileCallback callback, void* userData);
int32_t RegenerateEntry(StandinSession& s, const char* library, const char* entry, int32_t type,
                        OrcaCompileCallback callback, void* userData);

// move: the entry leaves the source library once it is stored in the destination.
int32_t CopyEntry(StandinSession& s, const char* source, const char* destination,
                  const char* entry, int32_t type, bool move);
int32_t DeleteEntry(StandinSession& s, const char* library, const char* entry, int32_t type);

int32_t CreateLibrary(StandinSession& s, const char* library, const char* comment);
int32_t DeleteLibrary(StandinSession& s, const char* library);
int32_t SetLibraryComment(StandinSession& s, const char* library, const char* comment);

int32_t QueryHierarchy(StandinSession& s, const char* library, const char* entry, int32_t type,
                       OrcaHierarchyCallback callback, void* userData);
int32_t QueryReferences(StandinSession& s, const char* library, const char* entry, int32_t type,
                        OrcaReferenceCallback callback, void* userData);

// Executables and dynamic libraries are not built by the stand-in.
int32_t RefuseBuild(StandinSession& s, const char* what);
