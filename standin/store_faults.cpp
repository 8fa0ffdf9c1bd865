// The fault plan that InjectStoreFault sets and the wait that SetStoreWait sets, which both file
// stores follow.
#include "store_faults.h"

#include "library_store.h"

namespace {

// Operations counted since the plan was set, and the one that fails (0: none).
int32_t g_operations = 0;
int32_t g_failing = 0;

uint32_t g_waitMilliseconds = 10000;

}  // namespace

bool StoreFaultNow()
{
    ++g_operations;
    return g_failing != 0 && g_operations == g_failing;
}

int32_t InjectStoreFault(int32_t n)
{
    int32_t made = g_operations;
    g_operations = 0;
    g_failing = n;
    return made;
}

uint32_t StoreWaitMilliseconds() { return g_waitMilliseconds; }

uint32_t SetStoreWait(uint32_t milliseconds)
{
    uint32_t before = g_waitMilliseconds;
    g_waitMilliseconds = milliseconds;
    return before;
}
