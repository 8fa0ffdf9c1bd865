// The fault plan of the file stores (InjectStoreFault in library_store.h): the one place that
// counts the file operations of the writes and says which must fail.
#pragma once

#include <stdint.h>

// Counts one file operation of a write; true when it is the one that must fail.
bool StoreFaultNow();
