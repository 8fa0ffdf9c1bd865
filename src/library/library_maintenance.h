// Library and entry maintenance through an open application's ORCA session, each operation named
// after its ORCA operation (AppLibraryCreate: LibraryCreate in the application's session).
//
// Each operation passes its arguments unchanged to one ORCA operation of the application's
// session and returns that operation's result: 0 on success, -1 when the session has no ORCA
// session (its LastError 146), else ORCA's result, kept as the session's LastError. Neither
// the application's LastError nor its library list or objects change.
#pragma once

#include <stdint.h>

struct AppRecord;

int32_t AppLibraryCreate(AppRecord* app, const char* library, const char* comment);  // -8 gives 0
int32_t AppLibraryDelete(AppRecord* app, const char* library);
int32_t AppLibraryCommentModify(AppRecord* app, const char* library, const char* comment);
int32_t AppLibraryEntryCopy(AppRecord* app, const char* sourceLibrary,
                            const char* destinationLibrary, const char* entry, int32_t type);
int32_t AppLibraryEntryMove(AppRecord* app, const char* sourceLibrary,
                            const char* destinationLibrary, const char* entry, int32_t type);
int32_t AppLibraryEntryDelete(AppRecord* app, const char* library, const char* entry, int32_t type);
