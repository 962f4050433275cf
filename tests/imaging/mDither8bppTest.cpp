#include "imaging/mDither8bpp.h"

#include "imaging/ProcessPicture1.h"
#include "imaging/cDIB.h"
#include "imaging/cPal8bpp.h"
#include "platform/core/Bytes.h"
#include "platform/core/IndexedPicture.h"
#include "platform/core/Surface.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vorlet {

// Runs the dither loops on plain memory and reads the tables.
struct mDither8bppTestAccess {
    // Dithers a width x height picture of 32-bit pixels (memory row 0 first)
    // through a table whose entry is the red level, or through the cube.
    static std::vector<std::uint8_t> dither(
        mDither8bpp& d, std::vector<std::uint8_t> src, int width, int height, bool cube,
        std::uint8_t (*lut)(int r, int g, int b) = [](int r, int, int) { return static_cast<std::uint8_t>(r); }) {
        std::vector<std::uint8_t> dst(static_cast<std::size_t>(width) * height, 0xEE);
        for (int r = 0; r < 16; ++r)
            for (int g = 0; g < 16; ++g)
                for (int b = 0; b < 16; ++b) d.m_Lut16[r][g][b] = lut(r, g, b);
        d.m_SrcPixels = {src.data(), 4 * width, width, height};
        d.m_DstPixels = {dst.data(), width, width, height};
        d.m_XMax = width - 1;
        d.m_YMax = height - 1;
        if (cube)
            d.DitherToCube();
        else
            d.DitherToLut();
        return dst;
    }
    static std::int32_t quant16(const mDither8bpp& d, int t) { return d.quant16(t); }
    static std::int32_t quant6(const mDither8bpp& d, int t) { return d.quant6(t); }
    static bool convert(mDither8bpp& d, const cDIB& source, cDIB& result,
                        mDither8bpp::PaletteSample sample = mDither8bpp::PaletteSample::FitIn150) {
        return d.ConvertTo8bpp(source, result, sample);
    }
    static const std::array<std::uint8_t, 1024>& palette(const mDither8bpp& d) { return d.m_Pal; }
};

}  // namespace vorlet

using namespace vorlet;
using vorlet::test::TempDir;

namespace {

std::vector<std::uint8_t> uniform(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), {b, g, r, 0});
    return out;
}

// Device pixel (x, y) of a surface, counted from the top-left corner.
std::uint32_t at(const Surface& s, int x, int y) { return static_cast<std::uint32_t>(s.Point(float(x), float(y))); }

std::uint32_t grey(int v) { return static_cast<std::uint32_t>(v * 0x010101); }

std::set<std::uint32_t> coloursOf(const Surface& s) {
    std::set<std::uint32_t> out;
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x) out.insert(at(s, x, y));
    return out;
}

}  // namespace

TEST(mDither8bpp, QuantiserLevels) {
    mDither8bpp d;
    for (int t = -8; t <= 8; ++t) EXPECT_EQ(mDither8bppTestAccess::quant16(d, t), 0) << t;
    for (int t = 9; t <= 25; ++t) EXPECT_EQ(mDither8bppTestAccess::quant16(d, t), 1) << t;
    EXPECT_EQ(mDither8bppTestAccess::quant16(d, 26), 2);
    EXPECT_EQ(mDither8bppTestAccess::quant16(d, 246), 14);
    for (int t = 247; t <= 262; ++t) EXPECT_EQ(mDither8bppTestAccess::quant16(d, t), 15) << t;
    EXPECT_EQ(mDither8bppTestAccess::quant6(d, -51), 0);
    EXPECT_EQ(mDither8bppTestAccess::quant6(d, 25), 0);
    EXPECT_EQ(mDither8bppTestAccess::quant6(d, 26), 1);
    EXPECT_EQ(mDither8bppTestAccess::quant6(d, 280), 5);
}

