// An entry of one of the application's libraries, exported through ORCA.
//
// LibraryName is the library as written in the application's library list (or as VSetLibrary
// replaced it); it is never empty once Open succeeded.
#pragma once

#include <stdint.h>

#include "object/object_record.h"

// The export area for an entry whose source size is not known; also the area that learns
// whether a library holds an entry of a type without entry information.
const int32_t kUnknownSourceArea = 65535;

// Whether ORCA's entry information tells for certain whether a library holds an entry of the
// type: for queries, pipelines, projects and proxy objects an ORCA may give none (its comments
// and sizes are taken when it does).
bool HasEntryInformation(int32_t type);

class LibraryObject : public ObjectRecord {
public:
    char* LoadSource() override;
    int Open(OrcaSession* session, const char* source, const char* name, int32_t type,
             const EntryInformation& info) override;
};

// Fill References and Ancestors from the library; the ORCA result (0 when nothing was asked).
// A record of another kind, or of an entry type without them, collects nothing.
// Whether an ORCA result of an export says that the text area was too small for the text.
bool ExportAreaTooSmall(int32_t orcaResult);

int32_t CollectReferences(ObjectRecord* obj);
int32_t CollectAncestors(ObjectRecord* obj);

// ORCA's callbacks of the two queries, with the ObjectRecord as user data: each stores one
// reference (its type and at most the first 40 characters of its name) or one ancestor, and
// sends ORCA's record to the object's notification window while a message is registered.
void ORCA_CALL ReferenceCallback(OrcaReference* reference, void* userData);
void ORCA_CALL AncestorCallback(OrcaHierarchy* hierarchy, void* userData);
