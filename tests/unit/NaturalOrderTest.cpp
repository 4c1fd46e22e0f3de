/*
 * Checks naturalCompare against a table of text pairs with the exact result expected, so that
 * numbers inside names sort by value.
 */
#include "screens/common/NaturalCompare.h"

#include <gtest/gtest.h>

namespace {

TEST(NaturalOrder, DigitRunsCompareByValueAndLettersIgnoreCaseFirst)
{
    struct Case
    {
        const char *a;
        const char *b;
        int expected;
    };
    // Texts that differ only in case still get an order, "Beta" before "beta". The last pair has
    // runs of 20 and 21 digits, too large for a 64-bit integer.
    const Case cases[] = {
        {"Profile 9", "Profile 10", -1},
        {"Profile 10", "Profile 9", 1},
        {"Profile 010", "Profile 10", -1}, // equal value: the texts decide
        {"Profile 10", "Profile 10", 0},
        {"a2b3", "a2b10", -1},
        {"alpha", "Beta", -1},
        {"beta", "Beta", 1},
        {"Profile", "Profile 1", -1},
        {"", "a", -1},
        {"9", "a", -1},
        {"Profile 99999999999999999999", "Profile 100000000000000000000", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(naturalCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected);
    }
}

} // namespace
