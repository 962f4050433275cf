#include "platform/qt/PictureLoader.h"

#include "platform/core/Bmp.h"
#include "platform/core/Surface.h"
#include "support/OutsidePictures.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vorlet;

namespace {

// A 3 x 2 picture whose every pixel differs, so rows and channels show.
QImage sample() {
    QImage img(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) img.setPixel(x, y, qRgb(10 + x * 40, 20 + y * 100, 200 - x * 30));
    return img;
}

}  // namespace

TEST(PictureLoader, DecodesBmpIntoASurfaceAtItsOwnSize) {
    test::TempDir dir;
    const std::string path = dir.file("p.bmp");
    ASSERT_TRUE(sample().save(QString::fromStdString(path), "BMP"));

    PicturePtr picture = qt::LoadPicture(path, 3, 2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->widthPixels(), 3);
    EXPECT_EQ(picture->heightPixels(), 2);

    Surface s(1, 1);
    s.setAutoSize(true);
    s.setPicture(picture);
    ASSERT_EQ(s.widthPixels(), 3);
    ASSERT_EQ(s.heightPixels(), 2);
    const QImage ref = sample();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const QRgb c = ref.pixel(x, y);
            EXPECT_EQ(s.Point(float(x), float(y)),
                      std::int32_t(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)))
                << x << "," << y;
        }
}

TEST(PictureLoader, DecodesJpegAtItsOwnSize) {
    test::TempDir dir;
    const std::string path = dir.file("p.jpg");
    QImage img(17, 9, QImage::Format_RGB32);
    img.fill(qRgb(128, 64, 32));
    ASSERT_TRUE(img.save(QString::fromStdString(path), "JPEG", 95));
    PicturePtr picture = qt::LoadPicture(path, 17, 9);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->widthPixels(), 17);
    EXPECT_EQ(picture->heightPixels(), 9);
}

TEST(PictureLoader, RefusesWhatIsNotABmpOrJpegThatDecodes) {
    test::TempDir dir;
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(QString::fromStdString(dir.file("png.bmp")), "PNG"));
    ASSERT_TRUE(sample().save(QString::fromStdString(dir.file("whole.bmp")), "BMP"));
    Bytes whole;
    ASSERT_TRUE(readFileBytes(dir.file("whole.bmp"), whole));
    const Bytes cut(whole.begin(), whole.begin() + 30);  // the info header cut short
    ASSERT_TRUE(test::writeFile(dir.file("cut.bmp"), cut));
    ASSERT_TRUE(test::writeFile(dir.file("junk.bmp"), Bytes{'B', 'M', 1, 2, 3}));

    EXPECT_FALSE(qt::LoadPicture(dir.file("png.bmp"), 4, 4));
    for (const char* name : {"missing.bmp", "cut.bmp", "junk.bmp"})
        EXPECT_FALSE(qt::LoadPicture(dir.file(name), 3, 2)) << name;
}

// A FIFO named like a picture would make the decoder wait for ever for a writer.
TEST(PictureLoader, RefusesAFifoAtOnce) {
    test::TempDir dir;
    for (const char* name : {"pipe.bmp", "pipe.jpg"}) {
        const std::string fifo = dir.file(name);
        ASSERT_TRUE(test::makeFifo(fifo));
        bool loaded = true;
        EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] { loaded = bool(qt::LoadPicture(fifo, 4, 4)); }))
            << name;
        EXPECT_FALSE(loaded) << name;
    }
}

// A BMP whose pixel rows stop before the header's height is a corrupt file:
// the decoder would leave the missing rows as whatever memory held, so the
// picture is refused rather than shown with invented pixels.
TEST(PictureLoader, RefusesABmpWhosePixelRowsAreCutShort) {
    test::TempDir dir;
    ASSERT_TRUE(sample().save(QString::fromStdString(dir.file("whole.bmp")), "BMP"));
    Bytes whole;
    ASSERT_TRUE(readFileBytes(dir.file("whole.bmp"), whole));
    ASSERT_TRUE(qt::LoadPicture(dir.file("whole.bmp"), 3, 2));
    for (const std::size_t cutBy : {std::size_t(1), std::size_t(12)}) {
        const Bytes cut(whole.begin(), whole.end() - std::ptrdiff_t(cutBy));
        ASSERT_TRUE(test::writeFile(dir.file("rows.bmp"), cut));
        EXPECT_FALSE(qt::LoadPicture(dir.file("rows.bmp"), 3, 2)) << "cut by " << cutBy;
    }
    const std::string bad = test::corpusDir("bmp/b");
    if (!bad.empty()) {
        EXPECT_FALSE(qt::LoadPicture(bad + "/shortfile.bmp", 127, 64));
    }
}