TEST(mDither8bpp, OrderedDitherLevelsByPosition) {
    // Rows are listed from memory row 0 (the picture's bottom row) upward.
    const struct {
        int value;
        std::vector<std::vector<int>> rows;
    } cases[] = {
        {128, {{8, 7, 8, 7}, {7, 8, 7, 8}, {8, 7, 8, 7}, {7, 8, 7, 8}}},
        {200, {{12, 12, 12, 12}, {11, 12, 11, 12}, {12, 12, 12, 12}, {11, 12, 11, 12}}},
        {8, {{1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}, {0, 0, 0, 1}}},
        {0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {255, {{15, 15, 15, 15}, {15, 15, 15, 15}, {15, 15, 15, 15}, {15, 15, 15, 15}}},
    };
    mDither8bpp d;
    for (const auto& c : cases) {
        const auto v = static_cast<std::uint8_t>(c.value);
        const auto out = mDither8bppTestAccess::dither(d, uniform(4, 4, v, v, v), 4, 4, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(out[4 * y + x], c.rows[y][x]) << c.value << " at " << x << "," << y;
    }
}

TEST(mDither8bpp, DitherPhaseRepeatsEveryFourPixels) {
    // A 6 x 5 picture: memory row 4 (the top row) is back at row phase 0 and
    // columns 4 and 5 repeat columns 0 and 1.
    mDither8bpp d;
    const auto out = mDither8bppTestAccess::dither(d, uniform(6, 5, 128, 128, 128), 6, 5, false);
    const int expected[5][6] = {
        {8, 7, 8, 7, 8, 7}, {7, 8, 7, 8, 7, 8}, {8, 7, 8, 7, 8, 7}, {7, 8, 7, 8, 7, 8}, {8, 7, 8, 7, 8, 7},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(out[6 * y + x], expected[y][x]) << x << "," << y;
}

TEST(mDither8bpp, EachChannelHasItsOwnLevel) {
    // Red 128 dithers while green 0 and blue 255 stay at their ends; the
    // lookup is indexed red, green, blue from the pixel's third, second and
    // first bytes.
    mDither8bpp d;
    const auto out = mDither8bppTestAccess::dither(d, uniform(4, 1, 128, 0, 255), 4, 1, false, [](int r, int g, int b) {
        return static_cast<std::uint8_t>(r + (g == 0 ? 0 : 16) + (b == 15 ? 32 : 64));
    });
    const int expected[4] = {8 + 32, 7 + 32, 8 + 32, 7 + 32};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out[x], expected[x]) << x;

    // The cube index is red + 6 green + 36 blue.
    const auto cube = mDither8bppTestAccess::dither(d, uniform(4, 1, 128, 0, 255), 4, 1, true);
    const int cubeExpected[4] = {3 + 36 * 5, 2 + 36 * 5, 3 + 36 * 5, 2 + 36 * 5};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(cube[x], cubeExpected[x]) << x;
}

TEST(mDither8bpp, CubeDitherLevels) {
    mDither8bpp d;
    const auto out = mDither8bppTestAccess::dither(d, uniform(4, 2, 128, 128, 128), 4, 2, true);
    const int bottom[4] = {3, 2, 3, 2};
    const int next[4] = {2, 3, 2, 3};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(out[x], bottom[x] * 43) << x;
        EXPECT_EQ(out[4 + x], next[x] * 43) << x;
    }
}

TEST(mDither8bpp, TransformPinsTheDitherToTheBottomLeftPixel) {
    // An 8 x 6 picture of grey 8 with one black and one grey-17 pixel: the
    // palette is exactly those three greys, so every grey-8 pixel becomes 0 or
    // 17 by its place in the 4 x 4 pattern, whose phase starts at the bottom
    // row. Rows below run from the top of the picture.
    Surface s(8, 6);
    s.setBackColor(grey(8));
    s.PSet(1, 0, grey(0));
    s.PSet(0, 2, grey(17));
    const char* expected[6] = {
        "00010101",  // (1, 0) is the black pixel
        "10101010",
        "10010001",  // (0, 2) is the grey-17 pixel
        "10101010",
        "01010101",
        "10101010",
    };
    mDither8bpp d;
    ASSERT_TRUE(d.transform_to_8bit(s, s));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(s, x, y), grey(expected[y][x] == '1' ? 17 : 0)) << x << "," << y;
}

