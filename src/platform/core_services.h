// The few system services that the portable core needs, taken from the system table
// (platform/system.h), under the names the core calls them by.
#pragma once

#include <stdint.h>

#include "platform/system.h"

// Milliseconds since 1970 (seconds * 1000 + milliseconds), kept in 32 bits.
inline uint32_t NowMilliseconds() { return System().NowMilliseconds(); }

// Whether a window handle names a live window.
inline bool WindowExists(void* window) { return System().WindowExists(window); }

// Sends a message synchronously to a window and returns its answer.
inline intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return System().SendToWindow(window, message, wParam, lParam);
}
