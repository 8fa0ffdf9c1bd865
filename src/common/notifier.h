// The caller's window that hears of each record while a listing or a query stores it.
//
// An open application owns one; the objects made in it point to it, so a registration made
// through the application reaches the callbacks that ORCA calls for the object.
#pragma once

#include <stdint.h>

struct Notifier {
    void* Window;      // the caller's window
    uint16_t Message;  // sent with the record's address as lParam; 0 while none is registered
};
