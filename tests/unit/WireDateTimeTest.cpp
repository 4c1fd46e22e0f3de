/*
 * Checks how date-times are read from and written to the wire. Each accepted text is parsed,
 * compared in its normal written form and parsed once more to the same value. A text with "Z" or
 * an offset becomes UTC, one without stays local, and that difference is part of equality. The
 * last test checks the calendar fields and building a value from them.
 */
#include "api/wire/WireDateTime.h"

#include <gtest/gtest.h>

struct DateTimeCase {
    const char* text;
    const char* written; // nullptr: the text must not parse
};

class WireDateTimeParse : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(WireDateTimeParse, parsesAndWritesBack)
{
    const auto& c = GetParam();
    const auto value = WireDateTime::parse(c.text);
    if (!c.written) {
        EXPECT_FALSE(value.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(value.has_value()) << c.text;
    // The normal form has three fraction digits, or six when there are microseconds below the
    // millisecond, and ends in "Z" only for UTC.
    EXPECT_EQ(value->toIso8601(), c.written) << c.text;
    // What is written reads back as the same value.
    EXPECT_EQ(WireDateTime::parse(value->toIso8601()), value);
}

// Surplus fraction digits are cut, not rounded: .1234567 becomes .123456. Offsets are subtracted,
// so 00:15:30-0130 becomes 01:45:30 UTC, and 00:30 at +01 on January 1 falls into the previous
// year. The 1969 case lies a microsecond before 1970, where a count from that year is negative.
// February 29 is accepted in 2024 but refused in 2023 rather than moved to March 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireDateTimeParse,
    ::testing::Values(
        DateTimeCase{"2024-03-05T08:15:30.123Z", "2024-03-05T08:15:30.123Z"},
        DateTimeCase{"2024-03-05T08:15:30Z", "2024-03-05T08:15:30.000Z"},
        DateTimeCase{"2024-03-05T08:15:30.123456Z", "2024-03-05T08:15:30.123456Z"},
        DateTimeCase{"2024-03-05T08:15:30.1234567Z", "2024-03-05T08:15:30.123456Z"},
        DateTimeCase{"2024-03-05T08:15:30.5", "2024-03-05T08:15:30.500"},
        DateTimeCase{"2024-03-05 08:15", "2024-03-05T08:15:00.000"},
        DateTimeCase{"2024-03-05", "2024-03-05T00:00:00.000"},
        DateTimeCase{"20240305T081530", "2024-03-05T08:15:30.000"},
        DateTimeCase{"2024-03-05T08:15:30+01:00", "2024-03-05T07:15:30.000Z"},
        DateTimeCase{"2024-03-05T00:15:30-0130", "2024-03-05T01:45:30.000Z"},
        DateTimeCase{"2024-01-01T00:30:00+01", "2023-12-31T23:30:00.000Z"},
        DateTimeCase{"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
        DateTimeCase{"1969-12-31T23:59:59.999999Z", "1969-12-31T23:59:59.999999Z"},
        DateTimeCase{"0000-01-01T00:00:00+01:00", "-0001-12-31T23:00:00.000Z"},
        DateTimeCase{"", nullptr},
        DateTimeCase{"yesterday", nullptr},
        DateTimeCase{"2023-02-29", nullptr},
        DateTimeCase{"2024-13-01", nullptr},
        DateTimeCase{"2024-03-05T25:00", nullptr},
        DateTimeCase{"2024-03-05T08:60", nullptr},
        DateTimeCase{"2024-03-05T08:15:30.", nullptr},
        DateTimeCase{"2024-03-05T08:15:30Zjunk", nullptr},
        DateTimeCase{"2024-03-05T", nullptr},
        DateTimeCase{"24-03-05", nullptr}));

TEST(WireDateTime, utcAndLocalOfTheSameReadingDiffer)
{
    // The two texts differ only in the "Z", so whatever zone the machine is in, the values must
    // not be equal.
    const auto utc = WireDateTime::parse("2024-03-05T08:15:30Z");
    const auto local = WireDateTime::parse("2024-03-05T08:15:30");
    ASSERT_TRUE(utc && local);
    EXPECT_TRUE(utc->isUtc());
    EXPECT_FALSE(local->isUtc());
    EXPECT_NE(*utc, *local);
    // The same instant written two ways is one value.
    EXPECT_EQ(WireDateTime::parse("2024-03-05T09:15:30+01:00"), utc);
    // Equal values must hash alike, or a hashed container could miss one that is already in it.
    EXPECT_EQ(WireDateTime::parse("2024-03-05T09:15:30+01:00")->hashCode(), utc->hashCode());
}

TEST(WireDateTime, civilFields)
{
    // A date before 1970 with a fraction checks that fields come out right on the negative side of
    // the epoch. The leading zeros count: .000321 is 321 microseconds, not 321 milliseconds.
    const auto v = WireDateTime::parse("1965-07-09T23:04:05.000321Z");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->year(), 1965);
    EXPECT_EQ(v->month(), 7);
    EXPECT_EQ(v->day(), 9);
    EXPECT_EQ(v->hour(), 23);
    EXPECT_EQ(v->minute(), 4);
    EXPECT_EQ(v->second(), 5);
    EXPECT_EQ(v->microsecond(), 321);
    // The final argument marks the fields as UTC; building from them must give the same value as
    // parsing.
    EXPECT_EQ(WireDateTime::fromCivil(1965, 7, 9, 23, 4, 5, 321, true), v);
}
