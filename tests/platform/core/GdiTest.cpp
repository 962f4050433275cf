/*
 * Tests the in-process drawing layer: bitmap creation and memory layout, colour tables, copying,
 * stretching and alpha blending between contexts, handle lifetimes, raw bit access, colour
 * translation, palettes, pictures, and reuse of freed bitmap memory. Most tests draw through a
 * Canvas, a memory context with its own bitmap selected, which puts the context's original bitmap
 * back before deleting both. Pixels are compared through getPixel in top-left coordinates against
 * kFixture, whose six colours all differ. Tests that create objects compare liveObjectCount before
 * and after, so a leaked or a wrongly freed object shows.
 */
#include "platform/core/AddressSanitizer.h"
#include "platform/core/Bmp.h"
#include "platform/core/Gdi.h"
#include "platform/core/Picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

using namespace vorlet;

namespace {

// Colours are packed as 0x00BBGGRR: rgb(10, 20, 30) is 0x1E140A, red in the low byte.
constexpr std::uint32_t rgb(int r, int g, int b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

// A memory context with its own bitmap, cleaned up at the end of a test.
struct Canvas {
    GdiHandle dc = 0;
    GdiHandle bitmap = 0;
    // The bitmap the context held before ours was selected; the destructor selects it again.
    GdiHandle stock = 0;
    std::uint8_t* bits = nullptr;

    // A negative h gives top-down rows. selectObject returns the context's previous bitmap, which
    // is kept as stock.
    static Canvas dib(std::int32_t w, std::int32_t h, std::int32_t bpp) {
        Canvas c;
        c.bitmap = createDibSection(w, h, bpp, &c.bits);
        c.dc = createCompatibleDC(0);
        c.stock = selectObject(c.dc, c.bitmap);
        return c;
    }
    // A compatible bitmap hands out no bits pointer at creation and its description reports none,
    // so the pixels are fetched with bitmapBits.
    static Canvas screen(std::int32_t w, std::int32_t h) {
        Canvas c;
        c.bitmap = createCompatibleBitmap(0, w, h);
        c.bits = bitmapBits(c.bitmap);
        c.dc = createCompatibleDC(0);
        c.stock = selectObject(c.dc, c.bitmap);
        return c;
    }
    Canvas() = default;
    // Only dc and bitmap are zeroed, since the destructor looks at nothing else; this leaves
    // exactly one Canvas responsible for the objects when a factory returns by value.
    Canvas(Canvas&& o) noexcept : dc(o.dc), bitmap(o.bitmap), stock(o.stock), bits(o.bits) {
        o.dc = o.bitmap = 0;
    }
    // The stock bitmap is selected first because deleteObject refuses a bitmap still selected into
    // a context.
    ~Canvas() {
        if (dc) {
            selectObject(dc, stock);
            deleteDC(dc);
        }
        if (bitmap) deleteObject(bitmap);
    }
};

// The 3 x 2 fixture in top-left coordinates: no two pixels alike, red and
// blue kept apart so a swapped channel order shows.
const std::uint32_t kFixture[2][3] = {
    {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)},
    {rgb(10, 20, 30), rgb(40, 50, 60), rgb(70, 80, 90)},
};

// ASSERT_TRUE inside this void helper returns only from the helper, so the calling test goes on
// and fails on its own checks.
void paintFixture(const Canvas& c) {
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) ASSERT_TRUE(setPixel(c.dc, x, y, kFixture[y][x]));
}

}  // namespace

// A DIB section's rows are BMP rows, at every depth; the rule's own cases
// are BmpRowBytes's.
TEST(GdiBitmap, RowsAreBmpRowsAtEveryDepth) {
    constexpr std::int32_t kWidth = 5;  // padded at every depth but 32 bits
    for (const std::int32_t bpp : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        // The BMP rule pads each row to a multiple of 4 bytes: 5 pixels at 24 bits are 15 bytes,
        // padded to 16, and at 1 bit 5 bits become 4 bytes.
        const std::int64_t stride = bmpRowBytes(kWidth, bpp);
        EXPECT_EQ(dibRowBytes(kWidth, bpp), stride);
        const GdiHandle h = createDibSection(kWidth, 2, bpp);
        BitmapDescription d;
        ASSERT_TRUE(getBitmapDescription(h, d));
        EXPECT_EQ(d.bmWidthBytes, stride);
        EXPECT_EQ(d.bmBitsPixel, bpp);
        EXPECT_EQ(bitmapByteSize(h), std::size_t(stride * 2));
        deleteObject(h);
    }
}

