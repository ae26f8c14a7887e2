/*
 * Checks RoundPrice against a table of cases, each holding a value, a scale of steps per unit, a
 * truncate flag and the expected result, with one parameterised test run per row. It also checks
 * that RoundingScale maps the indexes 0, 1 and 2 to the scales 100, 10 and 1, and maps indexes
 * outside that range to 0.
 */
#include "pricing/RoundPrice.h"

#include <gtest/gtest.h>

using pricing::RoundingScale;
using pricing::RoundPrice;

namespace {

// One row of the table; scale 100 rounds to hundredths, 10 to tenths and 1 to whole units, and
// truncate cuts toward zero instead of rounding half away from zero.
struct RoundCase {
    double x;
    int scale;
    bool truncate;
    double expected;
};

class RoundPriceTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundPriceTest, Rounds)
{
    const RoundCase c = GetParam();
    // EXPECT_DOUBLE_EQ allows a few units of last-place difference, so decimal literals such as
    // 57.13 can be compared with a binary result, and the message names the failing case.
    EXPECT_DOUBLE_EQ(RoundPrice(c.x, c.scale, c.truncate), c.expected)
        << c.x << " scale " << c.scale << (c.truncate ? " truncated" : "");
}

// Example: 112.618 at scale 100 rounds to 112.62 and truncates to 112.61, while 19.99 * 1.1 =
// 21.989 truncates to 21.98; products such as 52.0 * 1.2 need not land exactly on the step in
// binary, yet truncation must keep the step.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundPriceTest,
    ::testing::Values(
        // Binary arithmetic: 1.005 is a little below, 57.125 exact.
        RoundCase{1.005, 100, false, 1.00}, RoundCase{57.125, 100, false, 57.13}, RoundCase{57.125, 100, true, 57.12},
        // Half away from zero on both sides.
        RoundCase{-57.125, 100, false, -57.13}, RoundCase{-57.125, 100, true, -57.12},
        RoundCase{-1.25, 10, false, -1.3}, RoundCase{-1.24, 10, false, -1.2}, RoundCase{2.5, 1, false, 3},
        RoundCase{-2.5, 1, false, -3}, RoundCase{2.4999, 1, false, 2},
        // The three scales.
        RoundCase{154.3125, 10, false, 154.3}, RoundCase{154.36, 10, false, 154.4}, RoundCase{154.39, 10, true, 154.3},
        RoundCase{154.5, 1, false, 155}, RoundCase{154.99, 1, true, 154}, RoundCase{108.2485, 100, false, 108.25},
        RoundCase{112.618, 100, false, 112.62}, RoundCase{112.618, 100, true, 112.61},
        // Results already on a step keep it when truncated (52.00 at a 20 % cap).
        RoundCase{52.0 * 1.2, 10, true, 62.4}, RoundCase{52.0 * 1.2, 100, true, 62.4},
        RoundCase{0.1 + 0.2, 10, true, 0.3}, RoundCase{4.35 * 100 / 100, 100, true, 4.35},
        RoundCase{-(52.0 * 1.2), 10, true, -62.4}, RoundCase{19.99 * 1.1, 100, true, 21.98},
        // Whole prices stay.
        RoundCase{150, 100, false, 150}, RoundCase{150, 100, true, 150}, RoundCase{0, 1, false, 0}));

TEST(RoundingScaleTest, ItemsGiveHundredTenOne)
{
    EXPECT_EQ(RoundingScale(0), 100);
    EXPECT_EQ(RoundingScale(1), 10);
    EXPECT_EQ(RoundingScale(2), 1);
    // Indexes on either side of the three valid ones give 0 rather than a scale.
    EXPECT_EQ(RoundingScale(-1), 0);
    EXPECT_EQ(RoundingScale(3), 0);
}

}  // namespace
