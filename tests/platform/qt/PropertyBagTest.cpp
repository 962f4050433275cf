/*
 * Checks that PropertyBag keys ignore case and that writing a value equal to its default stores
 * nothing and removes any stored value. It also checks that ReadProperty converts a stored value
 * to the type of the given default, or falls back to that default, and that Currency rounds to
 * four decimals.
 */
#include "platform/qt/PropertyBag.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlet::qt;

TEST(PropertyBag, KeysIgnoreCase) {
    PropertyBag bag;
    bag.set("color3dlight", std::uint32_t{0x222E28});
    EXPECT_EQ(bag.ReadProperty("Color3DLight", std::uint32_t{0}), 0x222E28u);
    EXPECT_TRUE(bag.contains("COLOR3DLIGHT"));
    bag.WriteProperty("COLOR3DLight", std::uint32_t{1}, std::uint32_t{0});
    EXPECT_EQ(bag.size(), 1u);
    // The key keeps the case of its first store; a later write under other case updates that one
    // entry.
    EXPECT_EQ(bag.entries().begin()->first, "color3dlight");
}

TEST(PropertyBag, DefaultsAreNotStoredAndReadBack) {
    PropertyBag bag;
    bag.WriteProperty("Caption", std::string("Boton"), std::string("Boton"));
    bag.WriteProperty("Enabled", true, true);
    bag.WriteProperty("Font", StdFont{}, StdFont{});
    EXPECT_TRUE(bag.empty());
    EXPECT_EQ(bag.ReadProperty("Caption", std::string("Boton")), "Boton");

    // An empty string differs from the default, so it is stored and read back instead of the
    // default.
    bag.WriteProperty("Caption", std::string(""), std::string("Boton"));
    EXPECT_EQ(bag.ReadProperty("Caption", std::string("Boton")), "");
    // Setting it back to the default removes the stored value.
    bag.WriteProperty("Caption", std::string("Boton"), std::string("Boton"));
    EXPECT_FALSE(bag.contains("caption"));
}

TEST(PropertyBag, ValuesConvertOrFallBackToTheDefault) {
    PropertyBag bag;
    bag.set("a", std::int32_t{-2147483640});  // a colour stored signed keeps its bits
    bag.set("b", 9.75);
    bag.set("c", std::string("text"));
    bag.set("d", std::int32_t{-1});
    // -2147483640 has the bits 0x80000008 in two's complement, read back unchanged as unsigned.
    EXPECT_EQ(bag.ReadProperty("a", std::uint32_t{0}), 0x80000008u);
    EXPECT_FLOAT_EQ(bag.ReadProperty("b", 0.0f), 9.75f);
    // Currency holds the value times 10000, so 9.75 becomes 97500.
    EXPECT_EQ(bag.ReadProperty("b", Currency{}).scaled, 97500);
    EXPECT_EQ(bag.ReadProperty("c", std::int32_t{7}), 7);  // not a number: the default
    EXPECT_TRUE(bag.ReadProperty("d", false));
    EXPECT_EQ(bag.ReadProperty("missing", std::string("dflt")), "dflt");
    bag.set("huge", 1e300);
    // 1e300 does not fit an int32, so the default 5 is returned.
    EXPECT_EQ(bag.ReadProperty("huge", std::int32_t{5}), 5);  // out of range: the default
}

TEST(Currency, FourDecimals) {
    EXPECT_EQ(Currency::fromDouble(9.75).scaled, 97500);
    // 1.23456 times 10000 is 12345.6, rounded to 12346; -12345.4 rounds to -12345.
    EXPECT_EQ(Currency::fromDouble(1.23456).scaled, 12346);
    EXPECT_EQ(Currency::fromDouble(-1.23454).scaled, -12345);
    EXPECT_EQ(Currency::fromDouble(std::nan("")).scaled, 0);
    EXPECT_DOUBLE_EQ(Currency::fromDouble(9.75).toDouble(), 9.75);
}
