// "Now" fixed from outside, so that runs which stamp times into libraries and reports repeat
// byte for byte: ZENDRY_NOW holds seconds since 1970. Header only: the stand-in's DLLs read it
// too, and they link nothing of ours.
#pragma once

#include <stdint.h>
#include <stdlib.h>

// True with the seconds when ZENDRY_NOW holds a whole number (and nothing after it); false,
// leaving *seconds alone, when it is unset or holds anything else.
inline bool FixedNow(int64_t* seconds)
{
    const char* text = getenv("ZENDRY_NOW");
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    if (*end != '\0') return false;
    *seconds = (int64_t)value;
    return true;
}