TEST(mDither8bpp, PlainPicturesKeepTheirColours) {
    mDither8bpp d;
    // One colour: the palette has that one entry and every pixel maps to it.
    Surface one(5, 3);
    one.setBackColor(0x4DC80A);
    ASSERT_TRUE(d.transform_to_8bit(one, one));
    EXPECT_EQ(coloursOf(one), (std::set<std::uint32_t>{0x4DC80A}));

    // Black and white stays black and white, pixel for pixel.
    Surface bw(7, 5);
    bw.setBackColor(0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            if ((x * 3 + y) % 4 == 0) bw.PSet(float(x), float(y), 0xFFFFFF);
    ASSERT_TRUE(d.transform_to_8bit(bw, bw));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(at(bw, x, y), (x * 3 + y) % 4 == 0 ? 0xFFFFFFu : 0u) << x << "," << y;
}

TEST(mDither8bpp, TransformDrawsOntoTheDestination) {
    Surface source(3, 2);
    source.setBackColor(0x102030);
    Surface destination(3, 2);
    destination.setBackColor(0xFFFFFF);
    const int refreshes = destination.refreshCount();
    mDither8bpp d;
    ASSERT_TRUE(d.transform_to_8bit(source, destination));
    EXPECT_EQ(coloursOf(destination), (std::set<std::uint32_t>{0x102030}));
    EXPECT_EQ(destination.refreshCount(), refreshes + 1);
    EXPECT_EQ(coloursOf(source), (std::set<std::uint32_t>{0x102030}));
}

// The reduced picture handed out beside the drawing is the drawing itself:
// each pixel's index names its colour, the colours in the order they first
// appear from the top row. Drawn at another size than it was made (a surface
// whose border makes its outer size larger), nothing is handed out.
TEST(mDither8bpp, TheReducedPictureIsHandedOutAsItIsDrawn) {
    const struct {
        int width, height, border;
        mDither8bpp::PaletteSample sample;
        bool handedOut;
    } cases[] = {
        {256, 256, 0, mDither8bpp::PaletteSample::FitIn150, true},
        {37, 21, 0, mDither8bpp::PaletteSample::FitIn150, true},
        {300, 2, 0, mDither8bpp::PaletteSample::EveryPixel, true},
        {20, 20, 2, mDither8bpp::PaletteSample::FitIn150, false},
    };
    mDither8bpp d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Surface s(c.width, c.height);
        s.setBorderPixels(c.border);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                s.PSet(float(x), float(y),
                       static_cast<std::uint32_t>((x * 7 + y) & 255) | (static_cast<std::uint32_t>((y * 5) & 255) << 8) |
                           (static_cast<std::uint32_t>((x * y) & 255) << 16));
        IndexedPicture kept;
        kept.indices = {1};  // whatever it held goes
        ASSERT_TRUE(d.transform_to_8bit(s, s, c.sample, &kept));
        ASSERT_EQ(!kept.empty(), c.handedOut);
        if (!c.handedOut) {
            EXPECT_TRUE(kept.colors.empty());
            continue;
        }
        EXPECT_TRUE(test::showsPicture(kept, c.width, c.height, [&s](int x, int y) { return at(s, x, y); }));
    }
}

