// Exported frames of objects from libraries and of library maintenance.
#include "app/app_record.h"
#include "app/get_object.h"
#include "exports/handles.h"
#include "library/library_maintenance.h"
#include "object/object_record.h"
#include "zendry32.h"


/***********************************************************************
 *              VGetObject (ZENDRY32.30)
 *
 * Returns the object of an entry of the application's libraries, completed to level; null
 * with the application's error 99 when no library gives it. A null handle gives null.
 */
ZendryObject ZENDRY_API VGetObject(ZendryApp app, const char* name, char* library, int32_t type,
                                   int32_t level)
{
    if (app == nullptr) return nullptr;
    return GetLibraryObject(AsApp(app), name, library, type, level);
}

/***********************************************************************
 *              VDeleteLibrary (ZENDRY32.42)
 *
 * Returns 0 when ORCA deleted the library file, else the session's failure result.
 * A null handle gives -1.
 */
int32_t ZENDRY_API VDeleteLibrary(ZendryApp app, const char* library)
{
    if (app == nullptr) return -1;
    return AppLibraryDelete(AsApp(app), library);
}

/***********************************************************************
 *              VCreateLibrary (ZENDRY32.43)
 *
 * Returns 0 when ORCA created the library (or answered -8), else the session's failure
 * result. A null handle gives -1.
 */
int32_t ZENDRY_API VCreateLibrary(ZendryApp app, const char* library, const char* comment)
{
    if (app == nullptr) return -1;
    return AppLibraryCreate(AsApp(app), library, comment);
}

/***********************************************************************
 *              VMoveObject (ZENDRY32.44)
 *
 * Returns 0 when ORCA moved the entry between the libraries, else the session's failure
 * result; open objects keep their library. A null handle gives -1.
 */
int32_t ZENDRY_API VMoveObject(ZendryApp app, const char* sourceLibrary,
                               const char* destinationLibrary, const char* entry, int32_t type)
{
    if (app == nullptr) return -1;
    return AppLibraryEntryMove(AsApp(app), sourceLibrary, destinationLibrary, entry, type);
}

/***********************************************************************
 *              VCopyObject (ZENDRY32.45)
 *
 * Returns 0 when ORCA copied the entry into the destination library, else the session's
 * failure result. A null handle gives -1.
 */
int32_t ZENDRY_API VCopyObject(ZendryApp app, const char* sourceLibrary,
                               const char* destinationLibrary, const char* entry, int32_t type)
{
    if (app == nullptr) return -1;
    return AppLibraryEntryCopy(AsApp(app), sourceLibrary, destinationLibrary, entry, type);
}

/***********************************************************************
 *              VDeleteObject (ZENDRY32.46)
 *
 * Returns 0 when ORCA deleted the entry from the library, else the session's failure
 * result; open objects stay. A null handle gives -1.
 */
int32_t ZENDRY_API VDeleteObject(ZendryApp app, const char* library, const char* entry,
                                 int32_t type)
{
    if (app == nullptr) return -1;
    return AppLibraryEntryDelete(AsApp(app), library, entry, type);
}

/***********************************************************************
 *              VSetLibraryComment (ZENDRY32.47)
 *
 * Returns 0 when ORCA set the library's comment, else the session's failure result.
 * A null handle gives -1.
 */
int32_t ZENDRY_API VSetLibraryComment(ZendryApp app, const char* library, const char* comment)
{
    if (app == nullptr) return -1;
    return AppLibraryCommentModify(AsApp(app), library, comment);
}
