// Opening and closing applications, and the operations on an open application's library list.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "app/app_record.h"
#include "app/library_list.h"

// The record whose address VGetAppDirectory sends for each library entry (public).
typedef ZendryDirectoryNotice DirectoryNotice;
// PowerScript callers declare the record with these offsets (32-bit pointers).
#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(DirectoryNotice, TimeText) == 256 &&
                  offsetof(DirectoryNotice, CreateTime) == 276 &&
                  offsetof(DirectoryNotice, EntrySize) == 280 &&
                  offsetof(DirectoryNotice, EntryName) == 284 &&
                  offsetof(DirectoryNotice, EntryType) == 288,
              "directory notice layout");
#endif

// The open application with these names (its OpenCount raised), or a new one opened on the
// library list of its PB.INI; null on failure with the code in the global last error. Beyond
// the table's causes: a name or path too long for its field gives 96 (the application library
// or name) or 98 (the PB.INI path); a full table gives 129; a version neither given nor
// readable from the library gives 96, a version other than 0, 3, 4, 5 gives 144, and ORCA
// giving no session 146. Every failure releases all that the open made.
AppRecord* OpenAppRecord(const char* appName, const char* appLibrary, char* iniPath,
                         int32_t version);
// 1 when this call closed and freed the application; 0 while other opens hold it or when the
// address is no registered record.
int32_t CloseAppRecord(AppRecord* app);

// Window and message for notifications: the message's low 16 bits, or 0 when window is none.
int16_t RegisterNotification(AppRecord* app, void* window, int32_t message);

// Sends a DirectoryNotice for each entry of library index (0: every library) to the window
// with the message (the registered ones where 0), and returns the last directory call's
// result; -1 for an index outside the list.
int32_t ListAppDirectory(AppRecord* app, int32_t index, void* window, int32_t message);
