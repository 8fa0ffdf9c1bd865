// The few system services that the portable core needs, behind one layer: the DLL build
// implements them with Win32 (core_services_win.cpp), the native build with test doubles.
#pragma once

#include <stdint.h>

// Milliseconds since 1970 (seconds * 1000 + milliseconds), kept in 32 bits.
uint32_t NowMilliseconds();

// Whether a window handle names a live window.
bool WindowExists(void* window);

// Sends a message synchronously to a window and returns its answer.
intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
