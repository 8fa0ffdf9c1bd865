// The maintenance operations: each reaches the application's session and calls one operation.
#include "library/library_maintenance.h"

#include "app/app_record.h"
#include "orca/orca_session.h"

int32_t CreateLibrary(AppRecord* app, const char* library, const char* comment)
{
    return LibraryCreate(app->Session, library, comment);
}

int32_t DeleteLibrary(AppRecord* app, const char* library)
{
    return LibraryDelete(app->Session, library);
}

int32_t SetLibraryComment(AppRecord* app, const char* library, const char* comment)
{
    return LibraryCommentModify(app->Session, library, comment);
}

int32_t CopyEntry(AppRecord* app, const char* sourceLibrary, const char* destinationLibrary,
                  const char* entry, int32_t type)
{
    return LibraryEntryCopy(app->Session, sourceLibrary, destinationLibrary, entry, type);
}

int32_t MoveEntry(AppRecord* app, const char* sourceLibrary, const char* destinationLibrary,
                  const char* entry, int32_t type)
{
    return LibraryEntryMove(app->Session, sourceLibrary, destinationLibrary, entry, type);
}

int32_t DeleteEntry(AppRecord* app, const char* library, const char* entry, int32_t type)
{
    return LibraryEntryDelete(app->Session, library, entry, type);
}
