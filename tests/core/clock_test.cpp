#include "core/clock.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

TEST(SerialDate, KnownDays) {
    EXPECT_EQ(SerialFromCivil(1899, 12, 30), 0);
    EXPECT_EQ(SerialFromCivil(1900, 1, 1), 2);
    EXPECT_EQ(SerialFromCivil(2002, 3, 4), 37319);
    CivilDate c = CivilFromSerial(37319);
    EXPECT_EQ(c.year, 2002);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 4);
}

TEST(SerialDate, WeekdaySundayIsOne) {
    EXPECT_EQ(WeekdayOf(SerialFromCivil(2002, 3, 4)), 2);   // Monday
    EXPECT_EQ(WeekdayOf(SerialFromCivil(2002, 3, 10)), 1);  // Sunday
    EXPECT_EQ(WeekdayOf(SerialFromCivil(2002, 3, 9)), 7);   // Saturday
    EXPECT_EQ(WeekdayOf(SerialFromCivil(2026, 12, 13)), 1); // Sunday
}

TEST(SerialDate, RoundTripsEveryDayOfFourCenturies) {
    for (SerialDay d = -40000; d < 110000; ++d) {
        CivilDate c = CivilFromSerial(d);
        ASSERT_EQ(SerialFromCivil(c.year, c.month, c.day), d);
    }
}

TEST(SerialDate, ParsesIsoDatesStrictly) {
    SerialDay d = 0;
    EXPECT_TRUE(ParseIsoDate("2002-03-04", d));
    EXPECT_EQ(d, 37319);
    EXPECT_EQ(FormatIsoDate(d), "2002-03-04");
    for (const char* bad : {"2002-3-04", "2002-02-30", "2002-13-01", "20020304", "", "2002-03-04x"}) {
        EXPECT_FALSE(ParseIsoDate(bad, d)) << bad;
    }
}

}  // namespace
}  // namespace spintallies
