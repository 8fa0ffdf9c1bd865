// The Select Application dialog natively: there is no open-file dialog to show, so every
// request ends as a dialog the user cancelled, writing nothing.
#include "dialog/select_app_dialog.h"

int32_t RunSelectApplicationDialog(void*, void*, char*, char*) { return 0; }

intptr_t SelectApplicationHook(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
