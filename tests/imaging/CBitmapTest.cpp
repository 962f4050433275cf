/*
 * Checks CBitmap's static helpers: twip and pixel conversion, building one decoded bitmap from raw
 * rows of 1, 4, 8, 16 or 32 bits, and drawing it onto a Surface, either sized to the picture or
 * stretched over the target. The decoded bitmap is state held by CBitmap between a Create call and
 * the DrawDIB calls after it, so each test creates before it draws and the fixture clears it after
 * every test. Colours read back through Point hold red in the low byte, green next and blue above.
 */
#include "imaging/CBitmap.h"

#include <gtest/gtest.h>

using namespace vorlet;

namespace {

constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// A 3 x 2 picture as 32-bit rows, bottom row first: top row red, green,
// blue; bottom row white, black, white.
Bytes threeByTwoBottomUp() {
    return {255, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0,
            0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
}

// Checks five of the six pixels, all but the bottom-right white one, starting at (ox, oy); Point
// reads in the surface's current scale mode, so callers switch to pixels first.
void expectThreeByTwo(const Surface& s, int ox = 0, int oy = 0) {
    EXPECT_EQ(std::uint32_t(s.Point(ox + 0, oy + 0)), kRed);
    EXPECT_EQ(std::uint32_t(s.Point(ox + 1, oy + 0)), kGreen);
    EXPECT_EQ(std::uint32_t(s.Point(ox + 2, oy + 0)), kBlue);
    EXPECT_EQ(std::uint32_t(s.Point(ox + 0, oy + 1)), kWhite);
    EXPECT_EQ(std::uint32_t(s.Point(ox + 1, oy + 1)), 0u);
}

class CBitmapTest : public ::testing::Test {
protected:
    // The decoded bitmap lives in CBitmap, not in the test, so without this a later test could
    // draw a picture left over from an earlier one.
    void TearDown() override { CBitmap::ClearDecodedBitmap(); }
};

}  // namespace

// Fifteen twips per pixel, rounded to the nearest pixel: 3847 / 15 = 256.47 gives 256, 338 / 15 =
// 22.53 gives 23, 562 / 15 = 37.47 gives 37.
TEST_F(CBitmapTest, TwipConversions) {
    const LongPair t = CBitmap::PixelsToTwips(256, 128);
    EXPECT_EQ(t.X, 3840);
    EXPECT_EQ(t.Y, 1920);
    const LongPair p = CBitmap::TwipsToPixels(3840, 1920);
    EXPECT_EQ(p.X, 256);
    EXPECT_EQ(p.Y, 128);
    const LongPair q = CBitmap::TwipsToPixels(3847, 0);
    EXPECT_EQ(q.X, 256);
    EXPECT_EQ(q.Y, 0);
    const LongPair r = CBitmap::TwipsToPixels(338, 562);
    EXPECT_EQ(r.X, 23);  // 22.53
    EXPECT_EQ(r.Y, 37);  // 37.47
}

// With auto-scale the 40 x 10 target shrinks to 3 x 2 and keeps the drawing as its Picture, while
// both scale modes end as they began.
TEST_F(CBitmapTest, AutoScaleSizesABorderlessTargetToThePicture) {
    PlainContainer window(kScaleTwips);
    Surface target(40, 10, &window);
    target.setScaleMode(kScalePixels);
    ASSERT_TRUE(CBitmap::CreateDIB32bpp(threeByTwoBottomUp(), 3, 2, 0));
    CBitmap::DrawDIB(3, 2, target, true);
    EXPECT_EQ(target.widthPixels(), 3);
    EXPECT_EQ(target.heightPixels(), 2);
    expectThreeByTwo(target);
    EXPECT_EQ(window.ScaleMode(), kScaleTwips);
    EXPECT_EQ(target.ScaleMode(), kScalePixels);
    ASSERT_TRUE(target.Picture());  // the drawing is the background now
    EXPECT_EQ(target.Picture()->widthPixels(), 3);
}

// Each pixel has its own colour, so any shift or scaling shows in the wrong count; earlier sizes
// 2, 9 and 40 show the result does not depend on the target's previous size or its 2-pixel border.
TEST_F(CBitmapTest, AutoScaleOnABorderedTargetGivesAnExactInnerArea) {
    // 9 x 6, every pixel its own colour: blue x, green y, red 7.
    Bytes bits;
    // Rows go in from y = 5 down to 0, bottom row first, matching the 0 passed as the last
    // argument of CreateDIB32bpp.
    for (int y = 5; y >= 0; --y)
        for (int x = 0; x < 9; ++x) bits.insert(bits.end(), {std::uint8_t(x), std::uint8_t(y), 7, 0});
    ASSERT_TRUE(CBitmap::CreateDIB32bpp(bits, 9, 6, 0));
    for (int earlier : {2, 9, 40}) {
        PlainContainer window(kScalePixels);
        Surface target(earlier, earlier + 3, &window);
        target.setBorderPixels(2);
        target.setScaleMode(kScaleTwips);
        CBitmap::DrawDIB(9, 6, target, true);
        EXPECT_EQ(target.widthPixels(), 9) << earlier;
        EXPECT_EQ(target.heightPixels(), 6) << earlier;
        EXPECT_EQ(window.ScaleMode(), kScalePixels);
        EXPECT_EQ(target.ScaleMode(), kScaleTwips);
        // Point reads in pixels from here on; the scale mode checks above come before this switch.
        target.setScaleMode(kScalePixels);
        int wrong = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
                if (std::uint32_t(target.Point(x, y)) != ((std::uint32_t(x) << 16) | (y << 8) | 7u)) ++wrong;
        EXPECT_EQ(wrong, 0) << earlier;
    }
}

TEST_F(CBitmapTest, AutoScaleOnABorderedTargetKeepsScaleUnits) {
    PlainContainer window(kScalePixels);
    Surface target(17, 9, &window);
    target.setBorderPixels(1);
    target.setScaleMode(kScaleTwips);
    ASSERT_TRUE(CBitmap::CreateDIB32bpp(threeByTwoBottomUp(), 3, 2, 0));
    CBitmap::DrawDIB(3, 2, target, true);
    EXPECT_EQ(target.widthPixels(), 3);
    EXPECT_EQ(target.heightPixels(), 2);
    // Pixels for the colour check, then twips again so the two checks after it see the mode the
    // test set.
    target.setScaleMode(kScalePixels);
    expectThreeByTwo(target);
    target.setScaleMode(kScaleTwips);
    EXPECT_EQ(window.ScaleMode(), kScalePixels);
    EXPECT_EQ(target.ScaleMode(), kScaleTwips);
}

// Without auto-scale the 6 x 4 target keeps its size and each source pixel covers 2 x 2: (1, 1)
// falls on red at (0, 0), (5, 0) on blue at (2, 0), (5, 3) on white at (2, 1).
TEST_F(CBitmapTest, WithoutAutoScaleThePictureIsStretchedOverTheTarget) {
    Surface target(6, 4);
    ASSERT_TRUE(CBitmap::CreateDIB32bpp(threeByTwoBottomUp(), 3, 2, 0));
    CBitmap::DrawDIB(3, 2, target, false);
    EXPECT_EQ(target.widthPixels(), 6);
    EXPECT_EQ(target.heightPixels(), 4);
    EXPECT_EQ(std::uint32_t(target.Point(0, 0)), kRed);
    EXPECT_EQ(std::uint32_t(target.Point(1, 1)), kRed);
    EXPECT_EQ(std::uint32_t(target.Point(5, 0)), kBlue);
    EXPECT_EQ(std::uint32_t(target.Point(5, 3)), kWhite);
}

TEST_F(CBitmapTest, TopDownRowsAreShownUpright) {
    Bytes bits = threeByTwoBottomUp();
    // Twelve bytes is one row of three 4-byte pixels, so the rotation puts the top row first; the
    // last argument 1 marks the rows as top-down.
    std::rotate(bits.begin(), bits.begin() + 12, bits.end());  // top row first now
    ASSERT_TRUE(CBitmap::CreateDIB32bpp(bits, 3, 2, 1));
    Surface target;
    CBitmap::DrawDIB(3, 2, target, true);
    expectThreeByTwo(target);
}

TEST_F(CBitmapTest, PalettesAndDepths) {
    Surface target;
    // 8 bits: index 1 through the palette.
    Bytes pal(768, 0);
    // Palette entries are three bytes, so entry 1 is bytes 3 to 5; 10, 20, 30 come back as
    // 0x1E140A, the first byte being red.
    pal[3] = 10;
    pal[4] = 20;
    pal[5] = 30;
    CBitmap::SetPalette256(pal);
    ASSERT_TRUE(CBitmap::CreateDIB8bpp({1, 0, 0, 0}, 1, 1, 0));
    CBitmap::DrawDIB(1, 1, target, true);
    EXPECT_EQ(std::uint32_t(target.Point(0, 0)), 0x1E140Au);
    // 4 bits: two pixels in one byte, high nibble first.
    Bytes pal16(48, 0);
    pal16[3 * 2] = 255;       // entry 2 red
    pal16[3 * 15 + 2] = 255;  // entry 15 blue
    CBitmap::SetPalette16(pal16);
    // In 0x2F the high nibble 2 is the left pixel (red) and the low nibble F the right one (blue).
    ASSERT_TRUE(CBitmap::CreateDIB4bpp({0x2F, 0, 0, 0}, 2, 1, 0));
    CBitmap::DrawDIB(2, 1, target, true);
    EXPECT_EQ(std::uint32_t(target.Point(0, 0)), kRed);
    EXPECT_EQ(std::uint32_t(target.Point(1, 0)), kBlue);
    // 1 bit: black and white, leftmost pixel in the high bit.
    CBitmap::SetMonoPalette();
    // 0x80 sets only the leftmost bit: pixel 0 takes entry 1, white, and pixel 1 entry 0, black.
    ASSERT_TRUE(CBitmap::CreateDIB1bpp({0x80, 0, 0, 0}, 2, 1, 0));
    CBitmap::DrawDIB(2, 1, target, true);
    EXPECT_EQ(std::uint32_t(target.Point(0, 0)), kWhite);
    EXPECT_EQ(std::uint32_t(target.Point(1, 0)), 0u);
    // 16 bits: 5-5-5, top bit ignored.
    ASSERT_TRUE(CBitmap::CreateDIB16bpp({0x00, 0xFC, 0, 0}, 1, 1, 0));
    CBitmap::DrawDIB(1, 1, target, true);
    EXPECT_EQ(std::uint32_t(target.Point(0, 0)), kRed);
}

TEST_F(CBitmapTest, ShortRowsAreRefusedAndLeaveNoBitmap) {
    ASSERT_TRUE(CBitmap::CreateDIB32bpp(threeByTwoBottomUp(), 3, 2, 0));
    // 23 bytes is one short of 3 x 2 x 4; the refused call also drops the bitmap made just before,
    // so hBitmap reads 0.
    EXPECT_FALSE(CBitmap::CreateDIB32bpp(Bytes(23, 0), 3, 2, 0));
    EXPECT_EQ(CBitmap::hBitmap(), 0);
    // A zero width or a negative height is refused whatever the byte count.
    EXPECT_FALSE(CBitmap::CreateDIB8bpp(Bytes(8, 0), 0, 2, 0));
    EXPECT_FALSE(CBitmap::CreateDIB8bpp(Bytes(8, 0), 4, -2, 0));
    EXPECT_EQ(CBitmap::hBitmap(), 0);
}

// With no bitmap, DrawDIB still sizes the target to 3 x 2 and clears it to its back colour, wiping
// the red pixel at (0, 0).
TEST_F(CBitmapTest, WithNoBitmapTheTargetIsClearedAndSized) {
    Surface target(5, 5);
    target.setBackColor(0x123456);
    target.PSet(0, 0, kRed);
    CBitmap::ClearDecodedBitmap();
    CBitmap::DrawDIB(3, 2, target, true);
    EXPECT_EQ(target.widthPixels(), 3);
    EXPECT_EQ(target.heightPixels(), 2);
    EXPECT_EQ(std::uint32_t(target.Point(0, 0)), 0x123456u);
}

// The second create replaces the shared bitmap, yet Cls repaints the first target from its own
// Picture with the first drawing.
TEST_F(CBitmapTest, EachCreationReplacesTheLastButDrawnTargetsKeepTheirCopy) {
    Surface first, second;
    ASSERT_TRUE(CBitmap::CreateDIB32bpp(threeByTwoBottomUp(), 3, 2, 0));
    CBitmap::DrawDIB(3, 2, first, true);
    ASSERT_TRUE(CBitmap::CreateDIB32bpp({0, 255, 0, 0}, 1, 1, 0));
    CBitmap::DrawDIB(1, 1, second, true);
    EXPECT_EQ(std::uint32_t(second.Point(0, 0)), kGreen);
    first.Cls();  // redraws its background picture
    expectThreeByTwo(first);
}
