// The PB.INI search as the tests call it: the answer as a string, with the bounds it must keep.
#pragma once

#include <stdint.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "app/pb_ini.h"

// FindPBIni for key in section Application with a buffer of size bytes; the bytes beyond size
// stay untouched and the result is the length of the answer.
inline std::string FindPBIniChecked(const char* key, int32_t size = 255)
{
    char buffer[300];
    memset(buffer, '#', sizeof buffer);
    int32_t length = FindPBIni(buffer, size, "Application", key);
    for (int32_t i = size; i < (int32_t)sizeof buffer; i++) {
        EXPECT_EQ(buffer[i], '#') << "written past the buffer at " << i;
    }
    EXPECT_EQ(length, (int32_t)strnlen(buffer, size));
    return std::string(buffer, strnlen(buffer, size));
}
