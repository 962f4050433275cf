#include "sprite/mixpals.h"

#include "sprite/SpriteTestPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorlet;
using namespace vorlet::test;

namespace {

std::vector<std::uint32_t> listedColors(const ImportPalette& ip) {
    std::vector<std::uint32_t> out;
    for (std::int32_t i = 0; i < ip.ColorCount; ++i) out.push_back(quadColor(ip.ColorList[i]));
    return out;
}

std::vector<std::uint32_t> palColors(const ImportPalette& ip, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(quadColor(ip.Pal[i]));
    return out;
}

// Collects `pictures`, lays the colours out and builds the palette from that
// picture, as the import does when no reduction is needed.
void importColors(ImportPalette& ip, const std::vector<Surface*>& pictures) {
    ResetColorList(ip);
    for (Surface* p : pictures) CollectPictureColors(ip, *p);
    Surface palettePicture;
    DrawColorList(ip, palettePicture);
    BuildFinalPalette(ip, palettePicture);
}

}  // namespace

TEST(Mixpals, ChainOfRedGreenBlueBlack) {
    ImportPalette ip;
    auto pic = picture(2, 2, {kRed, kGreen, kBlue, kBlack});
    ResetColorList(ip);
    ASSERT_TRUE(CollectPictureColors(ip, *pic));
    EXPECT_EQ(ip.ColorCount, 3);
    EXPECT_EQ(listedColors(ip), (std::vector<std::uint32_t>{kRed, kGreen, kBlue}));

    Surface colors(7, 9);
    DrawColorList(ip, colors);
    EXPECT_EQ(colors.ScaleWidth(), 512.0f);
    EXPECT_EQ(colors.ScaleHeight(), 1.0f);
    EXPECT_EQ(colors.BackColor(), kRed);
    const std::uint32_t row[] = {kRed, kGreen, kBlue, kBlack, kRed, kRed};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(colors.Point(float(x), 0), std::int32_t(row[x])) << x;
    EXPECT_EQ(colors.Point(511, 0), std::int32_t(kRed));

    BuildFinalPalette(ip, colors);
    EXPECT_EQ(ip.ColorCount, 3);
    EXPECT_EQ(palColors(ip, 4), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kBlack}));
    EXPECT_EQ(ip.Pal[0].Reserved, 0);
    EXPECT_EQ(NearestPaletteIndex(ip, 0, 0, 255), 2);
    EXPECT_EQ(NearestPaletteIndex(ip, 0, 0, 0), 3);
}

TEST(Mixpals, SharedColoursKeepFirstSeenOrder) {
    ImportPalette ip;
    auto first = picture(3, 1, {kBlue, kWhite, kBlue});
    auto second = picture(2, 2, {kRed, kWhite, kBlack, kGreen});
    ResetColorList(ip);
    ASSERT_TRUE(CollectPictureColors(ip, *first));
    ASSERT_TRUE(CollectPictureColors(ip, *second));
    EXPECT_EQ(listedColors(ip), (std::vector<std::uint32_t>{kBlue, kWhite, kRed, kGreen}));
    // A new collection forgets the old one.
    ResetColorList(ip);
    EXPECT_EQ(ip.ColorCount, 0);
    ASSERT_TRUE(CollectPictureColors(ip, *second));
    EXPECT_EQ(listedColors(ip), (std::vector<std::uint32_t>{kRed, kWhite, kGreen}));
}

TEST(Mixpals, CollectingYieldsOncePerRowAndRefusesAnEmptyPicture) {
    ImportPalette ip;
    ResetColorList(ip);
    auto pic = picture(4, 3, distinctColors(1, 12));
    {
        ScopedYieldCounter yields;
        ASSERT_TRUE(CollectPictureColors(ip, *pic));
        EXPECT_EQ(yields.count(), 3);
    }
    Surface empty;
    EXPECT_FALSE(CollectPictureColors(ip, empty));
    EXPECT_EQ(ip.ColorCount, 12);
    // A picture of the same size as before but now empty in one direction.
    pic->setHeight(0);
    EXPECT_FALSE(CollectPictureColors(ip, *pic));
    EXPECT_EQ(ip.ColorCount, 12);
}

