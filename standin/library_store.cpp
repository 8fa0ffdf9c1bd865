// The file store's part that both systems share: the test hooks (the fault plan that
// InjectStoreFault sets, the wait that SetStoreWait sets) and the locking of two libraries.
#include "library_store.h"

#include "standin_errors.h"
#include "store_system.h"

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

std::string LockHeldProblem(const std::string& path, const std::string& lockPath,
                            const std::string& holder, uint32_t waitedMilliseconds)
{
    return path + ": another write holds the library's lock (" + lockPath + "): " +
           (holder.empty() ? std::string("another program") : holder) + "; waited " +
           std::to_string(waitedMilliseconds / 1000) + "." +
           std::to_string(waitedMilliseconds % 1000 / 100) + " s";
}

int32_t LockLibraries(const std::string& a, const std::string& b, LibraryLock* first,
                      LibraryLock* second, std::string* problem)
{
    int order = CompareLockPaths(LockPathOf(a), LockPathOf(b));
    if (order == 0) return LockLibrary(a, first, problem);
    const std::string& earlier = order < 0 ? a : b;
    const std::string& later = order < 0 ? b : a;
    LibraryLock* earlierLock = order < 0 ? first : second;
    LibraryLock* laterLock = order < 0 ? second : first;
    int32_t result = LockLibrary(earlier, earlierLock, problem);
    if (result == kStandinOk) result = LockLibrary(later, laterLock, problem);
    if (result != kStandinOk) earlierLock->Release();
    return result;
}
