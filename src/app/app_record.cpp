// The application table and the life of an AppRecord.
#include "app/app_record.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "app/app_objects.h"

namespace {

// Keeps the open applications in a fixed table and carries a record from allocation to release,
// along with its error text. CreateAppRecord registers a zeroed record, PrepareAppLists then gives
// it its lists, and DestroyAppRecord undoes both. The used slots stay contiguous from 0, which the
// search by name relies on to stop early.
AppRecord* g_table[kMaxApps];
int32_t g_tableCount = 0;
int32_t g_globalLastError = 0;

const char kNotFoundSuffix[] = " - not found";

// The fixed message of a code, or null when the code has none.
const char* FixedMessage(int32_t code)
{
    switch (code) {
    case kErrParsingObjectCode: return "Error parsing object code";
    case kErrOpenLibraryFile: return "Unable to open library file";
    case kErrOpenIniFile: return "Failed to open INI file";
    case kErrNoPbIni: return "Cannot find PB.INI for application";
    case kErrAnalysisFailed: return "Object analysis failed";
    case kErrOpenObject: return "Failure to open object";
    case kErrRegenerate: return "Failure to regenerate object";
    case kErrReadOnly: return "Application in read only mode";
    case kErrNoMemory: return "Unable to allocate memory";
    // kErrNotFound ends up here too, because its message is built from the subject already in
    // DetailText.
    default: return nullptr;
    }
}

bool EndsWith(const char* text, const char* suffix)
{
    size_t n = strlen(text), m = strlen(suffix);
    return n >= m && memcmp(text + n - m, suffix, m) == 0;
}

}  // namespace

AppRecord* CreateAppRecord()
{
    if (g_tableCount >= kMaxApps) return nullptr;  // never a ninth record
    // Zeroed memory leaves the list pointers null, the strings empty and LastError 0 until later
    // steps fill them.
    AppRecord* app = static_cast<AppRecord*>(calloc(1, sizeof(AppRecord)));
    if (app == nullptr) return nullptr;
    app->GlobalsBuffer.Init();
    app->ObjectListBuffer.Init();
    app->Slot = g_tableCount;
    g_table[g_tableCount++] = app;
    return app;
}

bool PrepareAppLists(AppRecord* app)
{
    if (app->GlobalsBuffer.Grow(kGlobalsRoom) == 0) {
        app->LastError = kErrNoMemory;
        return false;
    }
    app->GlobalVariables = ItemList::Create(&app->GlobalsBuffer);
    app->GlobalExtFunctions = ItemList::Create(&app->GlobalsBuffer);
    if (app->ObjectListBuffer.Grow(kObjectListRoom) == 0) {
        app->LastError = kErrNoMemory;
        return false;
    }
    app->Objects = ObjectList::Create(&app->ObjectListBuffer);
    // The three creations are tested together. Whatever was made stays in the record, where
    // ReleaseAppLists finds it.
    if (app->GlobalVariables == nullptr || app->GlobalExtFunctions == nullptr ||
        app->Objects == nullptr) {
        app->LastError = kErrNoMemory;
        return false;
    }
    return true;
}

void ReleaseAppLists(AppRecord* app)
{
    DestroyAppObjects(app);
    ItemList::Destroy(app->GlobalVariables);
    ItemList::Destroy(app->GlobalExtFunctions);
    // Nulling both pointers is what makes a second call harmless; DestroyAppObjects does the same
    // for the object list.
    app->GlobalVariables = app->GlobalExtFunctions = nullptr;
}