// Keeping a picture collects exactly what collecting alone does, and the
// kept colours and indices give back every pixel; a picture of more than 256
// colours is collected all the same but not kept.
TEST(Mixpals, KeptPicturesGiveBackEveryPixelAndCollectTheSameColours) {
    std::vector<std::uint32_t> mixed;  // 300 colours, the 257th on row 17 of 20
    for (std::uint32_t i = 0; i < 20 * 20; ++i) mixed.push_back(i < 180 ? (i * 37) % 90 : 1000 + i % 210);
    std::vector<std::uint32_t> all256 = distinctColors(1, 255);
    all256.insert(all256.begin() + 100, kBlack);
    const struct {
        const char* name;
        int width, height;
        std::vector<std::uint32_t> pixels;
        bool kept;
    } cases[] = {
        {"repeats and black", 3, 2, {kBlue, kBlack, kBlue, kWhite, kBlack, kRed}, true},
        {"256 colours with black", 16, 16, all256, true},
        {"257 colours", 257, 1, distinctColors(1, 257), false},
        {"the 257th colour late in the picture", 20, 20, mixed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pic = picture(c.width, c.height, c.pixels);
        ImportPalette plain, keeping;
        ResetColorList(plain);
        ResetColorList(keeping);
        auto earlier = picture(2, 1, {kWhite, 7});  // colours already listed are not listed again
        ASSERT_TRUE(CollectPictureColors(plain, *earlier));
        ASSERT_TRUE(CollectPictureColors(keeping, *earlier));
        ASSERT_TRUE(CollectPictureColors(plain, *pic));
        IndexedPicture kept;
        kept.width = 99;  // whatever it held goes
        {
            ScopedYieldCounter yields;
            ASSERT_TRUE(CollectPictureColors(keeping, *pic, kept));
            EXPECT_EQ(yields.count(), c.height);
        }
        EXPECT_EQ(listedColors(keeping), listedColors(plain));
        ASSERT_EQ(!kept.empty(), c.kept);
        if (!c.kept) {
            EXPECT_TRUE(kept.colors.empty());
            continue;
        }
        const auto& pixels = c.pixels;
        const int width = c.width;
        EXPECT_TRUE(showsPicture(kept, c.width, c.height,
                                 [&](int x, int y) { return pixels[std::size_t(y * width + x)]; }));
    }
    // A picture that cannot be read keeps nothing.
    ImportPalette ip;
    ResetColorList(ip);
    Surface empty;
    IndexedPicture kept;
    kept.indices = {1, 2};
    EXPECT_FALSE(CollectPictureColors(ip, empty, kept));
    EXPECT_TRUE(kept.empty());
}

// A kept picture's colours are collected as its pixels are, in order, black
// and colours already listed left out, also a colour it holds twice.
TEST(Mixpals, AKeptPicturesColoursAreCollectedInOrder) {
    ImportPalette ip;
    ResetColorList(ip);
    auto earlier = picture(2, 1, {kWhite, kGreen});
    ASSERT_TRUE(CollectPictureColors(ip, *earlier));
    IndexedPicture kept;
    kept.width = 5;
    kept.height = 1;
    for (std::uint32_t c : {kRed, kBlack, kGreen, kBlue, kRed})
        kept.colors.push_back(RgbQuad{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 0});
    kept.indices = {0, 1, 2, 3, 4};
    {
        ScopedYieldCounter yields;
        CollectPictureColors(ip, kept);
        EXPECT_EQ(yields.count(), 0);
    }
    EXPECT_EQ(listedColors(ip), (std::vector<std::uint32_t>{kWhite, kGreen, kRed, kBlue}));
}

// The palette picture's height for a number of collected colours: one row
// when everything (plus the black) fits in it, else the rows plus one.
TEST(Mixpals, ColorListPictureHeights) {
    struct Case {
        std::int32_t colors, height;
    };
    const Case cases[] = {{0, 1},   {1, 1},    {511, 1},   {512, 3},
                          {600, 3}, {1023, 3}, {1024, 4}, {65535, 129}};
    for (const Case& c : cases) {
        ImportPalette ip;
        ResetColorList(ip);
        if (c.colors > 0) {
            auto pic = picture(256, 256, distinctColors(1, std::uint32_t(c.colors)));
            ASSERT_TRUE(CollectPictureColors(ip, *pic));
        }
        ASSERT_EQ(ip.ColorCount, c.colors);
        Surface colors;
        DrawColorList(ip, colors);
        EXPECT_EQ(colors.ScaleHeight(), float(c.height)) << c.colors;
        EXPECT_EQ(colorListPictureHeight(c.colors), c.height) << c.colors;
        EXPECT_EQ(colors.ScaleWidth(), 512.0f);
        // Every colour at its place, then black, then background.
        const std::int32_t n = c.colors;
        if (n > 0) {
            EXPECT_EQ(colors.Point(float((n - 1) % 512), float((n - 1) / 512)), std::int32_t(n));
            EXPECT_EQ(colors.Point(float(n % 512), float(n / 512)), std::int32_t(kBlack));
            if (n + 1 < 512 * c.height) {
                EXPECT_EQ(colors.Point(float((n + 1) % 512), float((n + 1) / 512)), 1);
            }
        }
    }
}

// More colours than 512 rows hold: the picture grows, nothing is lost, and
// counts beyond 16 bits are fine.
TEST(Mixpals, ColourPictureGrowsPast512Rows) {
    ImportPalette ip;
    ResetColorList(ip);
    const std::uint32_t perPicture = 256 * 256;
    for (std::uint32_t k = 0; k < 4; ++k) {
        auto pic = picture(256, 256, distinctColors(1 + k * perPicture, perPicture));
        ASSERT_TRUE(CollectPictureColors(ip, *pic));
    }
    ASSERT_EQ(ip.ColorCount, 4 * 65536);
    EXPECT_GE(ip.ColorList.size(), std::size_t(ip.ColorCount) + 1);
    Surface colors;
    DrawColorList(ip, colors);
    EXPECT_EQ(colors.ScaleHeight(), 514.0f);
    EXPECT_EQ(colorListPictureHeight(ip.ColorCount), 514);
    EXPECT_EQ(colors.Point(511, 511), std::int32_t(512 * 512));
    EXPECT_EQ(colors.Point(0, 512), std::int32_t(kBlack));
    EXPECT_EQ(colors.Point(1, 512), 1);
}

TEST(Mixpals, BuildTakesAtMost256ColoursInScanOrder) {
    ImportPalette ip;
    auto pic = picture(20, 20, distinctColors(100, 400));
    {
        ScopedYieldCounter yields;
        BuildFinalPalette(ip, *pic);
        EXPECT_EQ(yields.count(), 20);
    }
    EXPECT_EQ(ip.ColorCount, 256);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(quadColor(ip.Pal[i]), std::uint32_t(100 + i)) << i;
    // Black after 256 colours has no room either.
    auto withBlack = picture(20, 20, distinctColors(100, 300));
    withBlack->PSet(19, 19, kBlack);
    BuildFinalPalette(ip, *withBlack);
    EXPECT_EQ(ip.ColorCount, 256);
    EXPECT_EQ(quadColor(ip.Pal[255]), 355u);
}

// A leftover entry of an earlier import must not knock a real colour out.
TEST(Mixpals, EveryBuildStartsFromABlackPalette) {
    const std::uint32_t x = rgb(10, 20, 30), y = rgb(40, 50, 60), z = rgb(70, 80, 90),
                        w = rgb(100, 110, 120);
    auto firstImport = picture(2, 1, {x, y});
    auto secondImport = picture(3, 1, {z, y, w});

    ImportPalette used;
    importColors(used, {firstImport.get()});
    EXPECT_EQ(palColors(used, 3), (std::vector<std::uint32_t>{x, y, kBlack}));
    importColors(used, {secondImport.get()});

    ImportPalette fresh;
    importColors(fresh, {secondImport.get()});
    EXPECT_EQ(palColors(used, 4), (std::vector<std::uint32_t>{z, y, w, kBlack}));
    EXPECT_EQ(palColors(used, 256), palColors(fresh, 256));
    EXPECT_EQ(used.ColorCount, 3);
    EXPECT_EQ(NearestPaletteIndex(used, 40, 50, 60), 1);
}

TEST(Mixpals, NearestEntryLowestIndexOnTiesAndFollowsThePalette) {
    ImportPalette ip;
    ip.Pal.fill(quad(kWhite));
    ip.Pal[3] = quad(rgb(10, 0, 0));
    ip.Pal[4] = quad(rgb(20, 0, 0));
    ip.Pal[9] = quad(rgb(10, 0, 0));
    CreateGdiPalette(ip);
    EXPECT_EQ(NearestPaletteIndex(ip, 10, 0, 0), 3);   // exact, lowest of two
    EXPECT_EQ(NearestPaletteIndex(ip, 15, 0, 0), 3);   // halfway: lowest index
    EXPECT_EQ(NearestPaletteIndex(ip, 16, 0, 0), 4);
    EXPECT_EQ(NearestPaletteIndex(ip, 250, 250, 250), 0);
    EXPECT_EQ(NearestPaletteIndex(ip, 10, 0, 0), 3);   // same answer from memory
    // Answers follow the palette only once it is made again.
    ip.Pal[3] = quad(kWhite);
    EXPECT_EQ(NearestPaletteIndex(ip, 10, 0, 0), 3);
    CreateGdiPalette(ip);
    EXPECT_EQ(NearestPaletteIndex(ip, 10, 0, 0), 9);
    EXPECT_EQ(NearestPaletteIndex(ip, 15, 0, 0), 4);
}

// Remembered answers follow every palette made, however many palettes come
// between a colour's answer and the next question about it: here each colour
// is asked once of a black palette, then once more after its own number of
// palettes that all answer entry 1.
TEST(Mixpals, RememberedAnswersFollowEveryPaletteMade) {
    constexpr int kColours = 600;
    const auto colour = [](int k) { return rgb(k & 63, k >> 6, 0); };
    const auto nearest = [](ImportPalette& ip, std::uint32_t c) {
        return NearestPaletteIndex(ip, std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16));
    };
    ImportPalette ip;
    ip.Pal.fill(quad(kBlack));
    CreateGdiPalette(ip);
    for (int k = 0; k < kColours; ++k) ASSERT_EQ(nearest(ip, colour(k)), 0) << k;
    // White first: every dark colour is nearest the black of entry 1.
    ip.Pal[0] = quad(kWhite);
    for (int k = 0; k < kColours; ++k) {
        CreateGdiPalette(ip);
        EXPECT_EQ(nearest(ip, colour(k)), 1) << k;
    }
}

