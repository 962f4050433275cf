#include "platform/qt/PictureLoader.h"

#include "platform/core/Surface.h"
#include "support/OutsidePictures.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <bit>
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

// A channel's value in a pixel, taken to 8 bits from its top bits.
std::uint32_t topBits(std::uint32_t pixel, std::uint32_t mask) {
    const int shift = std::countr_zero(mask), width = std::bit_width(mask >> shift);
    const std::uint32_t v = (pixel & mask) >> shift;
    return width > 8 ? v >> (width - 8) : v << (8 - width);
}

// The colours of a 32 x 16 picture of such pixels, top row first.
std::vector<std::uint32_t> byTopBits(const std::function<std::uint32_t(int, int)>& pixel,
                                     const std::vector<std::uint32_t>& masks) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            out.push_back(topBits(pixel(x, y), masks[0]) << 16 | topBits(pixel(x, y), masks[1]) << 8 |
                          topBits(pixel(x, y), masks[2]));
    return out;
}

}  // namespace

// 32-bit colour masks wider than 8 bits: each channel shows its top 8 bits,
// within one level of the same picture stored at 24 bits, stored either way
// up.
TEST(PictureLoader, ColourMasksWiderThanEightBitsShowTheirTopBits) {
    const std::vector<std::vector<std::uint32_t>> maskSets = {
        {0xFFE00000, 0x001FFC00, 0x000003FF},  // 11-11-10
        {0x3FF00000, 0x000FFC00, 0x000003FF},  // 10-10-10
        {0xFFF00000, 0x000FFC00, 0x000003FF},  // 12-10-10
        {0x000003FF, 0x000FFC00, 0x3FF00000},  // 10-10-10, blue on top
        {0xFFFF0000, 0x0000FF00, 0x000000FF},  // 16-8-8: the narrow channels as the decoder takes them
    };
    const std::vector<std::uint32_t> twin = colours(load(twin24(32, 16, everyLevel), 32, 16));
    for (const auto& masks : maskSets) {
        for (int height : {16, -16}) {
            SCOPED_TRACE(testing::Message() << std::hex << masks[0] << " " << masks[1] << " " << masks[2]
                                            << std::dec << " height " << height);
            const auto pixel = [&](int x, int y) { return test::packed(everyLevel(x, y), masks); };
            const PicturePtr picture = load(test::bitFieldsBmp(32, height, 32, masks, pixel), 32, 16);
            ASSERT_TRUE(picture);
            const std::vector<std::uint32_t> shown = colours(picture);
            EXPECT_EQ(shown, byTopBits(pixel, masks));
            EXPECT_LE(test::largestChannelDifference(shown, twin), 1);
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
    struct Case {
        const char* what;
        int bits;
        std::vector<std::uint32_t> masks;
        bool plain;  // stored without masks (compression 0)
    };
    const Case cases[] = {
        {"5-6-5", 16, {0xF800, 0x07E0, 0x001F}, false},
        {"5-5-5", 16, {0x7C00, 0x03E0, 0x001F}, false},
        {"5-5-5 without masks", 16, {0x7C00, 0x03E0, 0x001F}, true},
        {"4-4-4", 16, {0x0F00, 0x00F0, 0x000F}, false},
        {"2-3-1", 16, {0x0030, 0x000E, 0x0001}, false},
        {"8-8-8", 32, {0x00FF0000, 0x0000FF00, 0x000000FF}, false},
        {"8-8-8 high", 32, {0xFF000000, 0x00FF0000, 0x0000FF00}, false},
        {"8-8-8, blue on top", 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every channel takes each of its values.
        const auto pixel = [&](int x, int y) {
            const int k = x + 32 * y;
            return test::packed(std::uint32_t(k & 255) << 16 | std::uint32_t(255 - (k & 255)) << 8 |
                                    std::uint32_t((k * 7) & 255),
                                c.masks);
        };
        Bytes file = test::bitFieldsBmp(32, 16, c.bits, c.masks, pixel);
        if (c.plain) {
            file[30] = 0;
            file.erase(file.begin() + 54, file.begin() + 66);
            file[10] = 54;
            encodeI32(file.data() + 2, std::int32_t(file.size()));
        }
        const PicturePtr picture = load(file, 32, 16);
        ASSERT_TRUE(picture);
        EXPECT_EQ(colours(picture), byTopBits(pixel, c.masks));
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
