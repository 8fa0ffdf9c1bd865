// The maintenance operations: each reaches the application's session and calls one operation.
#include "library/library_maintenance.h"

#include "app/app_record.h"
#include "orca/orca_session.h"

// Forwarders that take the session out of the application record and hand it, with the caller's
// arguments, to the function of the same name without the App prefix. Nothing is checked here, so
// app must point to a live record.
int32_t AppLibraryCreate(AppRecord* app, const char* library, const char* comment)
{
    return LibraryCreate(app->Session, library, comment);
}

int32_t AppLibraryDelete(AppRecord* app, const char* library)
{
    return LibraryDelete(app->Session, library);
}

int32_t AppLibraryCommentModify(AppRecord* app, const char* library, const char* comment)
{
    return LibraryCommentModify(app->Session, library, comment);
}

int32_t AppLibraryEntryCopy(AppRecord* app, const char* sourceLibrary,
                            const char* destinationLibrary, const char* entry, int32_t type)
{
    // Source precedes destination; both have the same type, so swapped arguments would still
    // compile.
    return LibraryEntryCopy(app->Session, sourceLibrary, destinationLibrary, entry, type);
}

int32_t AppLibraryEntryMove(AppRecord* app, const char* sourceLibrary,
                            const char* destinationLibrary, const char* entry, int32_t type)
{
    return LibraryEntryMove(app->Session, sourceLibrary, destinationLibrary, entry, type);
}

int32_t AppLibraryEntryDelete(AppRecord* app, const char* library, const char* entry, int32_t type)
{
    // The name alone does not identify an entry: ORCA needs its type too.
    return LibraryEntryDelete(app->Session, library, entry, type);
}
