// Text assembled in a fixed area owned by someone else: whatever does not fit is cut off, and
// the area always stays terminated. Invariant: Length < Capacity and Data[Length] is the NUL.
#pragma once

#include <stddef.h>
#include <string.h>

struct BoundedText {
    char* Data;
    size_t Capacity;  // bytes of the area, the NUL included; at least 1
    size_t Length;

    BoundedText(char* area, size_t capacity) : Data(area), Capacity(capacity), Length(0)
    {
        Data[0] = '\0';
    }

    void Append(const char* text, size_t n)
    {
        size_t room = Capacity - 1 - Length;
        if (n > room) n = room;
        memcpy(Data + Length, text, n);
        Length += n;
        Data[Length] = '\0';
    }
    void Append(const char* text) { Append(text, strlen(text)); }
    void Append(char c) { Append(&c, 1); }
};