TEST(Mixpals, SetTransparentEntryTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::uint32_t>> before;  // entries set before
        std::vector<std::pair<int, std::uint32_t>> after;   // entries expected after
        bool changes;
    };
    const Case cases[] = {
        {"one magenta", {{7, kMagenta}, {255, kGrey}}, {{7, kGrey}, {255, kMagenta}}, true},
        {"two magentas",
         {{7, kMagenta}, {200, kMagenta}, {255, kGrey}},
         {{7, kGrey}, {200, kGrey}, {255, kMagenta}},
         true},
        {"only in 255", {{7, kGrey}, {255, kMagenta}}, {{7, kGrey}, {255, kMagenta}}, false},
        {"nowhere", {{7, kGrey}, {255, kWhite}}, {{7, kGrey}, {255, kWhite}}, false},
    };
    for (const Case& c : cases) {
        ImportPalette ip;
        ip.Pal.fill(quad(kWhite));
        for (auto [i, color] : c.before) {
            ip.Pal[i] = quad(color);
            ip.Pal[i].Reserved = 0;
        }
        ip.Pal[0] = quad(kRed);
        CreateGdiPalette(ip);
        const auto before = palColors(ip, 256);
        SetTransparentEntry(ip, 255, 0, 255);
        for (auto [i, color] : c.after) EXPECT_EQ(quadColor(ip.Pal[i]), color) << c.name << " " << i;
        if (!c.changes) {
            EXPECT_EQ(palColors(ip, 256), before) << c.name;
        }
        if (c.name != std::string("nowhere")) {
            EXPECT_EQ(NearestPaletteIndex(ip, 255, 0, 255), 255) << c.name;
        }
        EXPECT_EQ(NearestPaletteIndex(ip, 255, 0, 0), 0) << c.name;
        EXPECT_EQ(ip.Pal[255].Reserved, 0);
    }
}

