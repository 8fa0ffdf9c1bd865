// The Select Application dialog: the system's old-style open-file dialog with our template and
// hook, in which the user picks a library, one of its applications and a PowerBuilder version.
//
// The dialog is modal, so its state is module-wide: one ORCA session made on first use and
// opened and closed around every reading of a library, the file buffer (the path chosen last
// is the next dialog's initial file name), the name area and the filter.
#pragma once

#include <stdint.h>

// Room for the chosen library's path and for the chosen application's name, with their NULs.
constexpr int32_t kDialogPathSize = 128;
constexpr int32_t kDialogNameSize = 48;

// Runs the dialog; owner must be a window. After OK the path and the name receive the chosen
// library and application (when not null) and the result is the version through which the
// library was read; after Cancel 0. Otherwise: 0 when the filter cannot be loaded, 144 when no
// ORCA library can be loaded, 160 when the library's own module is not found, else the low 16
// bits of the open-file dialog's extended error. The outputs are written after OK only.
int32_t RunSelectApplicationDialog(void* owner, void* instance, char* appName,
                                   char* libraryPath);

// The dialog's hook: 1 when it handled the message, 0 to let the open-file dialog go on.
intptr_t SelectApplicationHook(void* window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam);
