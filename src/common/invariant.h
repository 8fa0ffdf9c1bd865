// Checks of the invariants a structure's comment states. They stop the native Debug build (the
// sanitizer tests) at the first operation that breaks one, and compile to nothing where NDEBUG
// is defined, as in the DLL's Release build.
#pragma once

#include <assert.h>

#define ZENDRY_INVARIANT(condition) assert(condition)
