// The application's objects: its list of open objects, and its global lists rebuilt from its
// analysed application object.
#include "app/app_objects.h"

#include <string.h>

#include "analysis/analysis_scratch.h"
#include "analysis/section_scanner.h"
#include "app/app_record.h"
#include "object/object_record.h"

namespace {

// Looks up, closes, adopts and frees the objects of an application, and refills its two global
// lists from source text. A lookup compares type, name and library, and a miss leaves its code in
// LastError. The object list may be absent, so lookup, closing, source release and adoption each
// test for null first.
bool Matches(const ObjectRecord* obj, const char* name, const char* library, int32_t type)
{
    if (obj->EntryType != type || strcmp(obj->EntryName, name) != 0) return false;
    // With LibraryFlag 1, type and name alone decide. Otherwise a null library compares as an
    // empty string and matches only an object whose LibraryName is empty.
    return obj->LibraryFlag == 1 || strcmp(obj->LibraryName, library ? library : "") == 0;
}

}  // namespace

ObjectRecord* FindListedObject(AppRecord* app, const char* name, const char* library,
                               int32_t type)
{
    if (app->Objects != nullptr && name != nullptr) {
        for (ObjectRecord* obj : *app->Objects) {
            if (Matches(obj, name, library, type)) return obj;
        }
    }
    app->LastError = kErrNotFound;
    return nullptr;
}

ObjectRecord* FindObject(AppRecord* app, const char* name, const char* library, int32_t type)
{
    ObjectRecord* obj = FindListedObject(app, name, library, type);
    // The inner lookup sets only the code; this adds the detail text that names the entry.
    if (obj == nullptr) SetNotFound(app, type, name);
    return obj;
}

int32_t CloseListedObject(AppRecord* app, ObjectRecord* obj)
{
    int32_t n = app->Objects != nullptr ? app->Objects->IndexOf(obj) : 0;
    if (n == 0) return 0;
    DestroyObject(obj);
    // Until this call the list still holds the destroyed object's pointer, so nothing that walks
    // the list may come between the two steps.
    app->Objects->RemoveAt(n);
    return 1;
}

void ReleaseListedSources(AppRecord* app)
{
    if (app->Objects == nullptr) return;
    for (ObjectRecord* obj : *app->Objects) ReleaseSource(obj);
}

bool AdoptObject(AppRecord* app, ObjectRecord* obj, bool listed)
{
    if (app->Objects == nullptr) return false;
    return listed ? app->Objects->Add(obj) : app->Objects->Hold(obj);
}

void DestroyAppObjects(AppRecord* app)
{
    ObjectList::Destroy(app->Objects);
    app->Objects = nullptr;
}

void RebuildGlobalLists(AppRecord* app, ObjectRecord* obj)
{
    if (app == nullptr || obj == nullptr) return;
    TextBuffer& buffer = app->GlobalsBuffer;
    if (buffer.Used != 0) {
        // Both lists keep their entries in this one buffer, so they are emptied before it is
        // reset.
        if (app->GlobalVariables) app->GlobalVariables->Clear();
        if (app->GlobalExtFunctions) app->GlobalExtFunctions->Clear();
        buffer.Reset();
        buffer.Grow(kGlobalsRoom);
    } else if (buffer.Free < kGlobalsRoom) {
        // An earlier rebuild stored nothing and left the buffer trimmed to nothing.
        buffer.Grow(kGlobalsRoom - buffer.Free);
    }
    const char* text = EnsureSource(obj);
    if (text != nullptr) {
        AnalysisScratch scratch;
        // The CR LF within each keyword ties it to the start of a line.
        ScanSection(&scratch, obj, text, app->GlobalVariables, "\r\nglobal variables",
                    "\r\nend variables", false);
        ScanSection(&scratch, obj, text, app->GlobalExtFunctions, "\r\ntype prototypes",
                    "\r\nend prototypes", false);
    }
    buffer.Resize(0);
}