// One object reduces picture after picture, and keeps its bitmaps from one
// to the next: each picture still comes out as a new object would make it,
// whatever size, border or colours the pictures before it had.
TEST(mDither8bpp, EachPictureComesOutAsANewObjectMakesIt) {
    // Outer sizes; a border takes its place from the picture inside.
    const struct {
        int width, height, border, k;
    } pictures[] = {{256, 256, 0, 0}, {256, 256, 0, 1}, {100, 80, 0, 2}, {256, 256, 0, 3},
                    {24, 24, 2, 4},   {24, 24, 0, 5},   {24, 24, 2, 6},  {24, 24, 0, 7}};
    auto paint = [](Surface& s, int k) {
        for (int y = 0; y < s.heightPixels(); ++y)
            for (int x = 0; x < s.widthPixels(); ++x)
                s.PSet(float(x), float(y),
                       static_cast<std::uint32_t>((x * (3 + k) + y * 5) & 255) |
                           (static_cast<std::uint32_t>((y * 7 + k * 40) & 255) << 8) |
                           (static_cast<std::uint32_t>(((x ^ y) * (k + 1)) & 255) << 16));
    };
    mDither8bpp used;
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.k);
        Surface a(p.width, p.height), b(p.width, p.height);
        a.setBorderPixels(p.border);
        b.setBorderPixels(p.border);
        paint(a, p.k);
        paint(b, p.k);
        mDither8bpp fresh;
        IndexedPicture keptUsed, keptFresh;
        ASSERT_TRUE(used.transform_to_8bit(a, a, mDither8bpp::PaletteSample::FitIn150, &keptUsed));
        ASSERT_TRUE(fresh.transform_to_8bit(b, b, mDither8bpp::PaletteSample::FitIn150, &keptFresh));
        for (int y = 0; y < a.heightPixels(); ++y)
            for (int x = 0; x < a.widthPixels(); ++x) ASSERT_EQ(at(a, x, y), at(b, x, y)) << x << "," << y;
        EXPECT_EQ(keptUsed.indices, keptFresh.indices);
        EXPECT_EQ(keptUsed.colors.size(), keptFresh.colors.size());
        EXPECT_EQ(mDither8bppTestAccess::palette(used), mDither8bppTestAccess::palette(fresh));
    }
}

TEST(mDither8bpp, AThinPictureOfManyColoursIsReducedWithoutLosingThem) {
    // 512 x 1 would fit 150 x 0 without care: an empty sample and a black palette.
    Surface s(512, 1);
    for (int x = 0; x < 512; ++x) {
        const int c = x % 300;
        s.PSet(float(x), 0, static_cast<std::uint32_t>((c * 37 % 256) | ((c * 11 % 256) << 8) | ((c % 256) << 16)));
    }
    mDither8bpp d;
    ASSERT_TRUE(d.transform_to_8bit(s, s));
    const auto colours = coloursOf(s);
    EXPECT_LE(colours.size(), 256u);
    EXPECT_GT(colours.size(), 20u);
    ProcessPicture1 counter;
    EXPECT_FALSE(counter.is_more_than_256(s));
}

TEST(mDither8bpp, PaletteComesFromASampleWithin150PixelsOrFromEveryPixel) {
    // Every column has a colour of its own; the sample keeps 150 columns of a
    // 256-wide picture and all 100 of a 100-wide one, while every pixel keeps
    // every column.
    using Sample = mDither8bpp::PaletteSample;
    const struct {
        int width, height;
        Sample sample;
        int expectedEntries;
    } cases[] = {{256, 128, Sample::FitIn150, 150},
                 {100, 80, Sample::FitIn150, 100},
                 {200, 3, Sample::FitIn150, 150},
                 {200, 3, Sample::EveryPixel, 200},
                 {256, 128, Sample::EveryPixel, 256}};
    for (const auto& c : cases) {
        cDIB source;
        ASSERT_TRUE(source.Create(c.width, c.height, 32));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* p = source.lpBits() + 4 * (y * c.width + x);
                p[0] = 128;
                p[1] = static_cast<std::uint8_t>(255 - x);
                p[2] = static_cast<std::uint8_t>(x);
            }
        mDither8bpp d;
        cDIB result;
        ASSERT_TRUE(mDither8bppTestAccess::convert(d, source, result, c.sample));
        EXPECT_EQ(result.Bpp(), 8);
        EXPECT_EQ(result.Width(), c.width);
        const auto& pal = mDither8bppTestAccess::palette(d);
        int used = 0;
        for (int i = 0; i < 256; ++i) used += (pal[4 * i] | pal[4 * i + 1] | pal[4 * i + 2]) != 0;
        EXPECT_EQ(used, c.expectedEntries) << c.width;
    }
}

