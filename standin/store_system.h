// Between the file store's shared part (library_store.cpp) and its system part
// (library_store_win.cpp, library_store_posix.cpp): the test hooks both systems follow, and what
// the shared part asks of the system's.
#pragma once

#include <stdint.h>

#include <string>

// Counts one file operation of a write (InjectStoreFault); true when it is the one that must fail.
bool StoreFaultNow();

// How long a write waits for another write's lock, or for a program that holds the file open
// (SetStoreWait).
uint32_t StoreWaitMilliseconds();

// The problem text of a lock that another write held for the whole wait.
std::string LockHeldProblem(const std::string& path, const std::string& lockPath,
                            const std::string& holder, uint32_t waitedMilliseconds);

// The system's part: the lock file of a library, the same for every spelling of its path; and
// how two lock files' paths order (0: one file), the same order in every process.
std::string LockPathOf(const std::string& library);
int CompareLockPaths(const std::string& a, const std::string& b);
