/*
 * Tests the bitmap wrapper cDIB: creation and row layout, best-fit geometry, resizing, the colour
 * table, saving as BMP, cloning, round trips through pictures and device contexts, stretching and
 * clearing. The helpers read and write pixels by device position. pixelAt turns a top-down
 * position into the bottom-up memory row and reads blue, green and red bytes. paint fills a
 * one-pixel rectangle through the bitmap's own device context. fileBytes reads a saved file back.
 * Each test builds its own objects, and many check that a refused call leaves the earlier image,
 * palette or outputs as they were.
 */
#include "imaging/cDIB.h"

#include "platform/core/Bmp.h"
#include "platform/core/Bytes.h"
#include "platform/core/Surface.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

using namespace vorlet;
using vorlet::test::TempDir;

namespace {

// Colour at device position (x, y), counted from the top-left corner, of a
// 32-bit bitmap: memory row 0 is the bottom row.
std::uint32_t pixelAt(const cDIB& dib, int x, int y) {
    // Memory rows run bottom-up, so device row y is memory row Height-1-y. For example, with
    // Height 4, y = 0 is memory row 3. The 4*x step holds only for 32-bit bitmaps.
    const std::uint8_t* p =
        dib.lpBits() + static_cast<std::size_t>(dib.Height() - 1 - y) * dib.BytesPerScanline() + 4 * x;
    // Bytes are stored blue, green, red, and this puts red in the low byte, the same form paint
    // takes. Bytes {3, 2, 1} give 1 | 2<<8 | 3<<16 = 0x030201.
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

void paint(cDIB& dib, int x, int y, std::uint32_t colour) {
    // The rectangle's right and bottom edges are exclusive, so exactly one pixel is filled. A
    // failed ASSERT here returns from paint only, but the test is still marked failed.
    ASSERT_NE(fillRectColor(dib.hDIBDC(), GdiRect{x, y, x + 1, y + 1}, colour), 0);
}

Bytes fileBytes(const std::string& path) {
    Bytes out;
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. On failure
    // the test fails and whatever out holds is returned.
    EXPECT_TRUE(readFileBytes(path, out));
    return out;
}

}  // namespace

// Rows are BMP rows, at every depth; the rule's own cases are BmpRowBytes's.
TEST(cDIB, RowsAreBmpRowsAtEveryDepth) {
    // BMP rows round up to four bytes. For example, 5 pixels at 24 bits is 15 bytes, padded to 16,
    // and at 1 bit it is 5 bits, padded to 4 bytes.
    constexpr int kWidth = 5;  // padded at every depth but 32 bits
    for (const int bpp : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        const std::int64_t rowBytes = bmpRowBytes(kWidth, bpp);
        cDIB dib;
        ASSERT_TRUE(dib.Create(kWidth, 3, bpp));
        EXPECT_EQ(dib.BytesPerScanline(), rowBytes);
        EXPECT_EQ(dib.Size(), 3 * rowBytes);
        EXPECT_EQ(dib.Bpp(), bpp);
        // A new bitmap is zero throughout, padding bytes included. ASSERT stops at the first
        // non-zero byte.
        for (int i = 0; i < dib.Size(); ++i) ASSERT_EQ(dib.lpBits()[i], 0);
    }
}

TEST(cDIB, CreateRefusesBadSizesAndDepths) {
    // The cases cover zero and negative sizes, depths outside the six accepted ones, and sizes
    // whose byte count is far past 32 bits. For example, 100000 x 100000 x 4 bytes is 4e10.
    const struct { int width, height, bpp; } cases[] = {
        {0, 5, 32}, {5, 0, 32}, {-1, 5, 32}, {5, -1, 32}, {5, 5, 0}, {5, 5, 2},
        {5, 5, 12}, {5, 5, 64}, {100000, 100000, 32}, {0x7FFFFFFF, 2, 32}, {2, 0x7FFFFFFF, 8},
    };
    for (const auto& c : cases) {
        cDIB dib;
        // Each case starts from a valid image, so the checks show that a failed Create drops the
        // old image instead of merely adding nothing.
        ASSERT_TRUE(dib.Create(4, 4, 32));
        EXPECT_FALSE(dib.Create(c.width, c.height, c.bpp)) << c.width << " " << c.height << " " << c.bpp;
        // A failed creation leaves the object empty.
        EXPECT_EQ(dib.hDIB(), 0);
        EXPECT_EQ(dib.hDIBDC(), 0);
        EXPECT_EQ(dib.lpBits(), nullptr);
        EXPECT_EQ(dib.Width(), 0);
        EXPECT_EQ(dib.Size(), 0);
        // With no image, Stretch draws nothing and returns 0.
        EXPECT_EQ(dib.Stretch(0, 0, 0, 1, 1), 0);
    }
}

TEST(cDIB, BestFitTable) {
    // Each case is fitted into a 150 x 150 box. For example, 300 x 200 scales by 150/300 to 150 x
    // 100, with top (150-100)/2 = 25. 151 x 100 gives 99.3, kept as 99, with top 25. 512 x 1 would
    // shrink below one pixel and stays 1, with top 149/2 = 74.
    const struct { int w, h, fitW, fitH, left, top; } cases[] = {
        {300, 200, 150, 100, 0, 25}, {200, 300, 100, 150, 25, 0}, {300, 300, 150, 150, 0, 0},
        {300, 101, 150, 50, 0, 50},  {151, 100, 150, 99, 0, 25},  {100, 80, 100, 80, 25, 35},
        {160, 150, 150, 141, 0, 4},  {256, 128, 150, 75, 0, 37},  {150, 150, 150, 150, 0, 0},
        // Thin pictures keep at least one pixel across.
        {512, 1, 150, 1, 0, 74},     {1, 512, 1, 150, 74, 0},     {1000, 2, 150, 1, 0, 74},
    };
    for (const auto& c : cases) {
        cDIB dib;
        ASSERT_TRUE(dib.Create(c.w, c.h, 32));
        std::int32_t left = -1, top = -1, fitW = -1, fitH = -1;
        // Without stretch, a picture already inside the box keeps its size and is only centred:
        // 100 x 80 gets left 25 and top 35.
        dib.GetBestFitInfo(150, 150, left, top, fitW, fitH, false);
        EXPECT_EQ(fitW, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(fitH, c.fitH) << c.w << "x" << c.h;
        EXPECT_EQ(left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(top, c.top) << c.w << "x" << c.h;
    }

    // With stretch a small picture grows to touch the box.
    cDIB dib;
    ASSERT_TRUE(dib.Create(100, 80, 32));
    std::int32_t left = 0, top = 0, fitW = 0, fitH = 0;
    // With stretch, 100 x 80 grows by 1.5 to 150 x 120, so top is (150-120)/2 = 15.
    dib.GetBestFitInfo(150, 150, left, top, fitW, fitH, true);
    EXPECT_EQ(fitW, 150);
    EXPECT_EQ(fitH, 120);
    EXPECT_EQ(top, 15);

    // Without an image nothing is written.
    cDIB empty;
    // The -7 sentinels show that the outputs stay untouched.
    left = top = fitW = fitH = -7;
    empty.GetBestFitInfo(150, 150, left, top, fitW, fitH, false);
    EXPECT_EQ(fitW, -7);
    EXPECT_EQ(top, -7);
}

TEST(cDIB, ResizeWithoutStretchKeepsTheTopLeftCorner) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(2, 2, 32));
    paint(dib, 0, 0, 0x0000FF);
    paint(dib, 1, 0, 0x00FF00);
    paint(dib, 0, 1, 0xFF0000);
    paint(dib, 1, 1, 0x808080);
    // The bitmap grows from 2 x 2 to 3 x 4 with no scaling, so the old pixels keep their device
    // positions.
    dib.Resize(3, 4, false);
    ASSERT_EQ(dib.Width(), 3);
    ASSERT_EQ(dib.Height(), 4);
    EXPECT_EQ(pixelAt(dib, 0, 0), 0x0000FFu);
    EXPECT_EQ(pixelAt(dib, 1, 0), 0x00FF00u);
    EXPECT_EQ(pixelAt(dib, 0, 1), 0xFF0000u);
    EXPECT_EQ(pixelAt(dib, 1, 1), 0x808080u);
    // The margins are the first memory rows and the end of every row.
    for (int i = 0; i < 2 * dib.BytesPerScanline(); ++i) EXPECT_EQ(dib.lpBits()[i], 0) << i;
    // Column 2 is new on every row and must be zero.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(pixelAt(dib, 2, y), 0u) << y;

    // Shrinking cuts off the right and bottom.
    dib.Resize(1, 1, false);
    // Shrinking to 1 x 1 keeps only the top-left pixel.
    EXPECT_EQ(pixelAt(dib, 0, 0), 0x0000FFu);
}

TEST(cDIB, ResizeWithStretchRepeatsWholeRowsAndColumns) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(2, 1, 32));
    paint(dib, 0, 0, 0x0000FF);
    paint(dib, 1, 0, 0x00FF00);
    // 2 x 1 stretched to 4 x 2: each source column fills two target columns, and the single row is
    // repeated.
    dib.Resize(4, 2, true);
    ASSERT_EQ(dib.Width(), 4);
    const std::uint32_t row[4] = {0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(dib, x, y), row[x]) << x << "," << y;
}

