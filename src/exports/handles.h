// What the exported frames see behind a handle: handles are the addresses of the records.
#pragma once

#include "app/app_record.h"
#include "object/object_record.h"
#include "zendry32.h"

inline AppRecord* AsApp(ZendryApp app) { return static_cast<AppRecord*>(app); }
inline ObjectRecord* AsObject(ZendryObject obj) { return static_cast<ObjectRecord*>(obj); }
