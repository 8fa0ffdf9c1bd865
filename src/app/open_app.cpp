// Opening an application on its PB.INI library list with a private work library, closing it,
// and listing its libraries to a caller's window.
#include "app/open_app.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "app/pb_ini.h"
#include "app/work_library.h"
#include "common/module_state.h"
#include "common/timestamp.h"
#include "object/object_record.h"
#include "orca/orca_session.h"
#include "platform/core_services.h"
#include "platform/list_memory.h"
#include "platform/system.h"

namespace {

const uint32_t kLibraryListSize = 16384;
const int kKeySize = 256;

// Puts the work library's path and ';' at the start of the list text: true when the work
// library is in place. Otherwise the application goes read-only with LastError 148.
bool MakeWorkLibrary(AppRecord* app)
{
    char* path = app->LibraryListText;
    bool inPlace = NameWorkLibrary(app, WorkLibraryModule(), path);
    // A file left by an earlier run is used as it is.
    if (inPlace && !System().Exists(path)) {
        inPlace = LibraryCreate(app->Session, path, "") == 0;
    }
    if (!inPlace) {
        UnlockWorkLibrary(app);
        app->LastError = kErrNoWorkLibrary;
        app->ReadOnly = 1;
        memset(path, 0, kWorkPathSize);
        return false;
    }
    app->ReadOnly = 0;
    strcat(path, ";");
    return true;
}

bool ReadLibraryList(AppRecord* app, bool* workLibraryInPlace)
{
    char* text = AllocateListMemory(kLibraryListSize, &app->LibraryListMemory);
    if (text == nullptr) {
        app->LastError = kErrNoMemory;
        return false;
    }
    app->LibraryListText = text;

    // Names and paths were checked to fit their fields, so the key fits.
    char key[kKeySize];
    snprintf(key, sizeof key, "$%s(%s)", app->AppLibrary, app->AppName);
    if (app->IniPath[0] == '\0') FindPBIni(app->IniPath, kIniPathSize, "Application", key);
    if (app->IniPath[0] == '\0') {
        app->LastError = kErrNoPbIni;
        return false;
    }

    *workLibraryInPlace = MakeWorkLibrary(app);

    uint32_t used = (uint32_t)strlen(text);
    uint32_t room = kLibraryListSize - used;
    uint32_t read = System().ProfileString("Application", key, "", text + used, room, app->IniPath);
    // A value that fills the room may have been cut: its last name would be wrong.
    if (read == 0 || read >= room - 1) {
        app->LastError = kErrNoLibraryList;
        return false;
    }
    uint32_t textLength = used + read;

    int32_t count = SplitLibraryList(app);
    if (count > kMaxLibraries || SessionSetLibraryList(app->Session, app->Libraries, count) != 0) {
        app->LastError = kErrNoLibraryList;
        return false;
    }
    app->LibraryCount = count;

    ShrinkListMemory(&app->LibraryListMemory, textLength + 1);
    return true;
}

bool StartApp(AppRecord* app, const char* appName, const char* appLibrary, int32_t version,
              bool* workLibraryInPlace)
{
    app->Session = CreateSession(nullptr);
    if (app->Session == nullptr) {
        app->LastError = kErrNoMemory;
        return false;
    }
    int32_t opened = version == 0 ? OpenSessionForLibrary(app->Session, appLibrary)
                                  : OpenSession(app->Session, version);
    if (!opened) {
        // ORCA giving no session leaves the binding's 0, which must not read as success.
        app->LastError = app->Session->LastError != 0 ? app->Session->LastError : kErrNoSession;
        return false;
    }
    CopyField(app->AppName, kAppNameSize, appName);
    CopyField(app->AppLibrary, kAppLibrarySize, appLibrary);
    app->Notify = Notifier{nullptr, 0};
    memset(app->Libraries, 0, sizeof app->Libraries);

    if (!ReadLibraryList(app, workLibraryInPlace)) return false;
    if (!PrepareAppLists(app)) return false;
    if (SessionSetCurrentAppl(app->Session, app->AppLibrary, app->AppName) != 0) {
        app->LastError = app->Session->LastError;
        return false;
    }
    app->OpenCount = 1;
    return true;
}

// Releases everything the application owns, then the record: on close, and after a failed
// open, for whatever the open had made by then.
void TearDownApp(AppRecord* app, bool deleteWorkLibrary)
{
    ReleaseAppLists(app);
    CloseSession(app->Session);
    DestroySession(app->Session);
    app->Session = nullptr;
    // After the session is closed, so that ORCA holds the file no more.
    if (deleteWorkLibrary && app->LibraryListText) {
        char path[kWorkPathSize];
        WorkLibraryPath(app, path, sizeof path);
        System().RemoveFile(path);
    }
    // Only once the file is gone may another application take its name.
    UnlockWorkLibrary(app);
    FreeListMemory(app->LibraryListMemory);
    app->LibraryListMemory = nullptr;
    app->LibraryListText = nullptr;
    DestroyAppRecord(app);
}

bool StartsWithBlank(const char* text) { return text[0] == ' '; }

// The code of an open refused before any record is made, or 0.
int32_t CheckOpenArguments(const char* appName, const char* appLibrary, const char* iniPath)
{
    if (strlen(appName) >= (size_t)kAppNameSize || strlen(appLibrary) >= (size_t)kAppLibrarySize) {
        return kErrOpenLibraryFile;
    }
    if (!StartsWithBlank(iniPath) && strlen(iniPath) >= (size_t)kIniPathSize) return kErrNoPbIni;
    return 0;
}

// The directory callback: one notice per entry whose information can be read.
void ORCA_CALL NotifyDirectoryEntry(OrcaDirEntry* entry, void* userData)
{
    AppRecord* app = static_cast<AppRecord*>(userData);
    DirectoryNotice notice = {};
    CopyOrcaComments(notice.Comments, entry->Comments);
    time_t seconds = (time_t)entry->CreateTime;
    struct tm local = {};
    if (const struct tm* converted = localtime(&seconds)) local = *converted;
    FormatTimestamp(local, kYearSpacePadded, notice.TimeText, sizeof notice.TimeText);
    notice.CreateTime = entry->CreateTime;
    notice.EntrySize = entry->EntrySize;
    notice.EntryName = entry->EntryName;
    notice.EntryType = entry->EntryType;

    EntryInformation info = {};
    if (LibraryEntryInformation(app->Session, app->ListingLibrary, entry->EntryName,
                                entry->EntryType, &info) != 0) {
        return;
    }
    CopyOrcaComments(notice.Comments, info.Comments);
    SendToWindow(app->Notify.Window, app->Notify.Message, 0, reinterpret_cast<intptr_t>(&notice));
}

int32_t ListLibrary(AppRecord* app, int32_t index)
{
    app->ListingLibrary = app->Libraries[index - 1];
    return LibraryDirectory(app->Session, app->ListingLibrary, nullptr, 0, &NotifyDirectoryEntry,
                            app);
}

}  // namespace

