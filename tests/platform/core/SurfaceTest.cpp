#include "platform/core/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorlet;

namespace {

constexpr std::uint32_t rgb(int r, int g, int b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

std::int32_t colorAt(const Surface& s, int x, int y) { return s.Point(float(x), float(y)); }

}  // namespace

TEST(Surface, ResizeKeepsTopLeftContentAndFillsWithBackColor) {
    Surface s(3, 2);
    s.setBackColor(rgb(1, 2, 3));
    s.PSet(0, 0, rgb(255, 0, 0));
    s.PSet(2, 1, rgb(0, 0, 255));
    s.setWidth(5);
    s.setHeight(4);
    EXPECT_EQ(s.ScaleWidth(), 5.0f);
    EXPECT_EQ(s.ScaleHeight(), 4.0f);
    EXPECT_EQ(colorAt(s, 0, 0), std::int32_t(rgb(255, 0, 0)));
    EXPECT_EQ(colorAt(s, 2, 1), std::int32_t(rgb(0, 0, 255)));
    EXPECT_EQ(colorAt(s, 4, 3), std::int32_t(rgb(1, 2, 3)));
    EXPECT_EQ(colorAt(s, 3, 0), std::int32_t(rgb(1, 2, 3)));
    // Shrinking crops the right and bottom.
    s.setHeight(1);
    EXPECT_EQ(colorAt(s, 0, 0), std::int32_t(rgb(255, 0, 0)));
    EXPECT_EQ(colorAt(s, 2, 1), -1);
    // The image is always 32 bits, rows of 4 x width bytes, top row first.
    BitmapDescription d;
    ASSERT_TRUE(getBitmapDescription(s.Image(), d));
    EXPECT_EQ(d.bmWidth, 5);
    EXPECT_EQ(d.bmHeight, 1);
    EXPECT_EQ(d.bmWidthBytes, 20);
    EXPECT_EQ(d.bmBitsPixel, 32);
    EXPECT_EQ(selectedBitmap(s.hDC()), s.Image());
    // Negative and absurd sizes change nothing.
    s.setWidth(-4);
    s.setWidth(1e9f);
    EXPECT_EQ(s.widthPixels(), 5);
}

TEST(Surface, ZeroSizeHoldsNoPixels) {
    Surface s(4, 4);
    s.setHeight(0);
    EXPECT_EQ(s.ScaleHeight(), 0.0f);
    EXPECT_EQ(colorAt(s, 0, 0), -1);
    s.PSet(0, 0, rgb(9, 9, 9));
    s.Box(0, 0, 3, 3, rgb(9, 9, 9));
    s.Circle(1, 1, 3, rgb(9, 9, 9));
    s.Cls();
    BitmapDescription d;
    ASSERT_TRUE(getBitmapDescription(s.Image(), d));
    EXPECT_EQ(d.bmHeight, 0);
    EXPECT_EQ(s.imageBits(), nullptr);
    s.setHeight(2);
    EXPECT_EQ(colorAt(s, 3, 1), std::int32_t(resolveColor(s.BackColor())));
}

TEST(Surface, BackColorClearsAndPointPSetStayInside) {
    Surface s(4, 3);
    EXPECT_EQ(s.BackColor(), 0x8000000Fu);
    EXPECT_EQ(colorAt(s, 1, 1), std::int32_t(systemColor(15)));
    s.setBackColor(rgb(10, 20, 30));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(colorAt(s, x, y), std::int32_t(rgb(10, 20, 30)));
    const float outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {-0.5f, 0}, {1e30f, 0}, {NAN, 0}};
    for (const auto& p : outside) {
        s.PSet(p[0], p[1], rgb(255, 255, 255));
        EXPECT_EQ(s.Point(p[0], p[1]), -1) << p[0] << "," << p[1];
    }
    s.PSet(3.9f, 2.2f, rgb(7, 8, 9));  // the pixel the point falls in
    EXPECT_EQ(colorAt(s, 3, 2), std::int32_t(rgb(7, 8, 9)));
    s.PSet(0, 0, 0x80000008);  // system colours resolve
    EXPECT_EQ(colorAt(s, 0, 0), 0);
    s.Cls();
    EXPECT_EQ(colorAt(s, 3, 2), std::int32_t(rgb(10, 20, 30)));
}

