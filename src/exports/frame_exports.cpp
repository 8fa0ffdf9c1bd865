// The exported accessors of an application record: its errors, version, mode and libraries.
#include "app/app_record.h"
#include "exports/handles.h"
#include "orca/orca_session.h"
#include "zendry32.h"

/***********************************************************************
 *              VGetError (ZENDRY32.35)
 *
 * Returns the application's error code.
 * A null handle gives the global last error, that of the last OpenApp that failed.
 */
int32_t ZENDRY_API VGetError(ZendryApp app)
{
    if (app == nullptr) return GlobalLastError();
    return AsApp(app)->LastError;
}

/***********************************************************************
 *              VGetErrorExt (ZENDRY32.36)
 *
 * Returns the error code with its message and NUL in buffer; 0, nothing copied, when the
 * message does not fit into size bytes. A null handle gives 0.
 */
int32_t ZENDRY_API VGetErrorExt(ZendryApp app, char* buffer, int32_t size)
{
    if (app == nullptr) return 0;
    return CopyErrorMessage(AsApp(app), buffer, size);
}

/***********************************************************************
 *              VGetOrcaError (ZENDRY32.136)
 *
 * Returns ORCA's result of the session's latest failure not yet asked about, with ORCA's text
 * for it in buffer (cut to size, terminated), and takes it. A null handle gives -1.
 */
int32_t ZENDRY_API VGetOrcaError(ZendryApp app, char* buffer, int32_t size)
{
    if (app == nullptr) return -1;
    OrcaSession* session = AsApp(app)->Session;
    if (session == nullptr) {
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return TakeOrcaFailure(session, buffer, size);
}

/***********************************************************************
 *              GetPBVersion (ZENDRY32.41)
 *
 * Returns the PowerBuilder version of the application's session (3, 4 or 5); 0 when the
 * application has no open session. A null handle gives -1.
 */
int32_t ZENDRY_API GetPBVersion(ZendryApp app)
{
    if (app == nullptr) return -1;
    const OrcaSession* session = AsApp(app)->Session;
    return session ? session->Version : 0;
}

/***********************************************************************
 *              VGetReadOnly (ZENDRY32.27)
 *
 * Returns 1 when the application has no work library (read-only mode), else 0.
 * A null handle gives -1.
 */
int32_t ZENDRY_API VGetReadOnly(ZendryApp app)
{
    if (app == nullptr) return -1;
    return AsApp(app)->ReadOnly;
}

/***********************************************************************
 *              VGetLibrariesCount (ZENDRY32.38)
 *
 * Returns the number of libraries in the application's list, the work library included.
 * A null handle gives -1.
 */
int32_t ZENDRY_API VGetLibrariesCount(ZendryApp app)
{
    if (app == nullptr) return -1;
    return AsApp(app)->LibraryCount;
}