TEST(cDIB, ResizeKeepsThePaletteAndRefusesBadSizes) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(4, 2, 8));
    std::vector<std::uint8_t> pal(1024);
    // The i*7 wraps modulo 256, which gives a varied table, so any reordering or loss shows in the
    // comparison.
    for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<std::uint8_t>(i * 7);
    dib.SetPalette(pal);
    // This marker byte shows that refused resizes leave the pixels untouched.
    dib.lpBits()[0] = 5;

    // Zero width, negative height and an oversized size are all refused, and width, height and
    // pixels stay as they were.
    dib.Resize(0, 3, false);
    dib.Resize(3, -1, true);
    dib.Resize(100000, 100000, true);
    EXPECT_EQ(dib.Width(), 4);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.lpBits()[0], 5);

    // A valid resize of an 8-bit bitmap must carry the 1024-byte colour table over.
    dib.Resize(8, 2, false);
    EXPECT_EQ(dib.Width(), 8);
    std::vector<std::uint8_t> back;
    dib.GetPalette(back);
    EXPECT_EQ(back, pal);
}

TEST(cDIB, SetPaletteNeverWritesPastTheTable) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    std::vector<std::uint8_t> all(1024, 0x11);
    // 1024 bytes is 256 entries of 4 bytes each.
    dib.SetPalette(all);
    // A 16-byte array sets entries 0 to 3 only.
    std::vector<std::uint8_t> four(16, 0xAB);
    // Only the first 16 bytes change, and the rest of the table keeps 0x11.
    dib.SetPalette(four);
    std::vector<std::uint8_t> back;
    dib.GetPalette(back);
    ASSERT_EQ(back.size(), 1024u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i], 0xAB) << i;
    for (int i = 16; i < 1024; ++i) ASSERT_EQ(back[i], 0x11) << i;

    // Arrays longer than the table set the table only.
    std::vector<std::uint8_t> huge(4096, 0x22);
    dib.SetPalette(huge);
    dib.GetPalette(back);
    EXPECT_EQ(back, std::vector<std::uint8_t>(1024, 0x22));

    cDIB mono;
    // A 1-bit bitmap's table has 2 entries, 8 bytes, so a 4096-byte array sets just those 8.
    ASSERT_TRUE(mono.Create(8, 1, 1));
    mono.SetPalette(huge);
    mono.GetPalette(back);
    EXPECT_EQ(back, std::vector<std::uint8_t>(8, 0x22));

    // A 32-bit bitmap has no table: nothing is set and the array is left alone.
    cDIB deep;
    ASSERT_TRUE(deep.Create(2, 2, 32));
    deep.SetPalette(huge);
    std::vector<std::uint8_t> untouched = {1, 2, 3};
    // A 32-bit bitmap has no table, so the vector keeps its old contents.
    deep.GetPalette(untouched);
    EXPECT_EQ(untouched, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(cDIB, SaveWritesA32BitBmpByteForByte) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(2, 2, 32));
    paint(dib, 0, 0, 0x030201);  // top-left: red 1, green 2, blue 3
    paint(dib, 1, 0, 0x060504);
    paint(dib, 0, 1, 0x090807);  // bottom-left
    paint(dib, 1, 1, 0x0C0B0A);
    TempDir dir;
    const std::string path = dir.file("a.bmp");
    ASSERT_TRUE(dib.Save(path));
    // The file is 70 bytes: a 14-byte file header, a 40-byte info header and 2 rows of 8 bytes.
    // Pixels begin at offset 54. Compression and the image-size field are written as zero. Each
    // pixel is blue, green, red, then a zero byte.
    const Bytes expected = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                    // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0,      // info header
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        9, 8, 7, 0, 12, 11, 10, 0,                                          // bottom row first
        3, 2, 1, 0, 6, 5, 4, 0,
    };
    EXPECT_EQ(fileBytes(path), expected);
}

