// The one form in which times are shown to callers: "mm/dd/yy hh:mm:ss" (17 characters).
#pragma once

#include <stddef.h>
#include <time.h>

// How the two digits of the year are padded below 10: the directory notices have always
// padded with a space (" 5" for 2005), the other texts with a zero; callers read both.
enum YearPadding { kYearZeroPadded, kYearSpacePadded };

// The broken-down local time into buffer (size bytes, cut to fit, always terminated).
void FormatTimestamp(const struct tm& local, YearPadding padding, char* buffer, size_t size);
