#include "imaging/cDIB.h"
#include "imaging/cPal8bpp.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <tuple>
#include <vector>

using namespace vorlet;

namespace {

using Rgb = std::array<int, 3>;

Rgb entry(const cPal8bpp& pal, int i) {
    const auto index = static_cast<std::uint8_t>(i);
    return {pal.rgbR(index), pal.rgbG(index), pal.rgbB(index)};
}

// 32-bit pixel memory (blue, green, red, 0) from colours in memory order:
// row 0 first, each row left to right.
std::vector<std::uint8_t> pixels(const std::vector<Rgb>& colours) {
    std::vector<std::uint8_t> out;
    for (const Rgb& c : colours) {
        out.push_back(static_cast<std::uint8_t>(c[2]));
        out.push_back(static_cast<std::uint8_t>(c[1]));
        out.push_back(static_cast<std::uint8_t>(c[0]));
        out.push_back(0);
    }
    return out;
}

void optimal(cPal8bpp& pal, const std::vector<Rgb>& colours, int maxColors, int maxLevel = 8) {
    const auto bits = pixels(colours);
    pal.CreateOptimal(bits.data(), static_cast<std::int32_t>(colours.size()), 1, maxColors, maxLevel,
                      1.0f, 1.0f, 1.0f);
}

}  // namespace