// Black as the transparent colour: the build leaves black in every unfilled
// entry, so without care it would answer its lowest entry, never 255.
TEST(Mixpals, BlackTransparentColourReaches255) {
    ImportPalette ip;
    auto palettePicture = picture(4, 1, {kRed, kGreen, kBlue, kBlack});
    BuildFinalPalette(ip, *palettePicture);
    EXPECT_EQ(NearestPaletteIndex(ip, 0, 0, 0), 3);
    SetTransparentEntry(ip, 0, 0, 0);
    EXPECT_EQ(quadColor(ip.Pal[255]), kBlack);
    EXPECT_EQ(NearestPaletteIndex(ip, 0, 0, 0), 255);
    // Every other colour keeps the lowest-index rule.
    EXPECT_EQ(NearestPaletteIndex(ip, 1, 1, 1), 3);
    EXPECT_EQ(NearestPaletteIndex(ip, 250, 0, 0), 0);

    // Another transparent colour that is not in the palette leaves black alone.
    SetTransparentEntry(ip, 255, 0, 255);
    EXPECT_EQ(NearestPaletteIndex(ip, 0, 0, 0), 3);
    // A new build forgets the transparent colour.
    SetTransparentEntry(ip, 0, 0, 0);
    BuildFinalPalette(ip, *palettePicture);
    EXPECT_EQ(NearestPaletteIndex(ip, 0, 0, 0), 3);
}

