// Finding an entry in the application's libraries and making, or reusing, its object.
#include "app/get_object.h"

#include <stdlib.h>
#include <string.h>

#include "app/app_objects.h"
#include "app/app_record.h"
#include "app/make_object.h"
#include "object/library_object.h"
#include "object/object_record.h"
#include "orca/orca_session.h"

namespace {

// Whether the library holds the entry, for types without entry information: its export works.
bool LibraryExportsEntry(OrcaSession* session, const char* library, const char* name,
                         int32_t type)
{
    char* area = static_cast<char*>(calloc((size_t)kUnknownSourceArea, 1));
    if (area == nullptr) return false;
    int32_t result = LibraryEntryExport(session, library, name, type, area, kUnknownSourceArea);
    free(area);
    // A text too long for the area is there all the same.
    return result == 0 || ExportAreaTooSmall(result);
}

// The entry's information into *info: true when the library holds the entry. An ORCA may give
// no information for queries, pipelines, projects and proxy objects: for them a refused call
// leaves *info cleared, and the export tells whether the library holds the entry when
// exportTells is set (else it is taken to be there).
bool ReadInformation(OrcaSession* session, const char* library, const char* name, int32_t type,
                     EntryInformation* info, bool exportTells)
{
    if (LibraryEntryInformation(session, library, name, type, info) == 0) return true;
    memset(info, 0, sizeof *info);
    if (HasEntryInformation(type)) return false;
    if (exportTells && !LibraryExportsEntry(session, library, name, type)) return false;
    // The refused information call, and an export area too small, are no failure of the get.
    AcceptOrcaFailure(session);
    return true;
}

// An object already listed gets only what the level adds to it: source or analysis.
ObjectRecord* ReuseObject(AppRecord* app, ObjectRecord* obj, int32_t level)
{
    if (level == kLevelAnalysed && obj->Mode < kModeAnalysed) {
        CompleteObject(app, obj);
    } else if (level == kLevelSource && obj->Mode < kModeSource) {
        obj->LoadSource();
    }
    return obj;
}

ObjectRecord* FromNamedLibrary(AppRecord* app, const char* name, const char* library,
                               int32_t type, int32_t level, EntryInformation* info)
{
    for (int32_t i = 0; i < app->LibraryCount; ++i) {
        const char* candidate = app->Libraries[i];
        if (candidate == nullptr || strcmp(candidate, library) != 0) continue;
        if (!ReadInformation(app->Session, candidate, name, type, info, false)) return nullptr;
        return MakeObject(app, name, type, candidate, "", *info, level);
    }
    return nullptr;
}

ObjectRecord* FromLibrarySearch(AppRecord* app, const char* name, char* library, int32_t type,
                                int32_t level, EntryInformation* info)
{
    bool searched = library[0] == ' ';
    bool refused = false;
    for (int32_t i = 0; i < app->LibraryCount; ++i) {
        const char* candidate = app->Libraries[i];
        if (candidate == nullptr) continue;
        if (!ReadInformation(app->Session, candidate, name, type, info, true)) {
            refused = true;
            continue;
        }
        // The libraries searched before, which lack the entry, failed nothing of the get's.
        if (refused) AcceptOrcaFailure(app->Session);
        ObjectRecord* obj = MakeObject(app, name, type, candidate, "", *info, level);
        if (obj == nullptr) continue;
        if (searched && strlen(candidate) < strlen(library)) strcpy(library, candidate);
        return obj;
    }
    return nullptr;
}

}  // namespace

ObjectRecord* GetLibraryObject(AppRecord* app, const char* name, char* library, int32_t type,
                               int32_t level)
{
    static char noLibrary[1] = "";
    if (library == nullptr) library = noLibrary;
    if (name == nullptr) name = "";
    app->LastError = kErrNone;
    EntryInformation info;
    memset(&info, 0, sizeof info);

    ObjectRecord* open = FindListedObject(app, name, library, type);
    app->LastError = kErrNone;  // not finding an open object is no error here
    if (open != nullptr) return ReuseObject(app, open, level);

    bool searched = library[0] == ' ';
    ObjectRecord* obj = (library[0] == '\0' || searched)
                            ? FromLibrarySearch(app, name, library, type, level, &info)
                            : FromNamedLibrary(app, name, library, type, level, &info);
    if (obj == nullptr) {
        SetNotFound(app, type, name);
        return nullptr;
    }
    obj->LibraryFlag = searched ? 1 : 0;
    return obj;
}
