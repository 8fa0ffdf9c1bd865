// The one formatter of the times shown to callers.
#include "common/timestamp.h"

#include <stdio.h>

// Picks the format by the padding, then lets snprintf cut and terminate the text.
void FormatTimestamp(const struct tm& local, YearPadding padding, char* buffer, size_t size)
{
    const char* form = padding == kYearSpacePadded ? "%02d/%02d/%2d %02d:%02d:%02d"
                                                   : "%02d/%02d/%02d %02d:%02d:%02d";
    // For 2005 tm_year is 105, so 105 % 100 gives 5.
    snprintf(buffer, size, form, local.tm_mon + 1, local.tm_mday, local.tm_year % 100,
             local.tm_hour, local.tm_min, local.tm_sec);
}