TEST(mDither8bpp, NoResultWithoutASource) {
    mDither8bpp d;
    cDIB empty;
    cDIB result;
    EXPECT_FALSE(mDither8bppTestAccess::convert(d, empty, result));
    EXPECT_EQ(result.hDIB(), 0);
    cDIB indexed;
    ASSERT_TRUE(indexed.Create(2, 2, 8));
    EXPECT_FALSE(mDither8bppTestAccess::convert(d, indexed, result));

    // A surface without pixels cannot be captured: nothing is touched.
    Surface nothing(0, 0);
    Surface destination(2, 2);
    destination.setBackColor(0x123456);
    const int refreshes = destination.refreshCount();
    EXPECT_FALSE(d.transform_to_8bit(nothing, destination));
    EXPECT_EQ(destination.refreshCount(), refreshes);
    EXPECT_EQ(coloursOf(destination), (std::set<std::uint32_t>{0x123456}));
}

TEST(mDither8bpp, SaveBmpWritesThe32BitPicture) {
    Surface s(64, 32);
    s.setBackColor(0x000000);
    s.PSet(0, 0, 0x0000FF);   // top-left: last row of the file
    s.PSet(63, 31, 0xFF0000);  // bottom-right: first row of the file
    TempDir dir;
    mDither8bpp d;
    const std::string path = dir.file("frame_0.bmp");
    ASSERT_TRUE(d.save_bmp(path, s));
    Bytes bytes;
    ASSERT_TRUE(readFileBytes(path, bytes));
    ASSERT_EQ(bytes.size(), 8246u);
    EXPECT_EQ(decodeI32(&bytes[10]), 54);
    EXPECT_EQ(decodeI32(&bytes[22]), 32);
    const std::size_t bottomRight = 54 + 63 * 4;
    EXPECT_EQ((Bytes(bytes.begin() + bottomRight, bytes.begin() + bottomRight + 4)), (Bytes{255, 0, 0, 0}));
    const std::size_t topLeft = 54 + 31 * 64 * 4;
    EXPECT_EQ((Bytes(bytes.begin() + topLeft, bytes.begin() + topLeft + 4)), (Bytes{0, 0, 255, 0}));

    // Failures are reported and write nothing.
    ASSERT_TRUE(test::writeFile(dir.file("plain"), Bytes{1}));
    EXPECT_FALSE(d.save_bmp(dir.file("plain") + "/x.bmp", s));
    Surface nothing(0, 0);
    EXPECT_FALSE(d.save_bmp(dir.file("empty.bmp"), nothing));
    EXPECT_FALSE(fileExists(dir.file("empty.bmp")));
}

TEST(mDither8bpp, ConversionsReleaseTheirGraphicsObjects) {
    Surface s(20, 10);
    for (int x = 0; x < 20; ++x) s.PSet(float(x), 3, static_cast<std::uint32_t>(x * 12));
    const std::size_t before = liveObjectCount();
    {
        mDither8bpp d;
        ASSERT_TRUE(d.transform_to_8bit(s, s));
        TempDir dir;
        ASSERT_TRUE(d.save_bmp(dir.file("a.bmp"), s));
        cPal8bpp pal;
        pal.CreateWebsafe();
        pal.CreateEGA();
        cDIB dib;
        ASSERT_TRUE(dib.Create(4, 4, 8));
        dib.Resize(8, 8, true);
        const PicturePtr picture = dib.Image();
        ASSERT_TRUE(picture);
    }
    EXPECT_EQ(liveObjectCount(), before);
}