TEST(cDIB, SaveWritesAn8BitBmpWithItsColourTable) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(4, 1, 8));
    std::vector<std::uint8_t> pal(1024);
    for (int i = 0; i < 256; ++i) {
        pal[4 * i] = static_cast<std::uint8_t>(i);
        pal[4 * i + 1] = static_cast<std::uint8_t>(255 - i);
        pal[4 * i + 2] = 7;
    }
    dib.SetPalette(pal);
    for (int x = 0; x < 4; ++x) dib.lpBits()[x] = static_cast<std::uint8_t>(10 + x);
    TempDir dir;
    const std::string path = dir.file("b.bmp");
    ASSERT_TRUE(dib.Save(path));
    const Bytes bytes = fileBytes(path);
    // 1082 = 14 + 40 + 1024 for the table + 4 pixel bytes. A 4-pixel row at 8 bits needs no
    // padding.
    ASSERT_EQ(bytes.size(), 1082u);
    // The standard BMP offsets are 2 for file size, 10 for pixel offset (54 + 1024 = 1078), 18 for
    // width, 22 for height and 28 for depth.
    EXPECT_EQ(decodeI32(&bytes[2]), 1082);
    EXPECT_EQ(decodeI32(&bytes[10]), 1078);
    EXPECT_EQ(decodeI32(&bytes[18]), 4);
    EXPECT_EQ(decodeI32(&bytes[22]), 1);
    EXPECT_EQ(decodeI16(&bytes[28]), 8);
    // The table is written as given, right after the two headers.
    EXPECT_TRUE(std::equal(pal.begin(), pal.end(), bytes.begin() + 54));
    EXPECT_EQ((Bytes(bytes.begin() + 1078, bytes.end())), (Bytes{10, 11, 12, 13}));
}

