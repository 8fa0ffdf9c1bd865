// Native stand-ins for the system services: a clock, and a message sink that tests can watch.
#include "platform/core_services.h"

#include <sys/time.h>

#include "platform/core_services_posix.h"

uint32_t NowMilliseconds()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (uint32_t)((uint64_t)tv.tv_sec * 1000u + (uint64_t)tv.tv_usec / 1000u);
}

namespace {
NativeWindowProc g_windowProc = nullptr;
void* g_window = nullptr;
}  // namespace

void SetNativeWindow(void* window, NativeWindowProc proc)
{
    g_window = window;
    g_windowProc = proc;
}

bool WindowExists(void* window) { return window != nullptr && window == g_window; }

intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (!WindowExists(window) || g_windowProc == nullptr) return 0;
    return g_windowProc(window, message, wParam, lParam);
}
