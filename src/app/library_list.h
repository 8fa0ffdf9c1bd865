// The names of an open application's library list, cut out of its list text in place.
#pragma once

#include <stdint.h>

#include "app/app_record.h"

// Cuts the library list text into Libraries at each ';' and returns the number of names found
// (an empty name between two separators counts, one after a final separator does not). Only
// the first kMaxLibraries names are stored; a larger result means the list is too long.
int32_t SplitLibraryList(AppRecord* app);

// Library index's path (1-based) with its NUL into buffer: its length; 0 for an index outside
// the list; -2 when the path has size characters or more.
int32_t CopyLibraryPath(const AppRecord* app, int32_t index, char* buffer, int32_t size);
