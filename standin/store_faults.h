// The test hooks that both file stores follow (InjectStoreFault and SetStoreWait in
// library_store.h): the one place that counts the file operations of the writes and says which
// must fail, and that keeps how long a write waits.
#pragma once

#include <stdint.h>

// Counts one file operation of a write; true when it is the one that must fail.
bool StoreFaultNow();

// How long a write waits for another write's lock, or for a program that holds the file open.
uint32_t StoreWaitMilliseconds();
