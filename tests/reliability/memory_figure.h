// The process's private memory, for tests and runs that check memory stays flat.
#pragma once

#include <stddef.h>

// Private bytes of the process (its committed memory); 0 when the system does not tell.
size_t PrivateBytes();
