// Runs that repeat one cycle many times and check that the process's TLS slots and private
// memory stay as they were after the first few cycles.
#pragma once

#include <stddef.h>

// The number of cycles of a run: --cycles=N on the command line, else the number in the
// environment variable named, else fallback.
long RunCycles(int argc, char** argv, const char* variable, long fallback);

// The TLS slots the process can still take: as many as TlsAlloc hands out, given back at once.
size_t FreeTlsSlots();

// Runs cycle() cycles times after 20 that fill the caches, and expects the free TLS slots and
// the private memory after the last as they were after those (memory within 64 KB, room for a
// busy machine's heap; 20 bytes a cycle would not pass a run of the default 5,000 cycles). A cycle returns false,
// with its failure recorded, when it did not do what it should. The figures are printed.
void ExpectFlat(const char* what, long cycles, bool (*cycle)());
