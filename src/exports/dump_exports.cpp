// Exported frames of the dump reports, appended to "dump.out" in the current directory.
#include "app/app_record.h"
#include "diag/dump_report.h"
#include "exports/handles.h"
#include "object/object_record.h"
#include "zendry32.h"

/***********************************************************************
 *              VDump (ZENDRY32.2)
 *
 * Appends the application's report to dump.out; returns 0, also when the file cannot be made.
 * A null handle gives -1 and writes nothing.
 */
int32_t ZENDRY_API VDump(ZendryApp app)
{
    if (app == nullptr) return -1;
    AppendAppReport(*AsApp(app));
    return 0;
}

/***********************************************************************
 *              VObjectDump (ZENDRY32.3)
 *
 * Appends the object's report to dump.out; returns 0, also when the file cannot be made.
 * A null handle gives -1 and writes nothing.
 */
int32_t ZENDRY_API VObjectDump(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    AppendObjectReport(*AsObject(obj));
    return 0;
}