TEST(Mixpals, ProgramInstanceActsLikeAFreshOne) {
    auto pic = picture(2, 2, {kRed, kGreen, kBlue, kBlack});
    ResetColorList();
    ASSERT_TRUE(CollectPictureColors(*pic));
    Surface colors;
    DrawColorList(colors);
    BuildFinalPalette(colors);
    SetTransparentEntry(0, 255, 0);
    EXPECT_EQ(importPalette().ColorCount, 3);
    EXPECT_EQ(NearestPaletteIndex(0, 255, 0), 255);
    EXPECT_EQ(NearestPaletteIndex(255, 0, 0), 0);
}

// The scale size and the image can disagree (a picture measured in twips):
// only the pixels the image holds are read, and a later picture with the same
// scale size is read from its own description, never an old one.
TEST(Mixpals, ReadsOnlyThePixelsTheImageHolds) {
    ImportPalette ip;
    ResetColorList(ip);
    auto twips = picture(4, 2, distinctColors(1, 8));
    twips->setScaleMode(kScaleTwips);
    ASSERT_EQ(twips->ScaleWidth(), 60.0f);
    ASSERT_TRUE(CollectPictureColors(ip, *twips));
    EXPECT_EQ(listedColors(ip), distinctColors(1, 8));

    auto same = picture(60, 30, distinctColors(1000, 60 * 30));
    ASSERT_EQ(same->ScaleWidth(), twips->ScaleWidth());
    ASSERT_TRUE(CollectPictureColors(ip, *same));
    EXPECT_EQ(ip.ColorCount, 8 + 60 * 30);
    EXPECT_EQ(quadColor(ip.ColorList[8 + 60 * 30 - 1]), std::uint32_t(1000 + 60 * 30 - 1));
    BuildFinalPalette(ip, *twips);
    EXPECT_EQ(palColors(ip, 9), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, kBlack}));
}