TEST(cDIB, SaveReportsFailureAndLeavesNoStaleTail) {
    TempDir dir;
    cDIB dib;
    ASSERT_TRUE(dib.Create(2, 2, 32));

    // A longer old file is replaced whole.
    const std::string path = dir.file("old.bmp");
    // A 500-byte file already exists, and saving must truncate it to the new 70 bytes.
    ASSERT_TRUE(test::writeFile(path, Bytes(500, 0xEE)));
    ASSERT_TRUE(dib.Save(path));
    EXPECT_EQ(fileBytes(path).size(), 70u);

    // The parent is a regular file; the target is a folder.
    ASSERT_TRUE(test::writeFile(dir.file("plain"), Bytes{1}));
    // No file can be made beneath a regular file, so Save must return false.
    EXPECT_FALSE(dib.Save(dir.file("plain") + "/x.bmp"));
    std::filesystem::create_directory(dir.file("folder"));
    // Saving onto a folder fails and leaves the folder in place.
    EXPECT_FALSE(dib.Save(dir.file("folder")));
    EXPECT_TRUE(folderExists(dir.file("folder")));

    // No image: nothing written.
    cDIB empty;
    EXPECT_FALSE(empty.Save(dir.file("none.bmp")));
    // An empty object creates no file at all.
    EXPECT_FALSE(fileExists(dir.file("none.bmp")));
}

