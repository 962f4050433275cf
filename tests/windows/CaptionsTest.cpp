/*
 * Checks how half a value is printed, alone and in a new-origin caption.
 */
#include "windows/Captions.h"

#include <gtest/gtest.h>

#include <utility>

using namespace vorlet::windows;

TEST(Captions, HalfTextIsTheShortestDecimal) {
    const std::pair<double, const char*> cases[] = {
        {32, "16"}, {33, "16.5"}, {32.5, "16.25"}, {0, "0"}, {-0.0, "0"}, {-8, "-4"}, {0.1, "0.05"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(HalfText(value), text) << value;
    // The first value shows as minus its half: 33 gives -16.5, and -0.0 gives -0.
    EXPECT_EQ(NewOriginCaption(33, 48), "-16.5, 24");
    EXPECT_EQ(NewOriginCaption(-0.0, 0.5), "-0, 0.25");
}
