// The one form of the times shown to callers, in both paddings of the year.
#include <string.h>

#include <gtest/gtest.h>

#include "common/timestamp.h"

namespace {

TEST(Timestamp, FormsAndPaddings)
{
    struct tm t = {};
    t.tm_year = 105;  // 2005
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    char buffer[32];
    FormatTimestamp(t, kYearZeroPadded, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "03/04/05 05:06:07");
    FormatTimestamp(t, kYearSpacePadded, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "03/04/ 5 05:06:07");
    t.tm_year = 99;
    FormatTimestamp(t, kYearSpacePadded, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "03/04/99 05:06:07");
    // A short buffer is cut and terminated, never overrun.
    memset(buffer, '#', sizeof buffer);
    FormatTimestamp(t, kYearZeroPadded, buffer, 9);
    EXPECT_STREQ(buffer, "03/04/99");
    EXPECT_EQ(buffer[9], '#');
}

}  // namespace
