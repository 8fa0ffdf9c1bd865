// Several changed objects of one library compiled back as one change of the library: it holds
// all of them afterwards, or none.
#pragma once

#include <string>
#include <vector>

#include "cli_targets.h"

// Compiles the objects, all loaded from one library (through its application) and changed in
// memory, into a copy of the library, and puts the copy in the library's place in one step
// once every one compiled; the library's write lock is held throughout, so no other write comes between. A failure stores
// nothing, an interrupted run leaves the library as it was. Per object, *results gets
// "compiled", "not compiled" (its messages printed) or "not stored" (another object did not
// compile, or the library could not be written). Returns the exit status.
int CompileAllOrNothing(Context& context, const std::vector<Loaded*>& objects, std::vector<std::string>* results);
