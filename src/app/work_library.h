// The private work library of an open application: named beside the work-library module, one
// letter per name, and locked for as long as the application is open.
#pragma once

#include <stddef.h>

struct AppRecord;

// Room for a work library's path, with its NUL.
const size_t kWorkPathSize = 260;

// The work library's path: library 1 of the list text, ending at the first ';' or NUL.
void WorkLibraryPath(const AppRecord* app, char* path, size_t size);

// Names the work library from the template beside module's file (null: the executable) into
// path (kWorkPathSize bytes) and locks it, skipping a name that another open application of
// this or another process holds. False when every letter is taken or the module has no path.
bool NameWorkLibrary(AppRecord* app, void* module, char* path);

// Releases the application's lock; nothing when it holds none.
void UnlockWorkLibrary(AppRecord* app);