TEST(cPal8bpp, HalftoneCubes) {
    cPal8bpp pal;
    pal.CreateHalftone(4);
    EXPECT_EQ(pal.Entries(), 216);
    EXPECT_EQ(entry(pal, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(pal, 1), (Rgb{51, 0, 0}));
    EXPECT_EQ(entry(pal, 6), (Rgb{0, 51, 0}));
    EXPECT_EQ(entry(pal, 36), (Rgb{0, 0, 51}));
    EXPECT_EQ(entry(pal, 215), (Rgb{255, 255, 255}));
    for (int i = 216; i < 256; ++i) EXPECT_EQ(entry(pal, i), (Rgb{0, 0, 0})) << i;

    pal.CreateHalftone(0);
    EXPECT_EQ(pal.Entries(), 8);
    EXPECT_EQ(entry(pal, 5), (Rgb{255, 0, 255}));
    EXPECT_EQ(entry(pal, 7), (Rgb{255, 255, 255}));

    pal.CreateHalftone(2);
    EXPECT_EQ(pal.Entries(), 64);
    EXPECT_EQ(entry(pal, 1), (Rgb{85, 0, 0}));
    EXPECT_EQ(entry(pal, 3), (Rgb{255, 0, 0}));
}

TEST(cPal8bpp, WebsafeLayout) {
    cPal8bpp pal;
    pal.CreateWebsafe();
    EXPECT_EQ(pal.Entries(), 256);
    const std::tuple<int, Rgb> cases[] = {
        {0, {0, 0, 0}},         {1, {128, 0, 0}},       {7, {192, 192, 192}},
        {8, {51, 0, 0}},        {9, {102, 0, 0}},       {12, {0, 51, 0}},
        {215, {204, 255, 255}}, {216, {0, 0, 0}},       {217, {8, 8, 8}},
        {247, {248, 248, 248}}, {248, {128, 128, 128}}, {255, {255, 255, 255}},
    };
    for (const auto& [i, rgb] : cases) EXPECT_EQ(entry(pal, i), rgb) << i;
    // The reserved byte of every entry stays 0 in the 1024-byte table.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(pal.lpPalette()[4 * i + 3], 0) << i;
}

TEST(cPal8bpp, GreyScaleAndEga) {
    cPal8bpp pal;
    EXPECT_FALSE(pal.IsGreyScale());
    pal.CreateGreyScale(1);
    EXPECT_EQ(pal.Entries(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(entry(pal, i), (Rgb{17 * i, 17 * i, 17 * i}));
    EXPECT_TRUE(pal.IsGreyScale());

    pal.CreateGreyScale(0);
    EXPECT_EQ(pal.Entries(), 2);
    EXPECT_EQ(entry(pal, 1), (Rgb{255, 255, 255}));

    pal.CreateEGA();
    EXPECT_EQ(pal.Entries(), 16);
    EXPECT_FALSE(pal.IsGreyScale());
    EXPECT_EQ(entry(pal, 9), (Rgb{255, 0, 0}));
    EXPECT_EQ(entry(pal, 12), (Rgb{0, 0, 255}));
}

TEST(cPal8bpp, UnknownLevelsKeepThePalette) {
    cPal8bpp pal;
    pal.CreateEGA();
    const std::int32_t hPal = pal.hPal();
    for (int level : {-1, 3, 100}) pal.CreateGreyScale(level);
    for (int level : {-1, 5, 100}) pal.CreateHalftone(level);
    EXPECT_EQ(pal.Entries(), 16);
    EXPECT_EQ(pal.hPal(), hPal);
    EXPECT_EQ(entry(pal, 9), (Rgb{255, 0, 0}));
}

TEST(cPal8bpp, NearestLookupDoesNotSwapRedAndBlue) {
    cPal8bpp pal;
    pal.CreateEGA();
    // The logical palette holds red and blue exchanged; the lookup exchanges
    // them back, so pure red finds the red entry and not the blue one.
    EXPECT_EQ(pal.ClosestIndex(255, 0, 0), 9);
    EXPECT_EQ(pal.ClosestIndex(0, 0, 255), 12);
    EXPECT_EQ(pal.ClosestIndex(250, 10, 5), 9);
    std::uint8_t r = 0, g = 0, b = 0;
    pal.ClosestColor(10, 10, 240, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 0, 255}));

    // Every colour of a fixed palette finds an entry of exactly that colour
    // (the web-safe set holds a few colours twice).
    pal.CreateWebsafe();
    for (int i = 0; i < 256; ++i) {
        const Rgb c = entry(pal, i);
        const int found = pal.ClosestIndex(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                           static_cast<std::uint8_t>(c[2]));
        EXPECT_EQ(entry(pal, found), c) << i;
    }
}

TEST(cPal8bpp, EntrySettersWaitForTheLogicalPalette) {
    cPal8bpp pal;
    pal.CreateEGA();
    ASSERT_EQ(pal.ClosestIndex(200, 0, 0), 9);
    pal.setRgbR(3, 200);
    pal.setRgbG(3, 0);
    EXPECT_EQ(entry(pal, 3), (Rgb{200, 0, 0}));
    EXPECT_EQ(pal.ClosestIndex(200, 0, 0), 9);
    pal.BuildLogicalPalette();
    EXPECT_EQ(pal.ClosestIndex(200, 0, 0), 3);
}

TEST(cPal8bpp, EmptyPaletteAnswersIndexZeroAndBlack) {
    cPal8bpp fresh;
    EXPECT_EQ(fresh.ClosestIndex(1, 2, 3), 0);
    EXPECT_EQ(fresh.lpPalette(), nullptr);
    EXPECT_EQ(fresh.rgbR(7), 0);

    cPal8bpp pal;
    pal.CreateEGA();
    pal.Initialize(0);
    pal.BuildLogicalPalette();
    EXPECT_EQ(pal.ClosestIndex(255, 255, 255), 0);
    std::uint8_t r = 9, g = 9, b = 9;
    pal.ClosestColor(255, 255, 255, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 0, 0}));
}

TEST(cPal8bpp, EntryCountsAreClamped) {
    cPal8bpp pal;
    const std::pair<std::int16_t, std::int16_t> cases[] = {{-5, 0}, {0, 0}, {16, 16}, {256, 256}, {1000, 256}};
    for (const auto& [in, out] : cases) {
        pal.Initialize(in);
        EXPECT_EQ(pal.Entries(), out) << in;
        pal.setEntries(in);
        EXPECT_EQ(pal.Entries(), out) << in;
        pal.BuildLogicalPalette();  // never reads past the table
    }
}

