// The common way an object record is made, completed and listed, and objects from files.
#include "app/make_object.h"

#include <new>

#include "analysis/parse_object.h"
#include "app/app_objects.h"
#include "app/app_record.h"
#include "object/library_object.h"
#include "object/object_record.h"
#include "platform/file_search.h"
#include "platform/system.h"

namespace {

// Runs the analysis on a loaded record; the application's error code afterwards.
int32_t AnalyseObject(AppRecord* app, ObjectRecord* obj)
{
    PrepareAnalysis(obj);
    if (!ParseObjectSource(obj)) {
        app->LastError = kErrAnalysisFailed;
        return app->LastError;
    }
    if (obj->EntryType == kEntryApplication) RebuildGlobalLists(app, obj);
    app->LastError = kErrNone;
    return app->LastError;
}

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

}  // namespace

ObjectRecord* MakeObject(AppRecord* app, const char* name, int32_t type, const char* library,
                         const char* path, const EntryInformation& info, int32_t level)
{
    app->LastError = kErrNone;
    ObjectRecord* obj;
    const char* source;
    if (!IsEmpty(library)) {
        obj = new (std::nothrow) LibraryObject;
        source = library;
    } else if (!IsEmpty(path)) {
        obj = new (std::nothrow) FileObject;
        source = path;
    } else {
        app->LastError = kErrNoSource;
        return nullptr;
    }
    if (obj == nullptr) {
        app->LastError = kErrNoMemory;
        return nullptr;
    }
    if (!obj->Open(app->Session, source, name, type, info)) {
        DestroyObject(obj);
        app->LastError = kErrOpenObject;
        return nullptr;
    }
    obj->Notify = &app->Notify;
    CollectReferences(obj);
    if (level >= kLevelAncestors) CollectAncestors(obj);
    if (level >= kLevelSource && obj->LoadSource() == nullptr) app->LastError = kErrLoadSource;
    if (level == kLevelAnalysed && obj->SourceText != nullptr) AnalyseObject(app, obj);
    // One whose text failed to load or analyse is handed out unlisted, held by the application
    // all the same, so that closing the application frees it. One that cannot be adopted
    // would be freed by nobody.
    if (!AdoptObject(app, obj, app->LastError == kErrNone)) {
        DestroyObject(obj);
        app->LastError = kErrNoMemory;
        return nullptr;
    }
    return obj;
}

int32_t CompleteObject(AppRecord* app, ObjectRecord* obj)
{
    if (obj->LoadSource() == nullptr) {
        app->LastError = kErrLoadSource;
        return app->LastError;
    }
    return AnalyseObject(app, obj);
}

ObjectRecord* ObjectFromFile(AppRecord* app, const char* path, int32_t level)
{
    if (IsEmpty(path)) {
        app->LastError = kErrNoSource;
        return nullptr;
    }
    if (uint32_t error = TestFileExists(path)) {
        app->LastError = (int32_t)error;
        return nullptr;
    }
    ExportHeader header;
    int32_t result = ReadExportHeader(path, &header);
    if (result == -1) {
        // Found by the system's search but not where the path says.
        uint32_t error = System().LastFileError();
        app->LastError = error ? (int32_t)error : (int32_t)kFileNotFound;
        return nullptr;
    }
    if (result != 0) {
        app->LastError = result;
        return nullptr;
    }
    return MakeObject(app, header.Name, header.Type, nullptr, path, header.Info, level);
}