namespace {

// The colours of a loaded picture, top row first, as 0xRRGGBB.
std::vector<std::uint32_t> colours(const PicturePtr& picture) {
    Surface s(1, 1);
    s.setAutoSize(true);
    s.setPicture(picture);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x) {
            const auto c = std::uint32_t(s.Point(float(x), float(y)));
            out.push_back((c & 0xFF) << 16 | (c & 0xFF00) | c >> 16);
        }
    return out;
}

PicturePtr load(const Bytes& file, int w, int h) {
    return qt::LoadPictureFromBytes(file.data(), file.size(), w, h);
}

std::vector<std::uint32_t> indexed(std::initializer_list<int> indices) {
    std::vector<std::uint32_t> out;
    for (int i : indices) out.push_back(test::kRleColours[std::size_t(i)]);
    return out;
}

}  // namespace

// Run-length streams are expanded before decoding: what a stream writes is
// shown where it says, runs past a row's end are cut there (the rest of an
// absolute run is not read as codes), and the pixels a stream skips are
// palette entry 0. Only a stream whose data stops short of its end of bitmap
// and of its last pixel is refused.
TEST(PictureLoader, RunLengthBmpsShowWhatTheirStreamsWrite) {
    struct Case {
        const char* what;
        Bytes file;
        std::vector<std::uint32_t> shown;  // empty: refused
    };
    const Case cases[] = {
        {"whole RLE8", test::rle8(test::kWholeRle8), indexed({3, 4, 5, 2, 1, 1, 1, 1})},
        {"whole RLE4", test::rle4(test::kWholeRle4), indexed({1, 2, 1, 2, 3, 4, 5, 2})},
        {"RLE8 without its end of bitmap", test::rle8({4, 1, 0, 0, 4, 2}), indexed({2, 2, 2, 2, 1, 1, 1, 1})},
        {"RLE8 delta that moves nowhere", test::rle8({4, 1, 0, 2, 0, 0, 0, 0, 4, 2}), indexed({2, 2, 2, 2, 1, 1, 1, 1})},
        {"RLE8 end of bitmap only", test::rle8({0, 1}), indexed({0, 0, 0, 0, 0, 0, 0, 0})},
        {"RLE4 end of bitmap only", test::rle4({0, 1}), indexed({0, 0, 0, 0, 0, 0, 0, 0})},
        {"RLE8 end of line before the row is full", test::rle8({3, 1, 0, 0, 4, 2, 0, 1}),
         indexed({2, 2, 2, 2, 1, 1, 1, 0})},
        {"RLE8 end of bitmap on the last row's way", test::rle8({4, 1, 0, 0, 2, 2, 0, 1}),
         indexed({2, 2, 0, 0, 1, 1, 1, 1})},
        {"RLE8 delta over pixels", test::rle8({2, 1, 0, 2, 1, 1, 3, 2, 0, 1}), indexed({0, 0, 0, 2, 1, 1, 0, 0})},
        {"RLE8 run past the row's end", test::rle8({9, 1, 0, 0, 4, 2, 0, 1}), indexed({2, 2, 2, 2, 1, 1, 1, 1})},
        {"RLE4 run past the row's end", test::rle4({5, 0x12, 0, 0, 4, 0x33, 0, 1}), indexed({3, 3, 3, 3, 1, 2, 1, 2})},
        {"RLE8 absolute run past the row's end",
         test::rle8({0, 6, 1, 1, 1, 1, 4, 2, 0, 0, 4, 2, 0, 1}), indexed({2, 2, 2, 2, 1, 1, 1, 1})},
        {"RLE4 absolute run past the row's end", test::rle4({0, 7, 0x11, 0x11, 0x42, 0x20, 0, 0, 4, 0x22}),
         indexed({2, 2, 2, 2, 1, 1, 1, 1})},
        {"RLE4 cut short after one row", test::rle4({4, 0x12, 0, 0}), {}},
        {"RLE4 cut inside a run", test::rle4({4, 0x12, 0, 0, 4}), {}},
        {"RLE8 absolute data cut short", test::rle8({4, 1, 0, 0, 0, 4, 3, 4}), {}},
        {"RLE8 no stream at all", test::rle8({}), {}},
        {"RLE8 stream on a 4-bit picture", test::bmpFile(4, 2, 4, 1, test::kRleColours, test::kWholeRle8), {}},
    };
    for (const Case& c : cases) {
        PicturePtr first = load(c.file, 4, 2);
        if (c.shown.empty()) {
            EXPECT_FALSE(first) << c.what;
            continue;
        }
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(colours(first), c.shown) << c.what;
    }

    // The run-length files of the sample set show the same picture as their
    // uncompressed twins; the one whose runs overrun its rows is cut to them
    // and shows the same every time.
    const std::string dir = test::corpusDir("bmp");
    if (dir.empty()) return;
    for (const char* twins : {"pal4", "pal8"}) {
        PicturePtr rle = qt::LoadPicture(dir + "/g/" + twins + "rle.bmp", 127, 64);
        PicturePtr rows = qt::LoadPicture(dir + "/g/" + twins + ".bmp", 127, 64);
        ASSERT_TRUE(rle) << twins;
        ASSERT_TRUE(rows) << twins;
        EXPECT_EQ(colours(rle), colours(rows)) << twins;
    }
    PicturePtr overrun = qt::LoadPicture(dir + "/b/badrle.bmp", 127, 64);
    ASSERT_TRUE(overrun);
    EXPECT_EQ(colours(overrun), colours(qt::LoadPicture(dir + "/b/badrle.bmp", 127, 64)));
}

