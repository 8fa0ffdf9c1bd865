// Searching a library entry that is not opened as an object.
#pragma once

#include <stdint.h>

struct AppRecord;

// Exports the entry through the application's session into a temporary buffer and counts the
// occurrences of find in it, sending each match's excerpt to the window (see SearchEntryText).
// 0 when find is empty, the entry's information or text cannot be read, or memory is lacking.
int32_t BrowseLibraryEntry(AppRecord* app, const char* entry, const char* library, int32_t type,
                           const char* find, int32_t matchCase, void* window, int32_t message);
