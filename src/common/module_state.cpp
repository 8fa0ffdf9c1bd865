// The module in whose directory work libraries are made. Its storage is the library's one data
// export, hDLLInstance (zendry32.def), which callers may write; the layers read it through the
// accessors.
#include "common/module_state.h"

// Null until the Select Application dialog sets it to the library's own module; it names the
// directory in which work libraries are made (the executable's while it is null). Declared
// for callers in zendry32.h.
extern "C" {
void* hDLLInstance = nullptr;
}

void* WorkLibraryModule() { return hDLLInstance; }

void SetWorkLibraryModule(void* module) { hDLLInstance = module; }