TEST(GdiBitmap, RefusesUnusableSizesAndDepths) {
    // Zero and negative sizes, an INT_MIN height whose negation overflows, unsupported depths, and
    // sizes whose byte counts overflow or grow too large.
    const struct { std::int32_t w, h, bpp; } bad[] = {
        {0, 5, 32}, {5, 0, 32}, {-3, 5, 32}, {5, INT_MIN, 32}, {5, 5, 2}, {5, 5, 0}, {5, 5, 15},
        {INT_MAX, 1, 32}, {65536, 65536, 32}, {1, INT_MAX, 32},
    };
    const std::size_t before = liveObjectCount();
    for (const auto& b : bad) {
        // bits starts at a non-null dummy value so the check below shows that a failed creation
        // sets it to null rather than leaving it alone.
        std::uint8_t* bits = reinterpret_cast<std::uint8_t*>(1);
        EXPECT_EQ(createDibSection(b.w, b.h, b.bpp, &bits), 0) << b.w << "x" << b.h << "@" << b.bpp;
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(createCompatibleBitmap(0, -1, 4), 0);
    EXPECT_EQ(createCompatibleBitmap(0, 40000, 40000), 0);
    EXPECT_EQ(liveObjectCount(), before);
}

TEST(GdiBitmap, NewBitmapsAreZeroedAndDescribed) {
    // Height -2 asks for top-down rows, yet the description reports the height as positive and
    // bitmapIsTopDown keeps the order.
    Canvas c = Canvas::dib(3, -2, 8);  // top-down
    BitmapDescription d;
    ASSERT_TRUE(getBitmapDescription(c.bitmap, d));
    EXPECT_EQ(d.bmWidth, 3);
    EXPECT_EQ(d.bmHeight, 2);  // always positive
    EXPECT_EQ(d.bmPlanes, 1);
    EXPECT_EQ(d.bmBits, c.bits);
    EXPECT_TRUE(bitmapIsTopDown(c.bitmap));
    for (std::size_t i = 0; i < bitmapByteSize(c.bitmap); ++i) EXPECT_EQ(c.bits[i], 0);
    RgbQuad table[256];
    // Each entry is filled with 0xAB first, so a zero read back proves the get wrote all 256
    // entries of the new, zeroed table.
    for (auto& q : table) q = RgbQuad{0xAB, 0xAB, 0xAB, 0xAB};
    EXPECT_EQ(getBitmapColorTable(c.bitmap, 0, 256, table), 256);
    for (const auto& q : table) EXPECT_EQ(q.blue | q.green | q.red | q.reserved, 0);

    // Reference context 0 gives a 32-bit bitmap: 5 pixels times 4 bytes make 20 bytes a row,
    // needing no padding.
    const GdiHandle screen = createCompatibleBitmap(0, 5, 3);
    ASSERT_TRUE(getBitmapDescription(screen, d));
    EXPECT_EQ(d.bmBitsPixel, 32);
    EXPECT_EQ(d.bmWidthBytes, 20);
    EXPECT_EQ(d.bmBits, nullptr);
    EXPECT_TRUE(bitmapIsTopDown(screen));
    deleteObject(screen);
}

TEST(GdiBitmap, ColorTableAccessIsClampedToTheTable) {
    std::vector<RgbQuad> many(300, RgbQuad{1, 2, 3, 0});
    // Each case is depth, first entry, count and the number of entries copied. The table has 2^bpp
    // entries for 1, 4 and 8 bits and none at 24 or 32: at 8 bits, first 250 with count 10 copies
    // 256 - 250 = 6, and at 1 bit, first 1 with count 5 copies the single entry left. A get uses
    // the same clamp.
    const struct { std::int32_t bpp, first, count, copied; } cases[] = {
        {8, 0, 300, 256}, {8, 250, 10, 6}, {8, 256, 1, 0}, {8, -1, 4, 0}, {4, 0, 256, 16},
        {1, 1, 5, 1},     {32, 0, 4, 0},   {24, 0, 1, 0},
    };
    for (const auto& c : cases) {
        const GdiHandle h = createDibSection(4, 4, c.bpp);
        EXPECT_EQ(setBitmapColorTable(h, c.first, c.count, many.data()), c.copied)
            << c.bpp << " " << c.first;
        std::vector<RgbQuad> out(300);
        EXPECT_EQ(getBitmapColorTable(h, c.first, c.count, out.data()), c.copied);
        deleteObject(h);
    }
    // Through a device context, as the imaging classes use it.
    Canvas c = Canvas::dib(2, 2, 8);
    const RgbQuad four[4] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}};
    // The context calls act on the selected bitmap's table; entry 4 reads back 0 because only four
    // entries were set on a zeroed table.
    EXPECT_EQ(setDibColorTable(c.dc, 0, 4, four), 4);
    RgbQuad back[256] = {};
    EXPECT_EQ(getDibColorTable(c.dc, 0, 256, back), 256);
    EXPECT_EQ(back[3].red, 4);
    EXPECT_EQ(back[4].red, 0);
}

TEST(GdiBitmap, BottomUpMemoryHoldsTheTopRowLast) {
    Canvas c = Canvas::dib(3, 2, 32);  // bottom-up
    paintFixture(c);
    // Memory row 0 is the picture's bottom row; pixels are B, G, R, 0.
    const std::uint8_t* bottom = c.bits;
    // Rows are 3 x 4 = 12 bytes, so memory row 1, the picture's top row, starts 12 bytes in.
    // bottom holds kFixture[1][0], rgb(10, 20, 30), as blue 30, green 20, red 10.
    const std::uint8_t* top = c.bits + 12;
    EXPECT_EQ(bottom[0], 30);
    EXPECT_EQ(bottom[1], 20);
    EXPECT_EQ(bottom[2], 10);
    EXPECT_EQ(bottom[3], 0);
    EXPECT_EQ(top[2], 255);  // red
    EXPECT_EQ(top[8], 255);  // blue of the third pixel
    // Whole-bitmap reads come top row first whatever the memory order.
    std::uint8_t rows[24];
    EXPECT_EQ(getBitmapBits(c.bitmap, 24, rows), 24);
    // rows[2] is the red byte of the top-left pixel, and rows[12] is the blue byte of the
    // bottom-left one.
    EXPECT_EQ(rows[2], 255);
    EXPECT_EQ(rows[12], 30);
}

TEST(GdiBlit, CopiesInTopLeftCoordinatesAcrossRowOrders) {
    Canvas src = Canvas::dib(3, 2, 32);  // bottom-up
    paintFixture(src);
    const std::int32_t depths[] = {32, 24, 16};
    for (std::int32_t bpp : depths) {
        for (int topDown = 0; topDown < 2; ++topDown) {
            // Every depth is tried in both row orders, so a copy that ignores either the source's
            // or the destination's order puts rows in the wrong place.
            Canvas dst = Canvas::dib(3, topDown ? -2 : 2, bpp);
            EXPECT_NE(bitBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, kSrcCopy), 0);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    // 16 bits keep five bits a channel.
                    const std::uint32_t mask = bpp == 16 ? 0xF8F8F8 : 0xFFFFFF;
                    EXPECT_EQ(getPixel(dst.dc, x, y) & mask, kFixture[y][x] & mask)
                        << bpp << (topDown ? " top-down " : " bottom-up ") << x << "," << y;
                }
        }
    }
    Canvas screen = Canvas::screen(3, 2);
    EXPECT_NE(bitBlt(screen.dc, 0, 0, 3, 2, src.dc, 0, 0, kSrcCopy), 0);
    // Screen bitmaps hold the top row first, B, G, R, 0.
    EXPECT_EQ(screen.bits[2], 255);
    EXPECT_EQ(screen.bits[0], 0);
    EXPECT_EQ(screen.bits[12 + 0], 30);
}

