// Turning an entry of an application's libraries into an object handle.
#pragma once

#include <stdint.h>

struct AppRecord;
class ObjectRecord;

// The object for entry name of the type, completed to level (0 to 3). library names the one
// library of the application's list to use; empty (or null) searches the list in order; a text
// beginning with a blank searches too, receives the found library's name when that is shorter
// than the text, and marks the object as found by a search. An object already open is reused
// with the missing source or analysis added. Null with LastError 99 and the detail text
// "<type><name>" when no library gives the entry.
ObjectRecord* GetLibraryObject(AppRecord* app, const char* name, char* library, int32_t type,
                               int32_t level);
