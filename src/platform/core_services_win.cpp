/*
 * Gives the core its clock, window test and synchronous message send straight from Win32, keeping
 * no state between calls.
 */
#include "platform/core_services.h"

#include <windows.h>

uint32_t NowMilliseconds()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    // Joined through the union because a FILETIME may lack the alignment of a 64-bit integer.
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // 100 ns units since 1601 to milliseconds since 1970.
    return (uint32_t)((t.QuadPart - 116444736000000000ULL) / 10000ULL);
}

bool WindowExists(void* window) { return window != nullptr && IsWindow((HWND)window); }

intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return (intptr_t)SendMessageA((HWND)window, message, (WPARAM)wParam, (LPARAM)lParam);
}
