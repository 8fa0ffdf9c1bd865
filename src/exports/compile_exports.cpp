// Exported frames of compiling, regeneration and the piecewise DataWindow save.
#include "app/app_record.h"
#include "edit/compile.h"
#include "edit/save_datawindow.h"
#include "exports/handles.h"
#include "object/object_record.h"
#include "zendry32.h"


/***********************************************************************
 *              VCompileObject (ZENDRY32.34)
 *
 * Returns 0 when the object's text was imported and moved into its library, 113 in read-only
 * mode, -1 for an object not listed in app, else the failing step's result.
 * Either handle null gives -1.
 */
int32_t ZENDRY_API VCompileObject(ZendryApp app, ZendryObject obj)
{
    if (app == nullptr || obj == nullptr) return -1;
    return CompileObject(AsApp(app), AsObject(obj));
}

/***********************************************************************
 *              SaveDatawindow (ZENDRY32.92)
 *
 * One call of the open, append, final protocol: 1, -1, -3, -4, the collected length, or
 * ORCA's result of the final import. Takes no handle; empty names give -1.
 */
int32_t ZENDRY_API SaveDatawindow(int32_t version, const char* library, const char* entry,
                                  const char* text, int32_t length)
{
    return SaveDatawindowPiece(version, library, entry, text, length);
}

/***********************************************************************
 *              VRegenerateObject (ZENDRY32.134)
 *
 * Returns ORCA's result of regenerating the entry (0 success; -1 without an ORCA session).
 * A null handle gives -1.
 */
int32_t ZENDRY_API VRegenerateObject(ZendryApp app, const char* library, const char* entry,
                                     int32_t type)
{
    if (app == nullptr) return -1;
    return RegenerateEntry(AsApp(app), library, entry, type);
}

/***********************************************************************
 *              RegenerateObject (ZENDRY32.135)
 *
 * Returns ORCA's result of regenerating the object's entry, whose information is then
 * refreshed; -1 for an object not listed in app. Either handle null gives -1.
 */
int32_t ZENDRY_API RegenerateObject(ZendryApp app, ZendryObject obj)
{
    if (app == nullptr || obj == nullptr) return -1;
    return RegenerateListedObject(AsApp(app), AsObject(obj));
}