TEST(GdiBlit, ClipsAgainstBothBitmapsWithNegativeOrigins) {
    Canvas src = Canvas::dib(3, 2, 32);
    paintFixture(src);
    const std::uint32_t fill = rgb(1, 2, 3);
    struct Case {
        // Destination origin and size, then source origin; every destination pixel (dx, dy) reads
        // source (dx - x + sx, dy - y + sy).
        std::int32_t x, y, w, h, sx, sy;
        // Expected destination (4 x 3), 0 meaning "still the fill".
        std::uint32_t want[3][4];
    };
    // No fixture colour is 0, so a 0 in want can stand for "still the fill" without ambiguity.
    const std::uint32_t A = kFixture[0][0], B = kFixture[0][1], C = kFixture[0][2];
    const std::uint32_t D = kFixture[1][0], E = kFixture[1][1], F = kFixture[1][2];
    // Case 1 places (0,0) at source (1,1) = E and runs off the source past F; case 3 maps
    // destination row and column 0 to source -1 and leaves them as fill; case 4 reaches only
    // source (2,1) = F; case 5 starts beyond the source's width, draws nothing, and still reports
    // success.
    const Case cases[] = {
        {-1, -1, 3, 2, 0, 0, {{E, F, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {2, 1, 5, 5, 0, 0, {{0, 0, 0, 0}, {0, 0, A, B}, {0, 0, D, E}}},
        {0, 0, 4, 3, -1, -1, {{0, 0, 0, 0}, {0, A, B, C}, {0, D, E, F}}},
        {1, 0, 2, 2, 2, 1, {{0, F, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {0, 0, 9, 9, 5, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        Canvas dst = Canvas::screen(4, 3);
        fillRectColor(dst.dc, GdiRect{0, 0, 4, 3}, fill);
        EXPECT_NE(bitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, kSrcCopy), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(getPixel(dst.dc, x, y), c.want[y][x] ? c.want[y][x] : fill)
                    << "case at " << c.x << "," << c.y << " pixel " << x << "," << y;
    }
}

TEST(GdiBlit, LowDepthSourcesGoThroughTheirColorTable) {
    Canvas src = Canvas::dib(4, 2, 8);
    // RgbQuad lists blue, green, red, reserved, so entry 1 {200, 100, 50} is rgb(50, 100, 200).
    const RgbQuad table[3] = {{0, 0, 0, 0}, {200, 100, 50, 0}, {1, 2, 3, 0}};
    setBitmapColorTable(src.bitmap, 0, 3, table);
    // Bottom-up: memory row 1 is the top row.
    std::uint8_t* topRow = src.bits + 4;
    topRow[0] = 1;
    topRow[1] = 2;
    src.bits[3] = 1;  // bottom-right
    Canvas dst = Canvas::screen(4, 2);
    bitBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, kSrcCopy);
    EXPECT_EQ(getPixel(dst.dc, 0, 0), rgb(50, 100, 200));
    EXPECT_EQ(getPixel(dst.dc, 1, 0), rgb(3, 2, 1));
    // Pixel (2,0) is still index 0, whose entry is black.
    EXPECT_EQ(getPixel(dst.dc, 2, 0), 0u);
    EXPECT_EQ(getPixel(dst.dc, 3, 1), rgb(50, 100, 200));
    EXPECT_EQ(dst.bits[3], 0);  // fourth byte

    // 1 and 4 bits: leftmost pixel in the high bit / nibble.
    Canvas mono = Canvas::dib(10, -1, 1);
    const RgbQuad bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    setBitmapColorTable(mono.bitmap, 0, 2, bw);
    // 0x80 sets the high bit of byte 0, pixel 0; 0x40 in byte 1 is its second bit, pixel 8 + 1 =
    // 9.
    mono.bits[0] = 0x80;
    mono.bits[1] = 0x40;  // pixel 9
    Canvas nib = Canvas::dib(3, -1, 4);
    RgbQuad sixteen[16] = {};
    sixteen[5] = {9, 9, 9, 0};
    sixteen[10] = {7, 7, 7, 0};
    setBitmapColorTable(nib.bitmap, 0, 16, sixteen);
    // 0x5A gives pixel 0 index 5 and pixel 1 index 10, and the high nibble of 0xA0 gives pixel 2
    // index 10.
    nib.bits[0] = 0x5A;
    nib.bits[1] = 0xA0;
    Canvas out = Canvas::screen(10, 2);
    bitBlt(out.dc, 0, 0, 10, 1, mono.dc, 0, 0, kSrcCopy);
    bitBlt(out.dc, 0, 1, 3, 1, nib.dc, 0, 0, kSrcCopy);
    EXPECT_EQ(getPixel(out.dc, 0, 0), 0xFFFFFFu & 0xFFFFFF);
    EXPECT_EQ(getPixel(out.dc, 1, 0), 0u);
    EXPECT_EQ(getPixel(out.dc, 9, 0), 0xFFFFFFu);
    EXPECT_EQ(getPixel(out.dc, 0, 1), rgb(9, 9, 9));
    EXPECT_EQ(getPixel(out.dc, 1, 1), rgb(7, 7, 7));
    EXPECT_EQ(getPixel(out.dc, 2, 1), rgb(7, 7, 7));
}

TEST(GdiBlit, LowDepthDestinationsKeepIndicesOrTakeTheNearestEntry) {
    Canvas a = Canvas::dib(2, 1, 8);
    Canvas b = Canvas::dib(2, 1, 8);
    RgbQuad ta[256] = {}, tb[256] = {};
    ta[7] = {0, 0, 255, 0};
    tb[7] = {255, 0, 0, 0};  // another colour at the same index
    setBitmapColorTable(a.bitmap, 0, 256, ta);
    setBitmapColorTable(b.bitmap, 0, 256, tb);
    a.bits[0] = 7;
    bitBlt(b.dc, 0, 0, 2, 1, a.dc, 0, 0, kSrcCopy);
    EXPECT_EQ(b.bits[0], 7);  // same depth: the index travels

    // The 32-bit source has no table, so each pixel takes the nearest entry: rgb(250, 5, 5) is
    // nearest entry 1, pure red; black matches entry 0 exactly, ahead of the black entries 4 to
    // 255.
    Canvas rgbSrc = Canvas::screen(3, 1);
    setPixel(rgbSrc.dc, 0, 0, rgb(250, 5, 5));
    setPixel(rgbSrc.dc, 1, 0, rgb(0, 0, 0));
    setPixel(rgbSrc.dc, 2, 0, rgb(100, 100, 100));
    RgbQuad t[256] = {};
    t[0] = {0, 0, 0, 0};
    t[1] = {0, 0, 255, 0};
    t[2] = {90, 90, 90, 0};
    t[3] = {110, 110, 110, 0};  // as near as entry 2: the lower index wins
    for (int i = 4; i < 256; ++i) t[i] = {0, 0, 0, 0};
    setBitmapColorTable(b.bitmap, 0, 256, t);
    Canvas wide = Canvas::dib(3, 1, 8);
    setBitmapColorTable(wide.bitmap, 0, 256, t);
    bitBlt(wide.dc, 0, 0, 3, 1, rgbSrc.dc, 0, 0, kSrcCopy);
    EXPECT_EQ(wide.bits[0], 1);
    EXPECT_EQ(wide.bits[1], 0);
    EXPECT_EQ(wide.bits[2], 2);
}

TEST(GdiStretch, EnlargingRepeatsAndShrinkingDropsWholeRowsAndColumns) {
    Canvas src = Canvas::dib(3, 2, 32);
    paintFixture(src);
    Canvas big = Canvas::screen(6, 4);
    // Each destination column i samples the source at pixel centres, floor((2i + 1) * srcW / (2 *
    // dstW)): 3 onto 6 gives 0, 0, 1, 1, 2, 2, so each pixel is doubled.
    EXPECT_NE(stretchBlt(big.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, kSrcCopy), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(getPixel(big.dc, x, y), kFixture[y / 2][x / 2]);

    // Shrinking 6 x 4 back to 3 x 2 takes one whole source column per column.
    Canvas small = Canvas::dib(3, 2, 32);
    setStretchMode(small.dc, kStretchColorOnColor);
    // The same formula for 6 onto 3 takes big columns 1, 3 and 5, one copy of each fixture column.
    EXPECT_NE(stretchBlt(small.dc, 0, 0, 3, 2, big.dc, 0, 0, 6, 4, kSrcCopy), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(getPixel(small.dc, x, y), kFixture[y][x]);

    // 4 columns onto 2: every result column is one of the source's, unmixed.
    Canvas stripes = Canvas::screen(4, 1);
    const std::uint32_t cols[4] = {rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0), rgb(4, 0, 0)};
    for (int x = 0; x < 4; ++x) setPixel(stripes.dc, x, 0, cols[x]);
    Canvas half = Canvas::screen(2, 1);
    stretchBlt(half.dc, 0, 0, 2, 1, stripes.dc, 0, 0, 4, 1, kSrcCopy);
    // 4 onto 2: floor(1 * 4 / 4) = 1 and floor(3 * 4 / 4) = 3.
    EXPECT_EQ(getPixel(half.dc, 0, 0), cols[1]);
    EXPECT_EQ(getPixel(half.dc, 1, 0), cols[3]);

    // The rule is the same in the default mode.
    EXPECT_EQ(getStretchMode(half.dc), kStretchBlackOnWhite);
    Canvas again = Canvas::screen(6, 4);
    stretchBlt(again.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, kSrcCopy);
    // All 6 x 4 x 4 = 96 bytes match the result drawn in the other mode.
    EXPECT_EQ(std::memcmp(again.bits, big.bits, 6 * 4 * 4), 0);
}

TEST(GdiStretch, ClipsAndRefusesNegativeSizes) {
    Canvas src = Canvas::dib(3, 2, 32);
    paintFixture(src);
    Canvas dst = Canvas::screen(4, 4);
    const std::uint32_t fill = rgb(9, 9, 9);
    fillRectColor(dst.dc, GdiRect{0, 0, 4, 4}, fill);
    // A negative destination width, a negative source height and an unknown raster operation each
    // return 0, and the fill checked next shows nothing was drawn.
    EXPECT_EQ(stretchBlt(dst.dc, 0, 0, -6, 4, src.dc, 0, 0, 3, 2, kSrcCopy), 0);
    EXPECT_EQ(stretchBlt(dst.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, -2, kSrcCopy), 0);
    EXPECT_EQ(stretchBlt(dst.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, 0x00EE0086), 0);
    EXPECT_EQ(getPixel(dst.dc, 0, 0), fill);
    // Destination partly off the left/top edge; source partly off its right.
    EXPECT_NE(stretchBlt(dst.dc, -2, -2, 6, 4, src.dc, 1, 0, 4, 2, kSrcCopy), 0);
    // Column i maps to source 1 + floor((2i + 1) * 4 / 12): 1, 2, 2, 3, 4, 4;
    // row j to floor((2j + 1) * 2 / 8): 0, 0, 1, 1. Only source columns 1 and
    // 2 exist, so device x 0 (i = 2) is drawn and x 1 (i = 3) is not.
    EXPECT_EQ(getPixel(dst.dc, 0, 0), kFixture[1][2]);
    EXPECT_EQ(getPixel(dst.dc, 0, 1), kFixture[1][2]);
    EXPECT_EQ(getPixel(dst.dc, 1, 0), fill);
    EXPECT_EQ(getPixel(dst.dc, 3, 1), fill);
    // The destination spans device rows -2 to 1, so row 2 lies outside it, as (3,1) maps to the
    // missing source column 4.
    EXPECT_EQ(getPixel(dst.dc, 0, 2), fill);
}

TEST(GdiAlphaBlend, ConstantAlphaArithmeticAndClamping) {
    // The expected byte is (200a + 100(255 - a) + 127) / 255, rounded to nearest: a = 128 gives
    // 38427 / 255 = 150, a = 64 gives 32027 / 255 = 125, and a = 1 stays at 100. Out-of-range
    // alphas clamp to 0 and 255.
    const struct { std::int32_t alpha; std::uint8_t want; } cases[] = {
        {0, 100}, {255, 200}, {128, 150}, {1, 100}, {64, 125}, {-40, 100}, {999, 200},
    };
    for (const auto& c : cases) {
        Canvas src = Canvas::screen(2, 2);
        Canvas dst = Canvas::screen(2, 2);
        fillRectColor(src.dc, GdiRect{0, 0, 2, 2}, rgb(200, 200, 200));
        fillRectColor(dst.dc, GdiRect{0, 0, 2, 2}, rgb(100, 100, 100));
        EXPECT_NE(alphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, constantAlphaBlend(c.alpha)), 0);
        const std::uint32_t a = std::uint32_t(std::min(255, std::max(0, c.alpha)));
        EXPECT_EQ(dst.bits[0], (200 * a + 100 * (255 - a) + 127) / 255);
        EXPECT_EQ(dst.bits[0], c.want) << c.alpha;
        // The fourth byte of the screen pixel stays 0 after blending.
        EXPECT_EQ(dst.bits[3], 0);
    }
    // The constant alpha is carried in bits 16 to 23.
    EXPECT_EQ(constantAlphaBlend(128), 0x00800000u);
}

TEST(GdiAlphaBlend, InsetBlendLeavesTheRingAndOutsideSourcesDrawNothing) {
    Canvas src = Canvas::screen(8, 8);
    fillRectColor(src.dc, GdiRect{0, 0, 8, 8}, rgb(255, 255, 255));
    Canvas face = Canvas::screen(5, 4);
    fillRectColor(face.dc, GdiRect{0, 0, 5, 4}, rgb(0, 0, 0));
    // A full-alpha blend of the source's inner 3 x 2 into (1,1) turns exactly those pixels white
    // and leaves the one-pixel black ring.
    EXPECT_NE(alphaBlend(face.dc, 1, 1, 3, 2, src.dc, 2, 2, 3, 2, constantAlphaBlend(255)), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inner = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            EXPECT_EQ(getPixel(face.dc, x, y), inner ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    // A source rectangle that leaves the source: nothing drawn, failure.
    fillRectColor(face.dc, GdiRect{0, 0, 5, 4}, rgb(0, 0, 0));
    // From (6,6) a 5 x 4 rectangle runs past the 8 x 8 source, and (-1, 0) starts before it; both
    // are refused whole, not clipped as bitBlt clips.
    EXPECT_EQ(alphaBlend(face.dc, 0, 0, 5, 4, src.dc, 6, 6, 5, 4, constantAlphaBlend(255)), 0);
    EXPECT_EQ(alphaBlend(face.dc, 0, 0, 5, 4, src.dc, -1, 0, 5, 4, constantAlphaBlend(255)), 0);
    // Per-pixel alpha and other operations are not drawn.
    EXPECT_EQ(alphaBlend(face.dc, 0, 0, 5, 4, src.dc, 0, 0, 5, 4, constantAlphaBlend(255) | 0x01000000), 0);
    EXPECT_EQ(getPixel(face.dc, 2, 2), 0u);
}

TEST(GdiHandles, ZeroStaleAndWrongKindHandlesDoNothing) {
    const std::size_t before = liveObjectCount();
    const GdiHandle bmp = createDibSection(2, 2, 32);
    const GdiHandle dc = createCompatibleDC(0);
    EXPECT_EQ(objectType(bmp), kObjectBitmap);
    EXPECT_EQ(objectType(dc), kObjectMemoryDC);
    EXPECT_EQ(objectType(0), kObjectNone);

    const GdiHandle stock = selectObject(dc, bmp);
    EXPECT_NE(stock, 0);
    EXPECT_EQ(objectType(stock), kObjectBitmap);
    BitmapDescription d;
    ASSERT_TRUE(getBitmapDescription(stock, d));
    // The context's original bitmap is a 1 x 1, 1-bit bitmap.
    EXPECT_EQ(d.bmWidth, 1);
    EXPECT_EQ(d.bmBitsPixel, 1);
    EXPECT_FALSE(deleteObject(bmp));  // still selected
    EXPECT_EQ(selectObject(dc, stock), bmp);
    EXPECT_TRUE(deleteObject(bmp));
    EXPECT_FALSE(deleteObject(bmp));  // stale now

    // Every call with the stale bitmap, or with a wrong kind, answers 0/false.
    std::uint8_t buf[64] = {};
    EXPECT_EQ(objectType(bmp), kObjectNone);
    EXPECT_FALSE(getBitmapDescription(bmp, d));
    EXPECT_FALSE(getBitmapDescription(dc, d));
    EXPECT_EQ(selectObject(dc, bmp), 0);
    // The failed select left the stock bitmap selected.
    EXPECT_EQ(selectedBitmap(dc), stock);
    EXPECT_EQ(getBitmapBits(bmp, 16, buf), 0);
    EXPECT_EQ(setBitmapBits(bmp, 16, buf), 0);
    EXPECT_EQ(getDibBits(bmp, 32, true, buf, sizeof buf), 0);
    EXPECT_EQ(bitmapBits(bmp), nullptr);
    // Handles of the wrong kind in each position are refused, as is a zero destination context
    // below.
    EXPECT_EQ(selectObject(bmp, dc), 0);
    EXPECT_EQ(setStretchMode(bmp, 3), 0);
    EXPECT_EQ(fillRect(dc, GdiRect{0, 0, 1, 1}, bmp), 0);
    EXPECT_EQ(bitBlt(dc, 0, 0, 1, 1, bmp, 0, 0, kSrcCopy), 0);
    EXPECT_EQ(stretchBlt(0, 0, 0, 1, 1, dc, 0, 0, 1, 1, kSrcCopy), 0);
    EXPECT_FALSE(deleteObject(dc));  // a context is deleted with deleteDC
    EXPECT_TRUE(deleteDC(dc));
    EXPECT_FALSE(deleteDC(dc));
    EXPECT_EQ(createCompatibleDC(dc), 0);  // stale reference context
    EXPECT_EQ(createCompatibleBitmap(dc, 2, 2), 0);

    // Handles are never reused.
    const GdiHandle next = createDibSection(2, 2, 32);
    EXPECT_NE(next, bmp);
    EXPECT_NE(next, dc);
    deleteObject(next);
    EXPECT_EQ(liveObjectCount(), before);
}

TEST(GdiContext, StretchModeAndScreenContext) {
    const GdiHandle dc = createCompatibleDC(0);
    EXPECT_EQ(getStretchMode(dc), kStretchBlackOnWhite);
    // setStretchMode returns the previous mode; an unknown mode returns 0 and leaves the mode
    // unchanged.
    EXPECT_EQ(setStretchMode(dc, kStretchColorOnColor), kStretchBlackOnWhite);
    EXPECT_EQ(getStretchMode(dc), kStretchColorOnColor);
    EXPECT_EQ(setStretchMode(dc, 9), 0);
    EXPECT_EQ(getStretchMode(dc), kStretchColorOnColor);

    const GdiHandle screen = getScreenDC();
    // The screen context is only a reference for creating compatible objects: nothing can be
    // selected into it or copied out of it, and it is released once.
    EXPECT_EQ(objectType(screen), kObjectDC);
    const GdiHandle like = createCompatibleDC(screen);
    EXPECT_NE(like, 0);
    const GdiHandle bmp = createCompatibleBitmap(screen, 2, 2);
    EXPECT_EQ(selectObject(screen, bmp), 0);  // nothing is drawn into the screen
    EXPECT_EQ(bitBlt(like, 0, 0, 1, 1, screen, 0, 0, kSrcCopy), 0);
    EXPECT_TRUE(releaseScreenDC(screen));
    EXPECT_FALSE(releaseScreenDC(screen));
    deleteObject(bmp);
    deleteDC(like);
    deleteDC(dc);
}

TEST(GdiBits, GetDibBitsPadsRowsAndHonoursRowOrder) {
    Canvas src = Canvas::screen(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) setPixel(src.dc, x, y, kFixture[y][x]);
    std::vector<std::uint8_t> out(24, 0xEE);
    // 24 bits: rows of 9 bytes padded to 12.
    EXPECT_EQ(getDibBits(src.bitmap, 24, true, out.data(), 23), 0);  // short
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(getDibBits(src.bitmap, 24, true, out.data(), out.size()), 2);
    const std::uint8_t topDown[24] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,
                                      30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out.data(), topDown, 24), 0);
    // With the flag false the rows come bottom first: the fixture's second row lands at offset 0,
    // its first at 12.
    EXPECT_EQ(getDibBits(src.bitmap, 24, false, out.data(), out.size()), 2);
    EXPECT_EQ(std::memcmp(out.data(), topDown + 12, 12), 0);
    EXPECT_EQ(std::memcmp(out.data() + 12, topDown, 12), 0);
    // 32 bits: B, G, R, 0 with no padding needed.
    std::vector<std::uint8_t> quads(24);
    EXPECT_EQ(getDibBits(src.bitmap, 32, true, quads.data(), quads.size()), 2);
    EXPECT_EQ(quads[2], 255);
    EXPECT_EQ(quads[3], 0);
    EXPECT_EQ(quads[12], 30);
    // 16 bits is not offered as an output depth here.
    EXPECT_EQ(getDibBits(src.bitmap, 16, true, quads.data(), quads.size()), 0);
}

TEST(GdiBits, BitmapBitsAreBoundedByTheImage) {
    Canvas c = Canvas::screen(2, 2);
    std::uint8_t in[40];
    for (int i = 0; i < 40; ++i) in[i] = std::uint8_t(i + 1);
    // A 2 x 2 screen bitmap holds 16 bytes, so at most 16 of the 40 are taken and a negative count
    // takes none.
    EXPECT_EQ(setBitmapBits(c.bitmap, 40, in), 16);
    EXPECT_EQ(setBitmapBits(c.bitmap, -5, in), 0);
    std::uint8_t out[40] = {};
    EXPECT_EQ(getBitmapBits(c.bitmap, 6, out), 6);
    EXPECT_EQ(out[5], 6);
    // Only 6 bytes were asked for, so out[6] is left as it was.
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(getBitmapBits(c.bitmap, 1000, out), 16);
    EXPECT_EQ(std::memcmp(in, out, 16), 0);
    // Row 1 starts at byte 8, holding 9, 10, 11 as blue, green, red, which is rgb(11, 10, 9).
    EXPECT_EQ(getPixel(c.dc, 0, 1), rgb(11, 10, 9));
}

TEST(GdiCreateFromDib, TopDownAndBottomUpGiveTheSamePicture) {
    // 3 x 2 at 24 bits: rows of 9 bytes padded to 12.
    const std::uint8_t topFirst[24] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,
                                       30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
    std::uint8_t bottomFirst[24];
    std::memcpy(bottomFirst, topFirst + 12, 12);
    std::memcpy(bottomFirst + 12, topFirst, 12);
    // Height -2 marks the rows as top first. Whatever the input depth, the result is a 32-bit
    // bitmap with 3 x 4 = 12-byte rows and a positive height.
    const GdiHandle a = createBitmapFromDib(3, -2, 24, topFirst, sizeof topFirst);
    const GdiHandle b = createBitmapFromDib(3, 2, 24, bottomFirst, sizeof bottomFirst);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    BitmapDescription d;
    ASSERT_TRUE(getBitmapDescription(a, d));
    EXPECT_EQ(d.bmBitsPixel, 32);
    EXPECT_EQ(d.bmWidthBytes, 12);
    EXPECT_EQ(d.bmHeight, 2);
    const GdiHandle dc = createCompatibleDC(0);
    for (GdiHandle h : {a, b}) {
        const GdiHandle old = selectObject(dc, h);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(getPixel(dc, x, y), kFixture[y][x]);
        selectObject(dc, old);
    }
    // Short buffers are refused; longer ones are read only as far as needed.
    EXPECT_EQ(createBitmapFromDib(3, 2, 24, bottomFirst, 23), 0);
    EXPECT_EQ(createBitmapFromDib(3, 2, 24, nullptr, 24), 0);
    EXPECT_EQ(createBitmapFromDib(0, 2, 24, bottomFirst, 24), 0);
    EXPECT_EQ(createBitmapFromDib(3, 2, 12, bottomFirst, 24), 0);
    EXPECT_EQ(createBitmapFromDib(30000, 30000, 32, bottomFirst, 24), 0);
    deleteDC(dc);
    deleteObject(a);
    deleteObject(b);
}

TEST(GdiCreateFromDib, DecodesEveryDepth) {
    const GdiHandle dc = createCompatibleDC(0);
    auto pixel = [&](GdiHandle h, int x, int y) {
        const GdiHandle old = selectObject(dc, h);
        const std::uint32_t c = getPixel(dc, x, y);
        selectObject(dc, old);
        return c;
    };
    // 16 bits 5-5-5, bit 15 ignored: red, white, blue, green-with-bit-15.
    const std::uint8_t w16[8] = {0x00, 0x7C, 0xFF, 0xFF, 0x1F, 0x00, 0xE0, 0x83};
    const GdiHandle h16 = createBitmapFromDib(4, 1, 16, w16, 8);
    EXPECT_EQ(pixel(h16, 0, 0), rgb(255, 0, 0));
    EXPECT_EQ(pixel(h16, 1, 0), rgb(255, 255, 255));
    EXPECT_EQ(pixel(h16, 2, 0), rgb(0, 0, 255));
    EXPECT_EQ(pixel(h16, 3, 0), rgb(0, 255, 0));
    // 8 bits through the table; entries past the given ones are black.
    const RgbQuad table[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    // Index 200 lies beyond the two entries given; the row of 3 bytes is padded to 4.
    const std::uint8_t w8[4] = {1, 0, 200, 0};
    const GdiHandle h8 = createBitmapFromDib(3, 1, 8, w8, 4, table, 2);
    EXPECT_EQ(pixel(h8, 0, 0), rgb(6, 5, 4));
    EXPECT_EQ(pixel(h8, 1, 0), rgb(3, 2, 1));
    EXPECT_EQ(pixel(h8, 2, 0), 0u);
    // 4 and 1 bits, two rows bottom first.
    RgbQuad t16[16] = {};
    t16[2] = {0, 0, 200, 0};
    // Rows are 4 bytes and bottom first: 0x20 puts index 2 in the bottom row's pixel 0, which is
    // (0,1); 0x02 in byte 4 puts it in the top row's pixel 1, which is (1,0).
    const std::uint8_t w4[8] = {0x20, 0, 0, 0, 0x02, 0, 0, 0};
    const GdiHandle h4 = createBitmapFromDib(2, 2, 4, w4, 8, t16, 16);
    EXPECT_EQ(pixel(h4, 0, 1), rgb(200, 0, 0));
    EXPECT_EQ(pixel(h4, 1, 0), rgb(200, 0, 0));
    EXPECT_EQ(pixel(h4, 0, 0), 0u);
    const RgbQuad mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // 0x01 is the lowest bit of the byte, which is the eighth pixel, x = 7.
    const std::uint8_t w1[4] = {0x01, 0, 0, 0};
    const GdiHandle h1 = createBitmapFromDib(8, 1, 1, w1, 4, mono, 2);
    EXPECT_EQ(pixel(h1, 7, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(h1, 6, 0), 0u);
    // 32 bits: the fourth byte does not survive into the screen bitmap.
    const std::uint8_t w32[4] = {1, 2, 3, 99};
    const GdiHandle h32 = createBitmapFromDib(1, 1, 32, w32, 4);
    EXPECT_EQ(pixel(h32, 0, 0), rgb(3, 2, 1));
    EXPECT_EQ(bitmapBits(h32)[3], 0);
    // Two rows of two, bottom first or (a negative height) top first; a
    // buffer short of the rows is refused.
    const std::uint8_t bottomFirst32[16] = {10, 20, 30, 1, 40, 50, 60, 2, 70, 80, 90, 3, 100, 110, 120, 4};
    std::uint8_t topFirst32[16];
    std::memcpy(topFirst32, bottomFirst32 + 8, 8);
    std::memcpy(topFirst32 + 8, bottomFirst32, 8);
    using Rows = std::pair<const std::uint8_t*, int>;
    for (const auto& [rows, height] : {Rows{bottomFirst32, 2}, Rows{topFirst32, -2}}) {
        const GdiHandle h = createBitmapFromDib(2, height, 32, rows, 16);
        EXPECT_EQ(pixel(h, 0, 0), rgb(90, 80, 70)) << height;
        EXPECT_EQ(pixel(h, 1, 1), rgb(60, 50, 40)) << height;
        EXPECT_TRUE(deleteObject(h));
    }
    EXPECT_EQ(createBitmapFromDib(2, 2, 32, bottomFirst32, 15), 0);
    for (GdiHandle h : {h16, h8, h4, h1, h32}) EXPECT_TRUE(deleteObject(h));
    deleteDC(dc);
}

TEST(GdiColor, SystemColorsAndTranslation) {
    std::uint32_t out = 0x123456;
    // A set high bit makes the low bits a system colour index: 8 is window text and 15 matches
    // systemColor(15).
    EXPECT_TRUE(translateColor(0x80000008, out));
    EXPECT_EQ(out, 0u);  // window text is black
    EXPECT_TRUE(translateColor(0x8000000F, out));
    EXPECT_EQ(out, systemColor(15));
    EXPECT_TRUE(translateColor(0x00ABCDEF, out));
    EXPECT_EQ(out, 0xABCDEFu);
    // The top byte 0x02 is accepted and dropped, keeping the low 24 bits.
    EXPECT_TRUE(translateColor(0x02ABCDEF, out));
    EXPECT_EQ(out, 0xABCDEFu);
    out = 7;
    // An unknown index, or the top byte 0x40, fails and leaves out at its value of 7; resolveColor
    // gives 0 for such a colour.
    EXPECT_FALSE(translateColor(0x80000099, out));
    EXPECT_FALSE(translateColor(0x40000000, out));
    EXPECT_EQ(out, 7u);
    EXPECT_EQ(resolveColor(0x80000099), 0u);
    EXPECT_EQ(systemColor(5), 0xFFFFFFu);
    EXPECT_EQ(systemColor(-1), 0u);
    EXPECT_EQ(widen5To8(0), 0);
    EXPECT_EQ(widen5To8(31), 255);

    // Fills resolve system colours, through a brush or straight.
    Canvas c = Canvas::screen(2, 1);
    const GdiHandle brush = createSolidBrush(0x80000005);
    EXPECT_NE(fillRect(c.dc, GdiRect{0, 0, 1, 1}, brush), 0);
    // Both fills resolve system colours, index 5 to white and index 16 to 0x808080; the larger
    // rectangle only reaches pixel 1 of the two-pixel bitmap.
    EXPECT_NE(fillRectColor(c.dc, GdiRect{1, 0, 9, 9}, 0x80000010), 0);
    EXPECT_EQ(getPixel(c.dc, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(getPixel(c.dc, 1, 0), 0x808080u);
    // Pixel (2,0) lies outside the 2 x 1 bitmap.
    EXPECT_EQ(getPixel(c.dc, 2, 0), kInvalidColor);
    EXPECT_EQ(objectType(brush), kObjectBrush);
    EXPECT_TRUE(deleteObject(brush));
}

TEST(GdiPalette, NearestEntryPrefersExactThenLowestIndex) {
    std::vector<PaletteEntry> e(256, PaletteEntry{0, 0, 0, 0});
    e[0] = {10, 10, 10, 0};
    // Unlike RgbQuad, PaletteEntry lists red first: {200, 0, 0} matches rgb(200, 0, 0).
    e[3] = {200, 0, 0, 0};
    e[4] = {0, 0, 200, 0};
    e[5] = {100, 100, 100, 0};
    e[6] = {120, 120, 120, 0};
    e[9] = {200, 0, 0, 0};  // duplicate of 3
    const GdiHandle pal = createPalette(e.data(), 256);
    ASSERT_NE(pal, 0);
    EXPECT_EQ(objectType(pal), kObjectPalette);
    // An exact match wins at its lowest index, so 3 beats the duplicate at 9; for black, entry 0
    // is (10, 10, 10), so the first exact black is entry 1.
    EXPECT_EQ(nearestPaletteIndex(pal, rgb(200, 0, 0)), 3);
    EXPECT_EQ(nearestPaletteIndex(pal, rgb(0, 0, 200)), 4);
    EXPECT_EQ(nearestPaletteIndex(pal, rgb(110, 110, 110)), 5);  // tie: lower index
    EXPECT_EQ(nearestPaletteIndex(pal, rgb(0, 0, 0)), 1);        // exact black at 1
    EXPECT_EQ(nearestPaletteIndex(pal, rgb(190, 5, 5)), 3);
    // A palette takes 1 to 256 entries; the deleted palette answers 0.
    EXPECT_EQ(createPalette(e.data(), 0), 0);
    EXPECT_EQ(createPalette(e.data(), 257), 0);
    EXPECT_TRUE(deleteObject(pal));
    EXPECT_EQ(nearestPaletteIndex(pal, rgb(0, 0, 200)), 0);
}

TEST(GdiPicture, OwnsItsBitmapAndCopiesAre32Bit) {
    // The inner scope destroys the Canvas and the pictures before the object count is compared.
    const std::size_t before = liveObjectCount();
    {
        Canvas src = Canvas::dib(3, 2, 8);
        RgbQuad t[256] = {};
        t[1] = {0, 0, 255, 0};
        setBitmapColorTable(src.bitmap, 0, 256, t);
        // Rows are 4 bytes and bottom up, so byte 4 is the top row's first pixel, set to index 1,
        // red.
        src.bits[4] = 1;  // top-left (bottom-up rows of 4 bytes)
        PicturePtr copy = copyToPicture(src.bitmap);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Type(), kPictureTypeBitmap);
        EXPECT_EQ(objectType(copy->Handle()), kObjectBitmap);
        EXPECT_EQ(copy->widthPixels(), 3);
        EXPECT_EQ(copy->heightPixels(), 2);
        BitmapDescription d;
        ASSERT_TRUE(getBitmapDescription(copy->Handle(), d));
        EXPECT_EQ(d.bmBitsPixel, 32);
        // Byte 2 of the 32-bit copy is the red of its first, top-left pixel, so the copy is top
        // row first.
        EXPECT_EQ(bitmapBits(copy->Handle())[2], 255);  // red at the top-left

        const GdiHandle own = createCompatibleBitmap(0, 1, 1);
        { PicturePtr p = makePicture(own); }
        EXPECT_EQ(objectType(own), kObjectNone);  // deleted with the picture
        EXPECT_FALSE(makePicture(0));
        EXPECT_FALSE(copyToPicture(src.dc));
    }
    EXPECT_EQ(liveObjectCount(), before);
}

// The memory of a deleted bitmap may serve the next bitmap of its size: each
// new bitmap still starts as its maker promises, whatever was there before.
TEST(GdiBitmap, NewBitmapsStartAsPromisedOnMemoryOfDeletedOnes) {
    const std::size_t before = liveObjectCount();
    // Filling with 0xFF before deletion means any memory reused by the next bitmap of that size
    // arrives dirty unless its creator clears it.
    const auto scribbleAndDelete = [](GdiHandle b) {
        ASSERT_NE(bitmapBits(b), nullptr);
        std::memset(bitmapBits(b), 0xFF, bitmapByteSize(b));
        EXPECT_TRUE(deleteObject(b));
    };
    // 32 bytes each: 4 x 2 at 32 bits, 8 x 4 at 8 bits.
    scribbleAndDelete(createCompatibleBitmap(0, 4, 2));
    const GdiHandle screen = createCompatibleBitmap(0, 4, 2);
    for (std::size_t i = 0; i < bitmapByteSize(screen); ++i) EXPECT_EQ(bitmapBits(screen)[i], 0) << i;
    scribbleAndDelete(screen);
    const GdiHandle dib = createDibSection(8, 4, 8);
    for (std::size_t i = 0; i < bitmapByteSize(dib); ++i) EXPECT_EQ(bitmapBits(dib)[i], 0) << i;
    scribbleAndDelete(dib);
    // 32-bit rows with their fourth bytes set: the screen bitmap's stay 0.
    std::uint8_t rows[32];
    for (std::size_t i = 0; i < sizeof rows; ++i) rows[i] = static_cast<std::uint8_t>(i + 1);
    // Each fourth byte comes out 0 and every other byte is copied as given, even on memory that
    // was 0xFF.
    const GdiHandle made = createBitmapFromDib(4, -2, 32, rows, sizeof rows);
    ASSERT_EQ(bitmapByteSize(made), sizeof rows);
    for (std::size_t i = 0; i < sizeof rows; ++i)
        EXPECT_EQ(bitmapBits(made)[i], i % 4 == 3 ? 0 : rows[i]) << i;
    deleteObject(made);
    EXPECT_EQ(liveObjectCount(), before);
}

// Memory held for reuse is poisoned: a write through a pointer kept past
// deleteObject is reported instead of landing in the next picture, and the
// next bitmap of the size gets the memory back with every byte open.
TEST(GdiBitmapDeathTest, BitsKeptPastDeleteAreReportedUntilTheNextBitmapOfTheSizeTakesThem) {
    // The write is reported only where memory is poisoned, which a build without AddressSanitizer
    // does not do.
    if (!kAddressSanitizer) GTEST_SKIP() << "only a build with AddressSanitizer reports the write";
    // The child runs this binary afresh rather than a fork of a process
    // that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A size no other test makes, a whole number of 8-byte granules: 40 x 7.
    std::uint8_t* kept = nullptr;
    // 13 pixels x 3 bytes = 39, padded to 40, times 7 rows gives 280 bytes.
    const GdiHandle first = createDibSection(13, 7, 24, &kept);
    ASSERT_NE(kept, nullptr);
    const std::size_t size = bitmapByteSize(first);
    ASSERT_EQ(size, 280u);
    ASSERT_TRUE(deleteObject(first));

    // EXPECT_DEATH runs the write in a child process, so this process's memory is never touched.
    EXPECT_DEATH(kept[0] = 1, "use-after-poison");
    EXPECT_DEATH(kept[size - 1] = 1, "use-after-poison");

    std::uint8_t* bits = nullptr;
    const GdiHandle next = createDibSection(13, 7, 24, &bits);
    // Getting the same pointer back shows the freed memory was reused. The zero check and the
    // memset over all 280 bytes would be reported if any part were still poisoned.
    ASSERT_EQ(bits, kept);
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(bits[i], 0) << i;
    std::memset(bits, 0x5A, size);
    EXPECT_TRUE(deleteObject(next));
}
