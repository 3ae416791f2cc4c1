// The standard number format, as a table of values and the texts printNumber writes for them.
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "platform/platform.h"

namespace platform {
namespace {

struct Case {
    double value;
    const char* text;
};

TEST(NumberFormat, WritesTheStandardForm) {
    const Case cases[] = {
        {0, " 0 "},
        {-0.0, " 0 "},
        {715, " 715 "},
        {-3, "-3 "},
        {80, " 80 "},
        {100, " 100 "},
        {12.5, " 12.5 "},
        // No 0 before the point.
        {0.05, " .05 "},
        {-0.05, "-.05 "},
        {0.5, " .5 "},
        // Seven digits stay plain; an eighth needs the exponent form.
        {1234567, " 1234567 "},
        {1000000, " 1000000 "},
        {12345678, " 1.234568E+07 "},
        {10000000, " 1E+07 "},
        {123456789, " 1.234568E+08 "},
        // Exponents down to -7 stay plain while the digits fit in seven places.
        {0.0000001, " .0000001 "},
        {0.00000012, " 1.2E-07 "},
        {0.00000001, " 1E-08 "},
        {0.1234567, " .1234567 "},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << "value " << c.value;
}

TEST(NumberFormat, RoundsTheSingleValueToSevenDigitsHalfUp) {
    const Case cases[] = {
        {1.0 / 3.0, " .3333333 "},       // 0.33333334326… : dropped digit 4
        {2.0 / 3.0, " .6666667 "},       // 0.66666668653… : dropped digit 8
        {1234568.5, " 1234569 "},        // exact half rounds up, not to even
        {1234567.5, " 1234568 "},
        {1234567.25, " 1234567 "},
        {999999.96875, " 1000000 "},     // the carry runs through every digit
        {16777217, " 1.677722E+07 "},    // single precision holds 16777216
        {0.3, " .3 "},                   // 0.30000001192… drops to seven digits
        {static_cast<double>(FLT_MAX), " 3.402823E+38 "},
        {1.401298464324817e-45, " 1.401298E-45 "},  // the smallest single value
        {-2.5e-10, "-2.5E-10 "},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << "value " << c.value;
}

TEST(NumberFormat, HoldsValuesBeyondSinglePrecisionAtItsLargest) {
    EXPECT_EQ(formatNumber(1e39), " 3.402823E+38 ");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity()), "-3.402823E+38 ");
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN()), " NaN ");
}

}  // namespace
}  // namespace platform
