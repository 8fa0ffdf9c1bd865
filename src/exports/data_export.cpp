// The library's one data export, and the accessor through which the layers below reach it.
#include "common/module_state.h"
#include "zendry32.h"

// Null until the Select Application dialog sets it to the library's own module; it names the
// directory in which work libraries are made (the executable's while it is null).
ZendryModule hDLLInstance = nullptr;

void* WorkLibraryModule() { return hDLLInstance; }

void SetWorkLibraryModule(void* module) { hDLLInstance = module; }