// A colour table or colour masks that run into the pixels are refused: the
// decoder would take colours, or pixels, from past the end of the file.
TEST(PictureLoader, RefusesColoursReachingPastThePixelOffset) {
    const std::vector<std::uint32_t> two = {0x000000, 0xFFFFFF};
    const Bytes rows = {0x50, 0, 0, 0, 0xA0, 0, 0, 0};  // 4 x 2, one bit a pixel
    ASSERT_EQ(colours(load(test::bmpFile(4, 2, 1, 0, two, rows), 4, 2)),
              (std::vector<std::uint32_t>{0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0xFFFFFF}));
    for (std::uint32_t claimed : {3u, 256u})
        EXPECT_FALSE(load(test::bmpFile(4, 2, 1, 0, two, rows, claimed), 4, 2)) << claimed;

    // 16 bits with three masks (5-6-5) after the header, pixel offset 66; one
    // pixel of pure red.
    const std::vector<std::uint32_t> masks = {0xF800, 0x07E0, 0x001F};
    Bytes bitFields = test::bmpFile(1, 1, 16, 3, masks, {0x00, 0xF8, 0, 0}, 1);
    bitFields[46] = 0;  // no colour table: the three words are the masks
    const std::vector<std::uint32_t> red = colours(load(bitFields, 1, 1));
    ASSERT_EQ(red.size(), 1u);
    EXPECT_GE(red[0] >> 16, 0xF8u);
    EXPECT_EQ(red[0] & 0xFFFF, 0u);
    for (std::uint8_t offset : {55, 65}) {
        Bytes inside = bitFields;
        inside[10] = offset;
        EXPECT_FALSE(load(inside, 1, 1)) << int(offset);
    }

    // Above 8 bits a colour count names no table the decoder reads: a count
    // with no table behind it is no reason to refuse the picture.
    Bytes counted = bitFields;
    counted[46] = 0;
    counted[47] = 1;  // 256 colours
    EXPECT_EQ(colours(load(counted, 1, 1)), red);
    const Bytes rgb24 = test::bmpFile(2, 1, 24, 0, {}, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0}, 256);
    EXPECT_EQ(colours(load(rgb24, 2, 1)), (std::vector<std::uint32_t>{0xFF0000, 0x0000FF}));
}

