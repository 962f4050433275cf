/*
 * Checks the numeric conversions: CLng rounds exact halves to the even neighbour (2.5 to 2, -16.5
 * to -16) while near-halves round normally, tryRoundToInt32 refuses values outside the 32-bit
 * range, CInt(40000.0) gives 32767, and CSng narrows to float.
 */
#include "platform/core/Convert.h"

#include <gtest/gtest.h>

using namespace vorlet;

TEST(Convert, RoundsHalfToEven) {
    const struct { double in; std::int32_t out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-16.5, -16}, {50.5, 50}, {3.0, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(CLng(c.in), c.out) << c.in;
}

TEST(Convert, OutOfRangeIsNoticed) {
    std::int32_t out = 0;
    EXPECT_FALSE(tryRoundToInt32(3e9, out));
    EXPECT_FALSE(tryRoundToInt32(-3e9, out));
    EXPECT_TRUE(tryRoundToInt32(2147483647.0, out));
    EXPECT_EQ(CInt(40000.0), 32767);
    EXPECT_EQ(CSng(0.1), 0.1f);
}
