// The exported operations on objects read from files and on the object record's plain fields.
#include "app/app_objects.h"
#include "app/app_record.h"
#include "app/make_object.h"
#include "exports/handles.h"
#include "object/object_record.h"
#include "zendry32.h"


/***********************************************************************
 *              VGetObjectFromFile (ZENDRY32.31)
 *
 * Returns the object read from the exported source file, completed to level; null with the
 * application's error code on failure. A null handle gives null.
 */
ZendryObject ZENDRY_API VGetObjectFromFile(ZendryApp app, const char* path, int32_t level)
{
    if (app == nullptr) return nullptr;
    return ObjectFromFile(AsApp(app), path, level);
}

/***********************************************************************
 *              VFindObject (ZENDRY32.32)
 *
 * Returns the listed object of that name, library and type; null with error 99 when none.
 * A null handle gives null.
 */
ZendryObject ZENDRY_API VFindObject(ZendryApp app, const char* name, const char* library,
                                    int32_t type)
{
    if (app == nullptr) return nullptr;
    return FindObject(AsApp(app), name, library, type);
}

/***********************************************************************
 *              VCloseObject (ZENDRY32.33)
 *
 * Returns 1 when the object was listed in the application and is destroyed, 0 when it is not
 * listed (nothing freed). Either handle null gives -1.
 */
int32_t ZENDRY_API VCloseObject(ZendryApp app, ZendryObject obj)
{
    if (app == nullptr || obj == nullptr) return -1;
    return CloseListedObject(AsApp(app), AsObject(obj));
}

/***********************************************************************
 *              FreeSource (ZENDRY32.24)
 *
 * Returns 1 after releasing the text of every listed object; their lists and modes stay.
 * A null handle gives -1.
 */
int32_t ZENDRY_API FreeSource(ZendryApp app)
{
    if (app == nullptr) return -1;
    ReleaseListedSources(AsApp(app));
    return 1;
}

/***********************************************************************
 *              GetObjectSource (ZENDRY32.48)
 *
 * Returns 0 with the text, unterminated, in buffer when size exceeds the source size; else the
 * source size, nothing copied; -1 when the text cannot be loaded. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectSource(ZendryObject obj, char* buffer, int32_t size)
{
    if (obj == nullptr) return -1;
    return CopySource(AsObject(obj), buffer, size);
}

/***********************************************************************
 *              GetSourceSize (ZENDRY32.49)
 *
 * Returns the source size: the file's or entry's until the text is loaded, then the text's.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetSourceSize(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return AsObject(obj)->SourceSize;
}

/***********************************************************************
 *              GetObjectTime (ZENDRY32.50)
 *
 * Returns the entry's time (seconds since 1970) with "mm/dd/yy hh:mm:ss" local time in
 * buffer; -2 when size is below 18. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectTime(ZendryObject obj, char* buffer, int32_t size)
{
    if (obj == nullptr) return -1;
    return FormatCreateTime(AsObject(obj), buffer, size);
}

/***********************************************************************
 *              GetObjectComments (ZENDRY32.51)
 *
 * Returns the comments' length with the comments and NUL in buffer (size + 1 bytes) when
 * they have at most size characters; else 0, nothing copied. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectComments(ZendryObject obj, char* buffer, int32_t size)
{
    if (obj == nullptr) return -1;
    return CopyComments(AsObject(obj), buffer, size);
}

/***********************************************************************
 *              SetObjectComments (ZENDRY32.52)
 *
 * Returns the new comments' length + 1; 0 for 256 characters or more (comments kept).
 * A null handle gives -1.
 */
int32_t ZENDRY_API SetObjectComments(ZendryObject obj, const char* text)
{
    if (obj == nullptr) return -1;
    return SetComments(AsObject(obj), text);
}

/***********************************************************************
 *              GetObjectLibraryFlag (ZENDRY32.69)
 *
 * Returns 1 when the object was found by searching the library list, else 0.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectLibraryFlag(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return AsObject(obj)->LibraryFlag;
}

/***********************************************************************
 *              GetObjectMode (ZENDRY32.87)
 *
 * Returns 1 opened, 2 text loaded, 3 analysed. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectMode(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return AsObject(obj)->Mode;
}

/***********************************************************************
 *              GetObjectSize (ZENDRY32.88)
 *
 * Returns the compiled size from the entry information (0 for a file).
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectSize(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return AsObject(obj)->ObjectSize;
}