TEST(cPal8bpp, OptimalOfOneColour) {
    cPal8bpp pal;
    const std::vector<std::uint8_t> bits = pixels(std::vector<Rgb>(12, Rgb{10, 20, 30}));
    pal.CreateOptimal(bits.data(), 4, 3, 256, 8, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(pal.Entries(), 1);
    EXPECT_EQ(entry(pal, 0), (Rgb{10, 20, 30}));
    for (int i = 1; i < 256; ++i) EXPECT_EQ(entry(pal, i), (Rgb{0, 0, 0})) << i;
    EXPECT_EQ(pal.ClosestIndex(200, 200, 200), 0);
}

TEST(cPal8bpp, OptimalAveragesTheSharedLeafHalfToEven) {
    // 0 and 1 end in one leaf; the average rounds half to even.
    cPal8bpp pal;
    optimal(pal, {{0, 0, 0}, {1, 1, 1}}, 256);
    EXPECT_EQ(pal.Entries(), 1);
    EXPECT_EQ(entry(pal, 0), (Rgb{0, 0, 0}));

    optimal(pal, {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}}, 256);
    EXPECT_EQ(pal.Entries(), 1);
    EXPECT_EQ(entry(pal, 0), (Rgb{1, 1, 1}));

    // 2 has a leaf of its own.
    optimal(pal, {{1, 1, 1}, {2, 2, 2}}, 256);
    EXPECT_EQ(pal.Entries(), 2);
}

TEST(cPal8bpp, OptimalListsColoursInOrderOfFirstAppearance) {
    cPal8bpp pal;
    optimal(pal, {{200, 0, 0}, {0, 0, 200}, {200, 0, 0}, {0, 255, 0}}, 256);
    ASSERT_EQ(pal.Entries(), 3);
    EXPECT_EQ(entry(pal, 0), (Rgb{200, 0, 0}));
    EXPECT_EQ(entry(pal, 1), (Rgb{0, 0, 200}));
    EXPECT_EQ(entry(pal, 2), (Rgb{0, 255, 0}));
    EXPECT_EQ(pal.ClosestIndex(0, 0, 200), 1);
    EXPECT_EQ(pal.ClosestIndex(0, 255, 0), 2);
}

TEST(cPal8bpp, OptimalReadsTheBottomRowOfABitmapFirst) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(1, 2, 32));
    // Device coordinates count from the top: the top pixel is blue, the
    // bottom one red; the bottom row is memory row 0 and comes first.
    ASSERT_NE(fillRectColor(dib.hDIBDC(), GdiRect{0, 0, 1, 1}, 0xC80000), 0);
    ASSERT_NE(fillRectColor(dib.hDIBDC(), GdiRect{0, 1, 1, 2}, 0x0000C8), 0);
    cPal8bpp pal;
    pal.CreateOptimal(dib, 256, 8, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(pal.Entries(), 2);
    EXPECT_EQ(entry(pal, 0), (Rgb{200, 0, 0}));
    EXPECT_EQ(entry(pal, 1), (Rgb{0, 0, 200}));
}