AppRecord* OpenAppRecord(const char* appName, const char* appLibrary, char* iniPath,
                         int32_t version)
{
    if (appName == nullptr) appName = "";
    if (appLibrary == nullptr) appLibrary = "";
    const char* givenIniPath = iniPath ? iniPath : "";
    int32_t refused = CheckOpenArguments(appName, appLibrary, givenIniPath);
    if (refused) {
        SetGlobalLastError(refused);
        return nullptr;
    }

    bool tableFull = false;
    AppRecord* open = FindAppRecord(appName, appLibrary, givenIniPath, &tableFull);
    if (open) {
        open->OpenCount++;
        return open;
    }
    AppRecord* app = tableFull ? nullptr : CreateAppRecord();
    if (app == nullptr) {
        SetGlobalLastError(kErrNoMemory);
        return nullptr;
    }
    if (givenIniPath[0] != '\0' && !StartsWithBlank(givenIniPath)) {
        CopyField(app->IniPath, kIniPathSize, givenIniPath);
    }

    bool workLibraryInPlace = false;
    if (!StartApp(app, appName, appLibrary, version, &workLibraryInPlace)) {
        SetGlobalLastError(app->LastError);
        TearDownApp(app, workLibraryInPlace);
        return nullptr;
    }
    if (iniPath && iniPath[0] != '\0' && strlen(app->IniPath) < strlen(iniPath)) {
        strcpy(iniPath, app->IniPath);
    }
    return app;
}

int32_t CloseAppRecord(AppRecord* app)
{
    if (!IsAppRecord(app)) return 0;
    app->OpenCount--;
    if (app->OpenCount > 0) return 0;
    TearDownApp(app, app->ReadOnly == 0);
    return 1;
}

int16_t RegisterNotification(AppRecord* app, void* window, int32_t message)
{
    if (app->Session == nullptr || !WindowExists(window)) return 0;
    app->Notify.Window = window;
    app->Notify.Message = (uint16_t)(message & 0xFFFF);
    return (int16_t)app->Notify.Message;
}

int32_t ListAppDirectory(AppRecord* app, int32_t index, void* window, int32_t message)
{
    OrcaSession* session = app->Session;
    if (session == nullptr || index < 0 || index > app->LibraryCount) return -1;
    Notifier saved = app->Notify;
    if ((message & 0xFFFF) != 0) app->Notify.Message = (uint16_t)(message & 0xFFFF);
    if (window != nullptr) app->Notify.Window = window;

    int32_t result = 0;
    if (index == 0) {
        for (int32_t i = 1; i <= app->LibraryCount; i++) result = ListLibrary(app, i);
    } else {
        result = ListLibrary(app, index);
    }

    app->Notify = saved;
    return result;
}
