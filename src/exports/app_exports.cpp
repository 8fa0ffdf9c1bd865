// Exports of the library's start and end, the running PowerBuilder, and open applications.
#include "exports/handles.h"
#include "zendry32.h"

#include "app/open_app.h"
#include "app/pb_ini.h"
#include "object/object_record.h"
#include "orca/orca_binding.h"

/***********************************************************************
 *              VInit (ZENDRY32.89)
 *
 * Returns 0. Makes the three ORCA bindings; must come before anything opens a session.
 */
int32_t ZENDRY_API VInit(int32_t unused1, int32_t unused2)
{
    MakeBindings();
    return 0;
}

/***********************************************************************
 *              WEP (ZENDRY32.999)
 *
 * Returns 1. Frees the bindings; the caller's last call, after every application was closed.
 */
int32_t ZENDRY_API WEP(int32_t unused)
{
    FreeBindings();
    return 1;
}

/***********************************************************************
 *              GetCurrentPBInfo (ZENDRY32.91)
 *
 * Returns the running PowerBuilder's version with its application, PB.INI path and version
 * filled; -1 for a short buffer, 0 when none runs, the PB.INI path's length when incomplete.
 */
int32_t ZENDRY_API GetCurrentPBInfo(char* appName, char* appLibrary, char* iniPath,
                                    int32_t* version)
{
    return CurrentPBInfo(appName, appLibrary, iniPath, version);
}

/***********************************************************************
 *              OpenApp (ZENDRY32.22)
 *
 * Returns the handle of the open application with these names, or of one newly opened; null
 * on failure, with the code in VGetError(null). It takes no handle.
 */
ZendryApp ZENDRY_API OpenApp(const char* appName, const char* appLibrary, char* iniPath,
                             int32_t version)
{
    return OpenAppRecord(appName, appLibrary, iniPath, version);
}

/***********************************************************************
 *              CloseApp (ZENDRY32.23)
 *
 * Returns 1 when the application was closed and freed; 0 for a null or unknown handle and
 * while other OpenApp calls still hold it.
 */
int32_t ZENDRY_API CloseApp(ZendryApp app)
{
    if (app == nullptr) return 0;
    return CloseAppRecord(AsApp(app));
}

/***********************************************************************
 *              VGetLibrary (ZENDRY32.39)
 *
 * Returns the length of library index's path, copied with its NUL; 0 for an index outside
 * the list, -2 when size is too small. A null handle gives -1.
 */
int32_t ZENDRY_API VGetLibrary(ZendryApp app, int32_t index, char* buffer, int32_t size)
{
    if (app == nullptr) return -1;
    return CopyLibraryPath(AsApp(app), index, buffer, size);
}

/***********************************************************************
 *              VSetLibrary (ZENDRY32.40)
 *
 * Returns 0, the object's library now being the text (cut to its field). A null handle
 * gives -1.
 */
int32_t ZENDRY_API VSetLibrary(ZendryObject obj, const char* library)
{
    if (obj == nullptr) return -1;
    CopyField(AsObject(obj)->LibraryName, kLibraryNameSize, library);
    return 0;
}

/***********************************************************************
 *              RegisterCallBack (ZENDRY32.25)
 *
 * Returns the message number (low 16 bits) now used for notifications to the window; a null
 * handle, or a window argument that is not a window, gives 0.
 */
int16_t ZENDRY_API RegisterCallBack(ZendryApp app, ZendryWindow window, int32_t message)
{
    if (app == nullptr) return 0;
    return RegisterNotification(AsApp(app), window, message);
}

/***********************************************************************
 *              VGetAppDirectory (ZENDRY32.26)
 *
 * Returns the result of the last library directory call after notifying the window of each
 * entry; -1 for a null handle or an index outside the library list.
 */
int32_t ZENDRY_API VGetAppDirectory(ZendryApp app, int32_t index, ZendryWindow window,
                                    int32_t message)
{
    if (app == nullptr) return -1;
    return ListAppDirectory(AsApp(app), index, window, message);
}