// The decoder's reading of the header must give the size the header check
// found before any pixel is decoded, so a file cannot hide a larger picture.
TEST(PictureLoader, RefusesAFileWhoseDecoderFindsAnotherSize) {
    const Bytes bmp = test::rle8(test::kWholeRle8);
    EXPECT_TRUE(load(bmp, 4, 2));
    for (const auto& [w, h] : {std::pair{4, 3}, std::pair{3, 2}, std::pair{0, 0}, std::pair{-4, 2}})
        EXPECT_FALSE(load(bmp, w, h)) << w << "x" << h;

    const Bytes jpeg = test::squaresJpeg();
    EXPECT_TRUE(load(jpeg, 16, 16));
    EXPECT_FALSE(load(jpeg, 16, 8));
    EXPECT_FALSE(load(test::hiddenSizeJpeg(), 16, 16));
}

// A JPEG is whole only when its end-of-image marker follows its scan; any
// cut, even of the marker alone, is refused. Fill bytes before a marker are
// part of a sound file.
TEST(PictureLoader, RefusesAJpegCutShortAndReadsFillBytes) {
    const Bytes whole = test::squaresJpeg();
    const PicturePtr reference = load(whole, 16, 16);
    ASSERT_TRUE(reference);
    const std::size_t scan = test::jpegSegment(whole, 0xDA);
    ASSERT_GT(scan, 0u);
    for (std::size_t keep : {whole.size() - 1, whole.size() - 2, (scan + whole.size()) / 2, scan + 20}) {
        const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(keep));
        EXPECT_FALSE(load(cut, 16, 16)) << "kept " << keep << " of " << whole.size();
    }
    const PicturePtr filled = load(test::withFillByte(whole), 16, 16);
    ASSERT_TRUE(filled);
    EXPECT_EQ(colours(filled), colours(reference));
}

// A BMP stored top row first is shown upright, like its bottom-up twin.
TEST(PictureLoader, TopDownBmpsAreShownUpright) {
    const Bytes bottomUp = test::bmpFile(4, 2, 8, 0, test::kRleColours, {1, 1, 1, 1, 3, 4, 5, 2});
    const Bytes topDown = test::bmpFile(4, -2, 8, 0, test::kRleColours, {3, 4, 5, 2, 1, 1, 1, 1});
    const std::vector<std::uint32_t> shown = indexed({3, 4, 5, 2, 1, 1, 1, 1});
    EXPECT_EQ(colours(load(bottomUp, 4, 2)), shown);
    PicturePtr upright = load(topDown, 4, 2);
    ASSERT_TRUE(upright);
    EXPECT_EQ(colours(upright), shown);
}

namespace {

// 32 x 16 pixels whose channels take every value from 0 to 255.
std::uint32_t everyLevel(int x, int y) {
    const std::uint32_t r = std::uint32_t(x + 32 * y) & 255;
    return r << 16 | (255 - r) << 8 | ((r * 7 + std::uint32_t(y) * 3) & 255);
}

// The same picture stored at 24 bits, bottom row first.
Bytes twin24(int width, int height, const std::function<std::uint32_t(int, int)>& rgb) {
    const int rowBytes = (width * 24 + 31) / 32 * 4;
    Bytes rows;
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = rows.size();
        for (int x = 0; x < width; ++x) test::appendLE(rows, rgb(x, y), 3);
        rows.resize(start + std::size_t(rowBytes), 0);
    }
    return test::bmpFile(width, height, 24, 0, {}, rows);
}

// A layout of colour masks and a few pixels as stored, with the colour each
// shows.
struct MaskCase {
    struct Shown {
        std::uint8_t blue, green, red;
    };
    const char* layout;
    int bits;
    std::vector<std::uint32_t> masks;  // red, green, blue
    std::vector<std::uint32_t> pixels;
    std::vector<Shown> shown;
    bool plain = false;  // stored without masks (compression 0)
};

