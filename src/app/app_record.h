// The record behind an application handle, and the table of open applications.
//
// The table holds at most 8 records in slots 0 to count - 1, without gaps; a registered
// record's Slot is its index. Destroying a record moves the last one into its slot.
#pragma once

#include <stdint.h>

#include "common/codes.h"
#include "common/notifier.h"
#include "core/item_list.h"
#include "core/text_buffer.h"
#include "object/object_list.h"

struct OrcaSession;

const int kMaxApps = 8;
const int kMaxLibraries = 128;
const int kAppNameSize = 41;
const int kAppLibrarySize = 128;
const int kIniPathSize = 255;
const int kDetailTextSize = 48;
// The globals buffer holds the global lists of one reading of the application object's
// declarations, in a fixed room that every rebuild starts from again (24 KB).
const uint32_t kGlobalsRoom = 24576;
const uint32_t kObjectListRoom = 16384;  // the object list's first room; it grows as needed

struct AppRecord {
    const char* ListingLibrary;   // the library VGetAppDirectory is listing
    TextBuffer GlobalsBuffer;     // GlobalVariables and GlobalExtFunctions
    TextBuffer ObjectListBuffer;  // Objects
    ItemList* GlobalVariables;
    ItemList* GlobalExtFunctions;
    ObjectList* Objects;          // the objects it owns; the listed ones in ObjectListBuffer
    OrcaSession* Session;
    int32_t LibraryCount;         // the work library included
    char DetailText[kDetailTextSize];
    int32_t LastError;
    int32_t Slot;
    char* LibraryListText;        // cut into the library names in place
    void* LibraryListMemory;
    char* Libraries[kMaxLibraries];  // library 1 is Libraries[0]
    int32_t ReadOnly;
    char AppName[kAppNameSize];
    char AppLibrary[kAppLibrarySize];
    char IniPath[kIniPathSize];
    int32_t OpenCount;
    void* WorkLibraryLock;        // file handle that marks the work library in use; null when none
    Notifier Notify;              // the registered window; the objects made here point to it
};

AppRecord* CreateAppRecord();  // allocated, initialised, registered; null if no memory or full
bool PrepareAppLists(AppRecord* app);    // false with LastError 129
// Destroys the objects and the global lists that PrepareAppLists made (those it made before
// failing, too); a second call finds nothing left.
void ReleaseAppLists(AppRecord* app);
// The registered record with these names, or null; *tableFull tells a full table.
AppRecord* FindAppRecord(const char* appName, const char* appLibrary, const char* iniPath,
                         bool* tableFull);
bool IsAppRecord(const void* address);
// Unregisters the record and frees everything it owns: its lists (ReleaseAppLists), both
// buffers, itself. The session and the library list are closed before, by their owner.
void DestroyAppRecord(AppRecord* app);
const char* ErrorMessage(AppRecord* app);  // formed in DetailText
// Error 99 with its subject: the entry type in decimal followed by the name (7w_main).
void SetNotFound(AppRecord* app, int32_t type, const char* name);
// The message and its NUL into buffer when they fit into size bytes: LastError; else 0 and
// nothing copied (the message stays formed in DetailText).
int32_t CopyErrorMessage(AppRecord* app, char* buffer, int32_t size);

int32_t AppTableCount();
AppRecord* AppTableSlot(int32_t slot);

// The last error of a failed OpenApp; never cleared by later successes.
int32_t GlobalLastError();
void SetGlobalLastError(int32_t code);
