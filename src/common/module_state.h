// The module in whose directory work libraries are made: the exported hDLLInstance, which a
// caller may set as well. Below the export layer it is read and written only through these.
#pragma once

// Null while no module is named (the executable's directory is meant then).
void* WorkLibraryModule();
void SetWorkLibraryModule(void* module);