TEST(Surface, ImageBitsRoundTripTopRowFirst) {
    Surface s(2, 2);
    const std::uint8_t in[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    EXPECT_EQ(setBitmapBits(s.Image(), 16, in), 16);
    s.Refresh();
    EXPECT_EQ(colorAt(s, 0, 0), std::int32_t(rgb(3, 2, 1)));
    EXPECT_EQ(colorAt(s, 0, 1), std::int32_t(rgb(9, 8, 7)));
    std::uint8_t out[16] = {};
    EXPECT_EQ(getBitmapBits(s.Image(), 16, out), 16);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 16), std::vector<std::uint8_t>(in, in + 16));
    EXPECT_EQ(std::vector<std::uint8_t>(s.imageBits(), s.imageBits() + 16),
              std::vector<std::uint8_t>(in, in + 16));
}

TEST(Surface, RefreshNotifiesTheListener) {
    Surface s(1, 1);
    int heard = 0;
    s.Refresh();
    s.setRefreshListener([&] { ++heard; });
    s.Refresh();
    s.Refresh();
    EXPECT_EQ(s.refreshCount(), 3);
    EXPECT_EQ(heard, 2);
}

TEST(Surface, ScaleUnitsAndBorderArithmetic) {
    PlainContainer window(kScalePixels);
    Surface s(10, 6, &window);
    EXPECT_EQ(s.Width(), 10.0f);
    s.setBorderPixels(2);  // the outer size stays, the inner area shrinks
    EXPECT_EQ(s.Width(), 10.0f);
    EXPECT_EQ(s.ScaleWidth(), 6.0f);
    EXPECT_EQ(s.ScaleHeight(), 2.0f);
    window.setScaleMode(kScaleTwips);
    s.setScaleMode(kScaleTwips);
    EXPECT_EQ(s.Width(), 150.0f);
    EXPECT_EQ(s.ScaleWidth(), 90.0f);
    s.setScaleMode(7);  // not a unit we keep
    EXPECT_EQ(s.ScaleMode(), kScaleTwips);

    // The decoded-picture drawing sequence: outer size set to the picture in
    // twips, then grown by the border so the inner area is the picture.
    const int picW = 32, picH = 20;
    s.setHeight(float(picH * 15));
    s.setWidth(float(picW * 15));
    ASSERT_NE(s.Height(), s.ScaleHeight());
    s.setHeight(s.Height() + (s.Height() - s.ScaleHeight()));
    s.setWidth(s.Width() + (s.Width() - s.ScaleWidth()));
    window.setScaleMode(kScalePixels);
    s.setScaleMode(kScalePixels);
    EXPECT_EQ(s.ScaleWidth(), float(picW));
    EXPECT_EQ(s.ScaleHeight(), float(picH));
    EXPECT_EQ(s.Width(), float(picW + 4));

    // A surface without a container has one of its own, in pixels.
    Surface hidden(2, 2);
    ASSERT_NE(hidden.Parent(), nullptr);
    EXPECT_EQ(hidden.Parent()->ScaleMode(), kScalePixels);
    hidden.Parent()->setScaleMode(kScaleTwips);
    EXPECT_EQ(hidden.Width(), 30.0f);
    hidden.setParent(nullptr);
    EXPECT_NE(hidden.Parent(), nullptr);

    // Twips that are not whole pixels round to the nearest pixel.
    window.setScaleMode(kScaleTwips);
    s.setBorderPixels(0);
    s.setWidth(3847);
    EXPECT_EQ(s.widthPixels(), 256);
    // Drawing coordinates follow the surface's own unit.
    s.setScaleMode(kScaleTwips);
    s.PSet(15 * 5 + 7, 15, rgb(1, 1, 1));
    EXPECT_EQ(s.Point(75, 15), std::int32_t(rgb(1, 1, 1)));
    s.setScaleMode(kScalePixels);
    EXPECT_EQ(colorAt(s, 5, 1), std::int32_t(rgb(1, 1, 1)));
}