// A picture of two rows of the case's pixels, in order on top and reversed
// below, stored either way up.
Bytes maskPicture(const MaskCase& c, int height) {
    const std::size_t n = c.pixels.size();
    const auto pixel = [&](int x, int y) { return c.pixels[y == 0 ? std::size_t(x) : n - 1 - std::size_t(x)]; };
    Bytes file = test::bitFieldsBmp(int(n), height, c.bits, c.masks, pixel);
    if (c.plain) {
        BmpHeaders h;
        EXPECT_TRUE(readBmpHeaders(file.data(), file.size(), h));
        file.erase(file.begin() + std::ptrdiff_t(kBmpHeadersSize), file.begin() + h.file.pixelOffset);
        h.file.fileSize = std::int32_t(file.size());
        h.file.pixelOffset = std::int32_t(kBmpHeadersSize);
        h.info.compression = kBmpRgb;
        writeBmpHeaders(h, file.data());
    }
    return file;
}

// The colours such a picture shows, top row first.
std::vector<std::uint32_t> maskColours(const MaskCase& c) {
    std::vector<std::uint32_t> row;
    for (const MaskCase::Shown& s : c.shown)
        row.push_back(std::uint32_t(s.red) << 16 | std::uint32_t(s.green) << 8 | s.blue);
    std::vector<std::uint32_t> out = row;
    out.insert(out.end(), row.rbegin(), row.rend());
    return out;
}

}  // namespace

// 32-bit colour masks wider than 8 bits: each channel shows its top 8 bits,
// within one level of the same picture stored at 24 bits, stored either way
// up.
TEST(PictureLoader, ColourMasksWiderThanEightBitsShowTheirTopBits) {
    const MaskCase cases[] = {
        {"11-11-10", 32, {0xFFE00000, 0x001FFC00, 0x000003FF},
         {0xFFFFFFFF, 0x80100201, 0x01FFE007},
         {{255, 255, 255}, {128, 128, 128}, {1, 255, 1}}},
        {"10-10-10", 32, {0x3FF00000, 0x000FFC00, 0x000003FF},
         {0xC0000000, 0x3FFFFFFF, 0x2003FC04},
         {{0, 0, 0}, {255, 255, 255}, {1, 63, 128}}},
        {"12-10-10", 32, {0xFFF00000, 0x000FFC00, 0x000003FF},
         {0xFFF00000, 0x010FFE00, 0x00F00C03},
         {{0, 0, 255}, {128, 255, 1}, {0, 0, 0}}},
        {"10-10-10, blue on top", 32, {0x000003FF, 0x000FFC00, 0x3FF00000},
         {0x000003FF, 0x3FF00000, 0x3FC20100},
         {{0, 0, 255}, {255, 0, 0}, {255, 32, 64}}},
        {"16-8-8: the narrow channels as the decoder takes them", 32, {0xFFFF0000, 0x0000FF00, 0x000000FF},
         {0xFFFF0000, 0x00FF8040, 0x12345678},
         {{0, 0, 255}, {64, 128, 0}, {120, 86, 18}}},
    };
    const std::vector<std::uint32_t> twin = colours(load(twin24(32, 16, everyLevel), 32, 16));
    for (const MaskCase& c : cases) {
        for (int height : {2, -2}) {
            SCOPED_TRACE(testing::Message() << c.layout << ", height " << height);
            EXPECT_EQ(colours(load(maskPicture(c, height), int(c.pixels.size()), 2)), maskColours(c));
        }
        for (int height : {16, -16}) {
            SCOPED_TRACE(testing::Message() << c.layout << " beside 24 bits, height " << height);
            const auto pixel = [&](int x, int y) { return test::packed(everyLevel(x, y), c.masks); };
            const PicturePtr picture = load(test::bitFieldsBmp(32, height, 32, c.masks, pixel), 32, 16);
            ASSERT_TRUE(picture);
            EXPECT_LE(test::largestChannelDifference(colours(picture), twin), 1);
        }
    }

    // The sample set's 11-11-10 picture beside its 24-bit twin.
    const std::string dir = test::corpusDir("bmp");
    if (dir.empty()) return;
    const PicturePtr wide = qt::LoadPicture(dir + "/q/rgb32-111110.bmp", 127, 64);
    const PicturePtr rows = qt::LoadPicture(dir + "/g/rgb24.bmp", 127, 64);
    ASSERT_TRUE(wide);
    ASSERT_TRUE(rows);
    EXPECT_LE(test::largestChannelDifference(colours(wide), colours(rows)), 1);
}