TEST(cPal8bpp, OptimalIgnoresBitmapsOtherThan32Bits) {
    cPal8bpp pal;
    pal.CreateEGA();
    for (int bpp : {8, 24}) {
        cDIB dib;
        ASSERT_TRUE(dib.Create(4, 4, bpp));
        pal.CreateOptimal(dib, 256, 8, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(pal.Entries(), 16) << bpp;
        EXPECT_EQ(entry(pal, 9), (Rgb{255, 0, 0})) << bpp;
    }
    cDIB empty;
    pal.CreateOptimal(empty, 256, 8, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(pal.Entries(), 16);
}

TEST(cPal8bpp, OptimalMergesNewestDeepestFirstAndReusesFreedNodes) {
    struct Case {
        const char* name;
        std::vector<Rgb> colours;
        int maxColors;
        std::vector<Rgb> expected;
        float weightR = 1.0f;
    };
    const Case cases[] = {
        // Red and blue split apart at the root: merging stops with both.
        {"red and blue into one", {{255, 0, 0}, {0, 0, 255}}, 1, {{255, 0, 0}, {0, 0, 255}}},
        // White's lone chain is merged first (newest), then the node holding
        // 0 and 2, whose leaf becomes their average.
        {"three into two", {{0, 0, 0}, {2, 0, 0}, {255, 255, 255}}, 2, {{1, 0, 0}, {255, 255, 255}}},
        // Blue arrives after those merges and takes the freed node numbers, so
        // it is listed before white; all chains then merge up to the root's
        // children and three colours stay.
        {"freed nodes reused",
         {{0, 0, 0}, {2, 0, 0}, {255, 255, 255}, {0, 0, 255}},
         2,
         {{1, 0, 0}, {0, 0, 255}, {255, 255, 255}}},
        // Red weighted by 1.004 makes 253 and 254 weigh 254.01 and 255.02:
        // both above 254 down to the last level, whose range [254, 255]
        // splits at its mid-point 254.5 rounded half to even, 254, so they
        // share a leaf (half up, 255, would part them).
        {"the range [254, 255] splits at 254", {{253, 0, 0}, {254, 0, 0}}, 256, {{254, 0, 0}}, 1.004f},
    };
    for (const Case& c : cases) {
        cPal8bpp pal;
        const auto bits = pixels(c.colours);
        pal.CreateOptimal(bits.data(), static_cast<std::int32_t>(c.colours.size()), 1, c.maxColors, 8,
                          c.weightR, 1.0f, 1.0f);
        ASSERT_EQ(pal.Entries(), static_cast<int>(c.expected.size())) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(entry(pal, static_cast<int>(i)), c.expected[i]) << c.name << " " << i;
    }
}

TEST(cPal8bpp, Optimal257ColoursInto256) {
    // 255 colours with leaves of their own, then black and (2, 0, 0), which
    // share the newest deepest node: the 257th leaf merges exactly those two.
    std::vector<Rgb> colours;
    for (int r = 1; r <= 255; ++r) colours.push_back({r, 50, 50});
    colours.push_back({0, 0, 0});
    colours.push_back({2, 0, 0});
    cPal8bpp pal;
    optimal(pal, colours, 256);
    ASSERT_EQ(pal.Entries(), 256);
    for (int r = 1; r <= 255; ++r) EXPECT_EQ(entry(pal, r - 1), (Rgb{r, 50, 50})) << r;
    EXPECT_EQ(entry(pal, 255), (Rgb{1, 0, 0}));
}

TEST(cPal8bpp, OptimalClampsLevelAndColourCount) {
    cPal8bpp pal;
    // Levels above 8 work as 8: 0 and 1 still share a leaf.
    optimal(pal, {{0, 0, 0}, {1, 1, 1}}, 256, 9);
    EXPECT_EQ(pal.Entries(), 1);
    // Levels below 1 work as 1: the root's children are the leaves.
    optimal(pal, {{10, 10, 10}, {20, 20, 20}, {200, 200, 200}}, 256, 0);
    ASSERT_EQ(pal.Entries(), 2);
    EXPECT_EQ(entry(pal, 0), (Rgb{15, 15, 15}));
    optimal(pal, {{10, 10, 10}}, 256, -3);
    EXPECT_EQ(pal.Entries(), 1);

    // More colours than the table holds are reduced to 256.
    std::vector<Rgb> many;
    for (int i = 0; i < 300; ++i) many.push_back({i % 256, (i * 7) % 256, i / 256 * 128});
    optimal(pal, many, 1000);
    EXPECT_GT(pal.Entries(), 200);
    EXPECT_LE(pal.Entries(), 256);
    // No colours at all is one colour.
    optimal(pal, {{10, 10, 10}, {20, 20, 20}}, 0);
    EXPECT_EQ(pal.Entries(), 1);
}

TEST(cPal8bpp, OptimalSumsDoNotOverflow) {
    // More white pixels than a 32-bit sum of 255s can hold (one level keeps
    // the tree shallow; the sums are the same).
    const std::int32_t width = 4096, height = 2057;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(width) * height * 4, 255);
    cPal8bpp pal;
    pal.CreateOptimal(bits.data(), width, height, 256, 1, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(pal.Entries(), 1);
    EXPECT_EQ(entry(pal, 0), (Rgb{255, 255, 255}));
}

TEST(cPal8bpp, OptimalWeightsMoveTheSplit) {
    // With a red weight of 2, red 100 and 120 both weigh more than the root's
    // split of 128 and take the high branch, while green stays unweighted.
    cPal8bpp pal;
    const auto bits = pixels({{100, 0, 0}, {0, 100, 0}});
    pal.CreateOptimal(bits.data(), 2, 1, 1, 8, 2.0f, 1.0f, 1.0f);
    // The two colours split apart at the root and cannot merge below 2.
    EXPECT_EQ(pal.Entries(), 2);
    pal.CreateOptimal(bits.data(), 2, 1, 1, 8, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(pal.Entries(), 1);
    EXPECT_EQ(entry(pal, 0), (Rgb{50, 50, 0}));
}
