// Object records made for an application, from its libraries or from exported files.
#pragma once

#include <stdint.h>

#include "orca/orca_api.h"

struct AppRecord;
class ObjectRecord;

// Makes, opens and completes a record to the level (0 to 3); null on failure, with the
// application's LastError telling why (99, 101, 103, 129, or a system error). A record whose
// text failed to load (102) or analyse (100) is returned unlisted, held by the application.
ObjectRecord* MakeObject(AppRecord* app, const char* name, int32_t type, const char* library,
                         const char* path, const EntryInformation& info, int32_t level);
// Loads and analyses a listed record again; returns the application's error code.
int32_t CompleteObject(AppRecord* app, ObjectRecord* obj);

// Reads an exported source file into a FileObject of app, completed to level.
ObjectRecord* ObjectFromFile(AppRecord* app, const char* path, int32_t level);