TEST(cDIB, CloneToCopiesPixelsAndPalette) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(3, 2, 8));
    std::vector<std::uint8_t> pal(1024);
    for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<std::uint8_t>(i);
    dib.SetPalette(pal);
    for (int i = 0; i < dib.Size(); ++i) dib.lpBits()[i] = static_cast<std::uint8_t>(i + 1);

    cDIB copy;
    // The target starts with another size and depth, to show that CloneTo replaces both.
    ASSERT_TRUE(copy.Create(50, 50, 32));
    dib.CloneTo(copy);
    ASSERT_EQ(copy.Width(), 3);
    ASSERT_EQ(copy.Bpp(), 8);
    EXPECT_EQ(std::memcmp(copy.lpBits(), dib.lpBits(), static_cast<std::size_t>(dib.Size())), 0);
    std::vector<std::uint8_t> back;
    copy.GetPalette(back);
    EXPECT_EQ(back, pal);

    // Cloning nothing leaves the other object empty.
    cDIB empty;
    // Cloning an empty object empties the target.
    empty.CloneTo(copy);
    EXPECT_EQ(copy.hDIB(), 0);
}

TEST(cDIB, PicturesRoundTrip) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(3, 2, 32));
    paint(dib, 0, 0, 0x112233);
    paint(dib, 2, 1, 0x445566);
    // Image hands out a picture whose handle is a bitmap object of the same size.
    const PicturePtr picture = dib.Image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(objectType(picture->Handle()), kObjectBitmap);
    EXPECT_EQ(picture->widthPixels(), 3);
    EXPECT_EQ(picture->heightPixels(), 2);

    cDIB back;
    // The return value is the source's depth, here 32.
    EXPECT_EQ(back.CreateFromStdPicture(picture.get(), true), 32);
    ASSERT_EQ(back.Bpp(), 32);
    EXPECT_EQ(pixelAt(back, 0, 0), 0x112233u);
    EXPECT_EQ(pixelAt(back, 2, 1), 0x445566u);
    // A pixel that was never painted stays 0 after the round trip.
    EXPECT_EQ(pixelAt(back, 1, 0), 0u);

    // No picture, or a picture that is not a bitmap: nothing changes.
    EXPECT_EQ(back.CreateFromStdPicture(nullptr, true), 0);
    const GdiHandle brush = createSolidBrush(0);
    StdPicture notABitmap(brush, false);
    EXPECT_EQ(back.CreateFromStdPicture(&notABitmap, true), 0);
    // A null picture or a non-bitmap picture returns 0 and keeps the previous image and pixels.
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(pixelAt(back, 0, 0), 0x112233u);
    deleteObject(brush);

    cDIB empty;
    EXPECT_FALSE(empty.Image());
}

TEST(cDIB, IndexedSourcesKeepTheirColourTable) {
    // A picture holding an 8-bit bitmap of its own.
    std::uint8_t* bits = nullptr;
    const GdiHandle bitmap = createDibSection(2, 1, 8, &bits);
    ASSERT_NE(bitmap, 0);
    // The table is all zero except entry 3, whose red is 200. Pixel 1 uses that entry.
    std::vector<RgbQuad> table(256);
    table[3].red = 200;
    ASSERT_EQ(setBitmapColorTable(bitmap, 0, 256, table.data()), 256);
    bits[1] = 3;
    const PicturePtr picture = makePicture(bitmap, true);
    ASSERT_TRUE(picture);

    cDIB indexed;
    // With false, the 8-bit source stays 8-bit, indices and table included.
    EXPECT_EQ(indexed.CreateFromStdPicture(picture.get(), false), 8);
    ASSERT_EQ(indexed.Bpp(), 8);
    std::vector<std::uint8_t> pal;
    indexed.GetPalette(pal);
    // Table entries are blue, green, red, reserved, so byte 4*3+2 is entry 3's red.
    EXPECT_EQ(pal[4 * 3 + 2], 200);
    EXPECT_EQ(indexed.lpBits()[1], 3);

    cDIB forced;
    // Forcing 32 bits still returns the source's depth, 8. The pixels become colours, so pixelAt
    // yields red 200 in the low byte.
    EXPECT_EQ(forced.CreateFromStdPicture(picture.get(), true), 8);
    ASSERT_EQ(forced.Bpp(), 32);
    EXPECT_EQ(pixelAt(forced, 1, 0), 200u);
    EXPECT_EQ(pixelAt(forced, 0, 0), 0u);

    // The same through device contexts.
    cDIB fromDc;
    ASSERT_TRUE(fromDc.CreateFromHdc8bpp(indexed.hDIBDC(), 2, 1));
    std::vector<std::uint8_t> back;
    fromDc.GetPalette(back);
    EXPECT_EQ(back, pal);
    EXPECT_EQ(fromDc.lpBits()[1], 3);
    cDIB deep;
    ASSERT_TRUE(deep.CreateFromHdc(indexed.hDIBDC(), 2, 1));
    EXPECT_EQ(pixelAt(deep, 1, 0), 200u);
}

