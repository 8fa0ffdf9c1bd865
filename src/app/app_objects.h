// The application's objects: its list of open objects and its global lists.
#pragma once

#include <stdint.h>

struct AppRecord;
class ObjectRecord;

// The first listed object with the name and type (and library, unless found by a search of
// the library list); null with LastError 99.
ObjectRecord* FindListedObject(AppRecord* app, const char* name, const char* library,
                               int32_t type);
// The same for a caller's search (VFindObject): when none matches, error 99 names the entry.
ObjectRecord* FindObject(AppRecord* app, const char* name, const char* library, int32_t type);
// 1 when obj was listed and is destroyed; 0 when it is not listed.
int32_t CloseListedObject(AppRecord* app, ObjectRecord* obj);
void ReleaseListedSources(AppRecord* app);  // every listed object's text; lists and Mode stay
// Gives the application a record it made: listed, or held unlisted (found by no lookup but
// freed with the rest). False when the list cannot take it; the caller still owns it then.
bool AdoptObject(AppRecord* app, ObjectRecord* obj, bool listed);
// Destroys every object the application owns, listed or held, and its object list.
void DestroyAppObjects(AppRecord* app);

// Refills the application's global lists from an analysed application object.
void RebuildGlobalLists(AppRecord* app, ObjectRecord* obj);
