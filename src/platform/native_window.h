// Native builds only: the one window that exists, and the procedure that receives its messages.
#pragma once

#include <stdint.h>

typedef intptr_t (*NativeWindowProc)(void* window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

// Makes window the only live window; null removes it.
void SetNativeWindow(void* window, NativeWindowProc proc);
