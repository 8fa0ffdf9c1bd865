// The application's global lists, refilled from its analysed application object. For now the
// lists stay as they are; the section scanner fills them.
#include "app/app_record.h"
#include "object/object_record.h"

void RebuildGlobalLists(AppRecord* app, ObjectRecord* obj) {}