namespace {

// 64-bit FNV-1a of a picture's colours.
std::uint64_t colourHash(const std::vector<std::uint32_t>& shown) {
    std::uint64_t h = test::kFnvStart;
    for (std::uint32_t c : shown) {
        const std::uint8_t rgb[] = {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)};
        h = test::fnv1a(rgb, 3, h);
    }
    return h;
}

}  // namespace

// Colour masks of 8 bits or fewer are decoded by shifting: each channel's
// value v of n bits shows v << (8 - n), whatever its place, and plain 16-bit
// rows are 5-5-5.
TEST(PictureLoader, ColourMasksOfEightBitsOrFewerKeepTheirDecoding) {
    const MaskCase cases[] = {
        {"5-6-5", 16, {0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x8410, 0x0801},
         {{248, 252, 248}, {128, 128, 128}, {8, 0, 8}}},
        {"5-5-5", 16, {0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x8000, 0x03E1},
         {{248, 248, 248}, {0, 0, 0}, {8, 248, 0}}},
        {"5-5-5 without masks", 16, {0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x8000, 0x03E1},
         {{248, 248, 248}, {0, 0, 0}, {8, 248, 0}}, true},
        {"4-4-4", 16, {0x0F00, 0x00F0, 0x000F}, {0x0FFF, 0xF000, 0x0812},
         {{240, 240, 240}, {0, 0, 0}, {32, 16, 128}}},
        {"2-3-1", 16, {0x0030, 0x000E, 0x0001}, {0x003F, 0xFFC0, 0x0014},
         {{128, 224, 192}, {0, 0, 0}, {0, 64, 64}}},
        {"8-8-8", 32, {0x00FF0000, 0x0000FF00, 0x000000FF}, {0xFF123456, 0x00FFFFFF},
         {{86, 52, 18}, {255, 255, 255}}},
        {"8-8-8 high", 32, {0xFF000000, 0x00FF0000, 0x0000FF00}, {0x123456FF, 0x000000FF},
         {{86, 52, 18}, {0, 0, 0}}},
        {"8-8-8, blue on top", 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, {0x00123456, 0xFF000000},
         {{18, 52, 86}, {0, 0, 0}}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.layout);
        const PicturePtr picture = load(maskPicture(c, 2), int(c.pixels.size()), 2);
        ASSERT_TRUE(picture);
        EXPECT_EQ(colours(picture), maskColours(c));
    }

    // The sample set's pictures with such masks (or none), as they decode:
    // 0 for a picture refused.
    const std::string dir = test::corpusDir("bmp");
    if (dir.empty()) return;
    const std::pair<const char*, std::uint64_t> samples[] = {
        {"g/rgb16-565.bmp", 0xacd44fb1ea506279},    {"g/rgb16-565pal.bmp", 0xacd44fb1ea506279},
        {"g/rgb16.bmp", 0xe457a13dfe882ad5},        {"g/rgb32.bmp", 0x2b2eb409fb10057},
        {"g/rgb32bf.bmp", 0x2b2eb409fb10057},       {"q/rgb16-231.bmp", 0x14ff3eca8bf711c5},
        {"q/rgb32bf-xbgr.bmp", 0x2b2eb409fb10057},  {"q/rgba16-4444.bmp", 0xc66d06eb6d0d41e5},
        {"q/rgba32.bmp", 0x4bf0ad0c462b05a9},       {"q/rgb32h52.bmp", 0},
        {"q/rgba32abf.bmp", 0},                     {"q/rgba32h56.bmp", 0},
    };
    for (const auto& [name, hash] : samples) {
        const PicturePtr picture = qt::LoadPicture(dir + "/" + name, 127, 64);
        const std::uint64_t found = picture ? colourHash(colours(picture)) : 0;
        EXPECT_EQ(found, hash) << name << " 0x" << std::hex << found;
    }
}