TEST(cDIB, ACaptureKeepsTheBottomRowInMemoryRowZero) {
    Surface s(3, 2);
    s.setBackColor(0);
    s.PSet(0, 0, 0x0000FF);  // top-left
    s.PSet(2, 1, 0xFF0000);  // bottom-right
    cDIB capture;
    ASSERT_TRUE(capture.CreateFromHdc(s.hDC(), 3, 2));
    // Memory row 0 is the bottom row, so bottom-right is pixel 2 of row 0 and top-left starts
    // memory row 1.
    const std::uint8_t* bottomRight = capture.lpBits() + 2 * 4;
    const std::uint8_t* topLeft = capture.lpBits() + capture.BytesPerScanline();
    EXPECT_EQ((std::vector<int>{bottomRight[0], bottomRight[1], bottomRight[2]}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{topLeft[0], topLeft[1], topLeft[2]}), (std::vector<int>{0, 0, 255}));

    // And back: a one-to-one stretch puts it where it was.
    Surface back(3, 2);
    // A one-to-one Stretch returns non-zero and puts each pixel back at its device position.
    ASSERT_NE(capture.Stretch(back.hDC(), 0, 0, 3, 2), 0);
    EXPECT_EQ(back.Point(0, 0), 0x0000FF);
    EXPECT_EQ(back.Point(2, 1), 0xFF0000);
    EXPECT_EQ(back.Point(1, 0), 0);

    // A capture larger than the surface keeps zero bytes beyond it.
    cDIB larger;
    // Capturing 4 x 3 from a 3 x 2 surface keeps the top-left aligned, and pixels outside the
    // surface are zero.
    ASSERT_TRUE(larger.CreateFromHdc(s.hDC(), 4, 3));
    EXPECT_EQ(pixelAt(larger, 0, 0), 0x0000FFu);
    EXPECT_EQ(pixelAt(larger, 3, 2), 0u);
}

TEST(cDIB, StretchPutsTheStretchModeBack) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(2, 2, 32));
    paint(dib, 1, 1, 0x00FF00);
    cDIB target;
    ASSERT_TRUE(target.Create(4, 4, 32));
    // A known mode is set on the target so the check can see that Stretch restores it.
    ASSERT_NE(setStretchMode(target.hDIBDC(), 4), 0);
    // Stretching 2 x 2 into 4 x 4 turns each source pixel into a 2 x 2 block, so green covers
    // (2..3, 2..3) and (1, 1) stays black.
    EXPECT_NE(dib.Stretch(target.hDIBDC(), 0, 0, 4, 4), 0);
    EXPECT_EQ(getStretchMode(target.hDIBDC()), 4);
    EXPECT_EQ(pixelAt(target, 3, 3), 0x00FF00u);
    EXPECT_EQ(pixelAt(target, 2, 2), 0x00FF00u);
    EXPECT_EQ(pixelAt(target, 1, 1), 0u);

    // LoadBlt copies the same rectangle from the source at the same offset.
    cDIB back;
    ASSERT_TRUE(back.Create(4, 4, 32));
    EXPECT_NE(back.LoadBlt(target.hDIBDC(), 2, 2, 0, 0), 0);
    EXPECT_EQ(pixelAt(back, 3, 3), 0x00FF00u);
    cDIB empty;
    // An object with no image copies nothing and returns 0.
    EXPECT_EQ(empty.LoadBlt(target.hDIBDC()), 0);
}

TEST(cDIB, ClsFillsWithATranslatedColour) {
    cDIB dib;
    ASSERT_TRUE(dib.Create(3, 2, 32));
    // Cls sets every pixel to the given colour, with red in the low byte.
    dib.Cls(0x123456);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelAt(dib, x, y), 0x123456u);
    // A value with the high bit set is taken as a system colour, so the fill equals systemColor(8)
    // rather than the raw number.
    dib.Cls(0x80000000u + 8);  // a system colour
    EXPECT_EQ(pixelAt(dib, 2, 1), systemColor(8));
}