TEST(Surface, PictureIsDrawnKeptForClsAndCanGrowTheSurface) {
    Surface source(3, 2);
    source.setBackColor(rgb(50, 60, 70));
    source.PSet(2, 1, rgb(255, 0, 0));
    Surface s(6, 6);
    s.setBackColor(rgb(0, 0, 0));
    s.setPicture(copyToPicture(source.Image()));
    EXPECT_EQ(colorAt(s, 2, 1), std::int32_t(rgb(255, 0, 0)));
    EXPECT_EQ(colorAt(s, 3, 1), 0);
    s.PSet(2, 1, rgb(1, 1, 1));
    s.PSet(5, 5, rgb(1, 1, 1));
    s.Cls();
    EXPECT_EQ(colorAt(s, 2, 1), std::int32_t(rgb(255, 0, 0)));  // background picture again
    EXPECT_EQ(colorAt(s, 5, 5), 0);
    // The picture is the surface's own copy.
    source.setBackColor(rgb(9, 9, 9));
    s.Cls();
    EXPECT_EQ(colorAt(s, 0, 0), std::int32_t(rgb(50, 60, 70)));

    Surface grow(1, 1);
    grow.setAutoSize(true);
    grow.setPicture(s.Picture());
    EXPECT_EQ(grow.widthPixels(), 3);
    EXPECT_EQ(grow.heightPixels(), 2);

    // Picture = Image keeps what was drawn.
    Surface self(2, 2);
    self.setBackColor(rgb(5, 5, 5));
    self.PSet(1, 1, rgb(200, 0, 0));
    self.setPictureFromImage();
    self.setBackColor(rgb(6, 6, 6));
    EXPECT_EQ(colorAt(self, 1, 1), std::int32_t(rgb(200, 0, 0)));
    EXPECT_EQ(colorAt(self, 0, 0), std::int32_t(rgb(5, 5, 5)));
}

TEST(Surface, BoxIncludesBothCornersAndIsClipped) {
    Surface s(5, 5);
    s.setBackColor(0);
    s.Box(3, 3, 1, 1, rgb(9, 9, 9));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool in = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            EXPECT_EQ(colorAt(s, x, y), in ? std::int32_t(rgb(9, 9, 9)) : 0) << x << "," << y;
        }
    s.Box(-100, -100, 1e9f, 0, rgb(1, 1, 1));
    EXPECT_EQ(colorAt(s, 4, 0), std::int32_t(rgb(1, 1, 1)));
    EXPECT_EQ(colorAt(s, 4, 1), 0);
}

TEST(Surface, FilledCircleAndArcs) {
    Surface s(18, 18);
    s.setBackColor(0);
    s.setFillStyle(0);
    s.setFillColor(rgb(0, 0, 200));
    s.Circle(9, 9, 6, rgb(255, 255, 255));
    EXPECT_EQ(colorAt(s, 9, 9), std::int32_t(rgb(0, 0, 200)));   // filled
    EXPECT_EQ(colorAt(s, 15, 9), std::int32_t(rgb(255, 255, 255)));  // outline, right
    EXPECT_EQ(colorAt(s, 9, 3), std::int32_t(rgb(255, 255, 255)));   // top
    EXPECT_EQ(colorAt(s, 16, 9), 0);
    EXPECT_EQ(colorAt(s, 4, 4), 0);  // outside near the corner

    // Arcs: 0.5 to 4.0 radians covers the top (pi/2) but not the bottom (3pi/2).
    Surface a(18, 18);
    a.setBackColor(0);
    a.setFillStyle(0);
    a.setFillColor(rgb(1, 1, 1));
    a.Circle(9, 9, 6, rgb(255, 0, 0), 0.5f, 4.0f);
    EXPECT_EQ(colorAt(a, 9, 3), std::int32_t(rgb(255, 0, 0)));
    EXPECT_EQ(colorAt(a, 3, 9), std::int32_t(rgb(255, 0, 0)));
    EXPECT_EQ(colorAt(a, 9, 15), 0);
    EXPECT_EQ(colorAt(a, 15, 9), 0);
    EXPECT_EQ(colorAt(a, 9, 9), 0);  // arcs are never filled
    // The wrapping arc from 4.0 to 0.5 draws the rest.
    a.Circle(9, 9, 6, rgb(0, 255, 0), 4.0f, 0.5f);
    EXPECT_EQ(colorAt(a, 9, 15), std::int32_t(rgb(0, 255, 0)));
    EXPECT_EQ(colorAt(a, 15, 9), std::int32_t(rgb(0, 255, 0)));
    EXPECT_EQ(colorAt(a, 9, 3), std::int32_t(rgb(255, 0, 0)));

    // Circles far outside or huge are bounded and harmless.
    a.Circle(-1e6f, 5, 3, rgb(1, 2, 3));
    a.Circle(9, 9, 1e9f, rgb(1, 2, 3));
    a.Circle(2, 2, 0, rgb(4, 4, 4));
    EXPECT_EQ(colorAt(a, 2, 2), std::int32_t(rgb(4, 4, 4)));
}

