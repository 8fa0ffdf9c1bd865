// The exported Select Application dialog and its hook.
#include "dialog/select_app_dialog.h"
#include "platform/core_services.h"
#include "zendry32.h"

/***********************************************************************
 *              VOpenApplication (ZENDRY32.20)
 *
 * Returns the chosen version (3, 4, 5) after OK with name and path written; 0 after Cancel;
 * 144, 160 or the dialog's extended error on failure. An owner that is no window gives 0.
 */
int32_t ZENDRY_API VOpenApplication(ZendryWindow owner, ZendryModule instance, char* appName,
                                    char* libraryPath, int32_t unused1, int32_t unused2)
{
    if (!WindowExists(owner)) return 0;
    return RunSelectApplicationDialog(owner, instance, appName, libraryPath);
}

/***********************************************************************
 *              OpenAppDialogProc (ZENDRY32.1)
 *
 * Returns 1 when the hook handled the message, 0 to let the open-file dialog go on.
 * Takes a window, not a handle of ours; see VOpenAppDialogProc for the guarded form.
 */
intptr_t ZENDRY_API OpenAppDialogProc(ZendryWindow window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam)
{
    return SelectApplicationHook(window, message, wParam, lParam);
}

/***********************************************************************
 *              VOpenAppDialogProc (ZENDRY32.21)
 *
 * Returns the answer of OpenAppDialogProc.
 * A window argument that is no window gives 0.
 */
intptr_t ZENDRY_API VOpenAppDialogProc(ZendryWindow window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam)
{
    if (!WindowExists(window)) return 0;
    return OpenAppDialogProc(window, message, wParam, lParam);
}
