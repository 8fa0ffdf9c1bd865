// Counting a run's cycles, the free TLS slots, and the check that both figures stay flat.
#include "flat_run.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "memory_figure.h"

long RunCycles(int argc, char** argv, const char* variable, long fallback)
{
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--cycles=", 9) == 0) return strtol(argv[i] + 9, nullptr, 10);
    }
    const char* text = getenv(variable);
    long n = text ? strtol(text, nullptr, 10) : 0;
    return n > 0 ? n : fallback;
}

size_t FreeTlsSlots()
{
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(slot);
    for (DWORD slot : taken) TlsFree(slot);
    return taken.size();
}

void ExpectFlat(const char* what, long cycles, bool (*cycle)())
{
    const long settle = 20;
    size_t slots = 0, memory = 0;
    DWORD began = 0;
    for (long n = 1; n <= settle + cycles; ++n) {
        ASSERT_TRUE(cycle()) << what << ", cycle " << n;
        if (n == settle) {
            slots = FreeTlsSlots();
            memory = PrivateBytes();
            began = GetTickCount();
        }
    }
    size_t endSlots = FreeTlsSlots(), endMemory = PrivateBytes();
    printf("%s: %ld cycles in %.1f s; free TLS slots %zu at the start, %zu at the end; private "
           "memory %zu KB at the start, %zu KB at the end\n",
           what, cycles, (GetTickCount() - began) / 1000.0, slots, endSlots, memory / 1024,
           endMemory / 1024);
    EXPECT_GE(endSlots, slots) << what;
    ASSERT_NE(memory, 0u);
    // Measured flat to the KB over 5,000 cycles under Wine; the heap may still commit a few pages.
    EXPECT_LT(endMemory, memory + 64 * 1024)
        << what << ": from " << memory << " to " << endMemory << " bytes";
}