TEST(Surface, PaintPictureStretchesIntoTheImage) {
    Surface src(2, 1);
    src.PSet(0, 0, rgb(10, 0, 0));
    src.PSet(1, 0, rgb(20, 0, 0));
    Surface dst(4, 2);
    EXPECT_TRUE(dst.PaintPicture(src.Image(), 0, 0, 4, 2, 0, 0, 2, 1));
    EXPECT_EQ(colorAt(dst, 1, 1), std::int32_t(rgb(10, 0, 0)));
    EXPECT_EQ(colorAt(dst, 2, 0), std::int32_t(rgb(20, 0, 0)));
    EXPECT_FALSE(dst.PaintPicture(0, 0, 0, 4, 2, 0, 0, 2, 1));
    EXPECT_FALSE(dst.PaintPicture(src.Image(), 0, 0, -4, 2, 0, 0, 2, 1));
}

TEST(Surface, CaptureThroughTheDeviceContext) {
    // What the imaging classes do: copy the surface through its hDC into a
    // bottom-up 32-bit DIB section and read it back as 24-bit rows.
    Surface s(3, 2);
    s.setBackColor(0);
    s.PSet(0, 0, rgb(255, 0, 0));
    std::uint8_t* bits = nullptr;
    const GdiHandle dib = createDibSection(3, 2, 32, &bits);
    const GdiHandle dc = createCompatibleDC(s.hDC());
    const GdiHandle old = selectObject(dc, dib);
    EXPECT_NE(bitBlt(dc, 0, 0, 3, 2, s.hDC(), 0, 0, kSrcCopy), 0);
    EXPECT_EQ(bits[12 + 2], 255);  // top-left sits in the last memory row
    std::vector<std::uint8_t> rows(24);
    EXPECT_EQ(getDibBits(dib, 24, true, rows.data(), rows.size()), 2);
    EXPECT_EQ(rows[2], 255);
    // And back: a stretch onto the surface at its own size.
    s.Cls();
    EXPECT_NE(stretchBlt(s.hDC(), 0, 0, 3, 2, dc, 0, 0, 3, 2, kSrcCopy), 0);
    EXPECT_EQ(colorAt(s, 0, 0), std::int32_t(rgb(255, 0, 0)));
    selectObject(dc, old);
    deleteDC(dc);
    deleteObject(dib);
}

TEST(Surface, ReleasesEverythingItMade) {
    const std::size_t before = liveObjectCount();
    {
        Surface a(8, 8);
        a.setWidth(20);
        a.setPictureFromImage();
        a.Cls();
        Surface b;
        b.setAutoSize(true);
        b.setPicture(a.Picture());
        EXPECT_FALSE(deleteObject(a.Image()));  // selected in the surface's context
    }
    EXPECT_EQ(liveObjectCount(), before);
}
