// Our ORCA's 20 entry points, as one table per PowerBuilder version: the tables differ only in
// the version of the sessions that SessionOpen makes. The stand-in's DLLs export them under
// ORCA's names (orca_exports.cpp); the native build links them in (linked_orca_posix.cpp).
#pragma once

#include <stdint.h>

#include "orca/orca_api.h"

// Version 3, 4 or 5's table; null for any other version. Each entry point finds the session
// behind its handle (a null or unknown handle gives kErrBadSession, -1) and hands the call to
// one operation of standin_operations.h, guarded so that no exception reaches the caller.
const OrcaEntryPoints* StandinEntryPoints(int32_t version);