AppRecord* FindAppRecord(const char* appName, const char* appLibrary, const char* iniPath,
                         bool* tableFull)
{
    *tableFull = g_tableCount >= kMaxApps;
    if (*tableFull) return nullptr;
    // Without an INI path, the application name and library alone decide, and the lowest matching
    // slot wins.
    bool withIni = iniPath != nullptr && iniPath[0] != '\0';
    for (int32_t i = 0; i < kMaxApps && g_table[i] != nullptr; ++i) {
        AppRecord* app = g_table[i];
        if (strcasecmp(app->AppName, appName) != 0) continue;
        if (strcasecmp(app->AppLibrary, appLibrary) != 0) continue;
        if (withIni && strcasecmp(app->IniPath, iniPath) != 0) continue;
        return app;
    }
    return nullptr;
}

bool IsAppRecord(const void* address)
{
    // Unused slots hold null, so a null address would otherwise count as a registered record.
    if (address == nullptr) return false;
    for (int32_t i = 0; i < kMaxApps; ++i) {
        // The address is only compared and not read through, so a stale or arbitrary handle can be
        // tested.
        if (g_table[i] == address) return true;
    }
    return false;
}

void DestroyAppRecord(AppRecord* app)
{
    int32_t k = app->Slot;
    int32_t n = g_tableCount;
    // The table is touched only when it really holds this record at its Slot; the record is freed
    // in either case.
    if (k >= 0 && k < n && g_table[k] == app) {
        if (k != n - 1) {
            // With 4 records, destroying slot 1 moves the record of slot 3 there and sets its Slot
            // to 1; slot 3 becomes null and the count 3.
            g_table[k] = g_table[n - 1];
            g_table[k]->Slot = k;
        }
        g_table[n - 1] = nullptr;
        g_tableCount = n - 1;
    }
    // The lists lie in the two buffers, so they go before the buffers are released.
    ReleaseAppLists(app);
    app->GlobalsBuffer.Release();
    app->ObjectListBuffer.Release();
    free(app);
}

const char* ErrorMessage(AppRecord* app)
{
    const char* fixed = FixedMessage(app->LastError);
    if (fixed != nullptr) {
        memset(app->DetailText, 0, sizeof app->DetailText);
        // The copy stops one short of the array, and the zero fill before it supplies the closing
        // NUL.
        strncpy(app->DetailText, fixed, sizeof app->DetailText - 1);
    } else if (app->LastError == kErrNotFound && !EndsWith(app->DetailText, kNotFoundSuffix)) {
        // A long subject gives way to the suffix, so that the message always says what it is.
        size_t subjectRoom = sizeof app->DetailText - 1 - (sizeof kNotFoundSuffix - 1);
        // The room is 48 less the NUL and the 12 characters of the suffix, 35 in all, so a
        // 40-character subject loses its last 5.
        if (strlen(app->DetailText) > subjectRoom) app->DetailText[subjectRoom] = '\0';
        // Asking again for the same error does not append twice, because the suffix test above
        // then fails.
        strcat(app->DetailText, kNotFoundSuffix);
    }
    return app->DetailText;
}

void SetNotFound(AppRecord* app, int32_t type, const char* name)
{
    app->LastError = kErrNotFound;
    memset(app->DetailText, 0, sizeof app->DetailText);
    snprintf(app->DetailText, sizeof app->DetailText, "%d%s", (int)type, name ? name : "");
}

int32_t CopyErrorMessage(AppRecord* app, char* buffer, int32_t size)
{
    const char* message = ErrorMessage(app);
    size_t length = strlen(message);
    // The NUL needs a place too: a message of 10 characters is refused at size 10 and copied at
    // size 11.
    if (buffer == nullptr || size <= 0 || length >= (size_t)size) return 0;
    memcpy(buffer, message, length + 1);
    return app->LastError;
}

int32_t AppTableCount() { return g_tableCount; }

AppRecord* AppTableSlot(int32_t slot)
{
    // A slot within the table but past the count yields null, since unused slots are kept null.
    return (slot >= 0 && slot < kMaxApps) ? g_table[slot] : nullptr;
}

int32_t GlobalLastError() { return g_globalLastError; }

void SetGlobalLastError(int32_t code) { g_globalLastError = code; }
