// Bringing an object's source back into its library, and regenerating library entries.
#pragma once

#include <stdint.h>

#include "orca/orca_api.h"

struct AppRecord;
class ObjectRecord;

// The most of a compile message's text that a compile-error line keeps.
const int kCompileMessageKept = 502;

// Imports the object's text into the work library (library 1), collecting ORCA's messages into
// its CompileErrors, then moves the entry into the object's library and refreshes its entry
// information from there. 0 on success; 113 in read-only mode (CompileErrors kept); -1 when
// the object is not listed in app; 102 when its text cannot be loaded; else the import's or
// the move's result.
int32_t CompileObject(AppRecord* app, ObjectRecord* obj);

// The compile-error callback: stores "line:message" (message cut to kCompileMessageKept
// characters) in the CompileErrors of the ObjectRecord given as user data, if any.
void ORCA_CALL CollectCompileError(OrcaCompileError* error, void* userData);

// Regenerates one entry through the application's session; clears the application's error.
int32_t RegenerateEntry(AppRecord* app, const char* library, const char* entry, int32_t type);
// Regenerates a listed object's entry and refreshes its entry information; -1 when not listed.
int32_t RegenerateListedObject(AppRecord* app, ObjectRecord* obj);
