#include "platform/core/Bmp.h"
#include "support/BmpFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorlet;

namespace {

// A file header and a 40-byte info header whose every field differs from
// the others, and the fields they hold.
const Bytes kHeaders = {
    'B', 'M', 0x45, 0x23, 0x01, 0x00,  // file size 0x12345
    0x02, 0x01, 0x04, 0x03,            // reserved 0x0102, 0x0304
    0x42, 0x00, 0x00, 0x00,            // pixels at 66
    0x28, 0x00, 0x00, 0x00,            // info header of 40 bytes
    0x7F, 0x00, 0x00, 0x00,            // width 127
    0xC0, 0xFF, 0xFF, 0xFF,            // height -64
    0x01, 0x00, 0x10, 0x00,            // 1 plane, 16 bits
    0x03, 0x00, 0x00, 0x00,            // colour masks
    0x00, 0x40, 0x00, 0x00,            // image of 0x4000 bytes
    0x13, 0x0B, 0x00, 0x00,            // 2835 and 2836 pixels a metre
    0x14, 0x0B, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00,            // 256 colours used
    0x05, 0x00, 0x00, 0x00,            // 5 of them important
};

void expectFields(const BmpHeaders& h, std::uint32_t coloursImportant) {
    EXPECT_EQ(std::string(h.file.type, 2), "BM");
    EXPECT_EQ(h.file.fileSize, 0x12345);
    EXPECT_EQ(h.file.reserved1, 0x0102);
    EXPECT_EQ(h.file.reserved2, 0x0304);
    EXPECT_EQ(h.file.pixelOffset, 66);
    EXPECT_EQ(h.info.size, 40u);
    EXPECT_EQ(h.info.width, 127);
    EXPECT_EQ(h.info.height, -64);
    EXPECT_EQ(h.info.planes, 1);
    EXPECT_EQ(h.info.bitCount, 16);
    EXPECT_EQ(h.info.compression, kBmpBitFields);
    EXPECT_EQ(h.info.imageSize, 0x4000);
    EXPECT_EQ(h.info.xPixelsPerMetre, 2835u);
    EXPECT_EQ(h.info.yPixelsPerMetre, 2836u);
    EXPECT_EQ(h.info.coloursUsed, 256u);
    EXPECT_EQ(h.info.coloursImportant, coloursImportant);
}

// Headers with a 12-byte core info header, whose sizes take 16 bits.
const Bytes kCoreHeaders = {
    'B', 'M', 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x00, 0x00,
    0x0C, 0x00, 0x00, 0x00,  // info header of 12 bytes
    0x7F, 0x00, 0x01, 0x80,  // width 127, height 32769: 16 bits, no sign
    0x01, 0x00, 0x18, 0x00,  // 1 plane, 24 bits
};

}  // namespace

TEST(BmpHeaders, FieldsAreReadAndWrittenByName) {
    BmpHeaders h;
    ASSERT_TRUE(readBmpHeaders(kHeaders.data(), kHeaders.size(), h));
    expectFields(h, 5);
    Bytes written(kBmpHeadersSize, 0xEE);
    writeBmpHeaders(h, written.data());
    EXPECT_EQ(written, kHeaders);

    ASSERT_TRUE(readBmpHeaders(kCoreHeaders.data(), kCoreHeaders.size(), h));
    EXPECT_EQ(h.file.pixelOffset, 26);
    EXPECT_EQ(h.info.size, 12u);
    EXPECT_EQ(h.info.width, 127);
    EXPECT_EQ(h.info.height, 32769);
    EXPECT_EQ(h.info.planes, 1);
    EXPECT_EQ(h.info.bitCount, 24);
    EXPECT_EQ(h.info.compression, kBmpRgb);
    EXPECT_EQ(h.info.coloursUsed, 0u);
}

// Headers cut short are unread up to the last field the checks rest on;
// the count of important colours after it may be missing, but then the
// headers are not whole.
TEST(BmpHeaders, CutShortBeforeTheirLastNeededFieldAreUnread) {
    struct Case {
        const Bytes* headers;
        std::size_t kept;
        bool read, whole;
    };
    const Case cases[] = {
        {&kHeaders, 0, false, false},      {&kHeaders, 17, false, false}, {&kHeaders, 18, false, false},
        {&kHeaders, 49, false, false},     {&kHeaders, 50, true, false},  {&kHeaders, 53, true, false},
        {&kHeaders, 54, true, true},       {&kCoreHeaders, 25, false, false},
        {&kCoreHeaders, 26, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.headers->size() << " bytes cut to " << c.kept);
        BmpHeaders h;
        ASSERT_EQ(readBmpHeaders(c.headers->data(), c.kept, h), c.read);
        if (c.read && c.headers == &kHeaders) expectFields(h, c.whole ? 5 : 0);
        EXPECT_EQ(readWholeBmpHeaders(c.headers->data(), c.kept, h), c.whole);
    }
}

// A row is its pixels' bits rounded up to whole 32-bit words: a width whose
// bits fill whole words gets no padding.
TEST(BmpRowBytes, RoundsBitsUpToWhole32BitWords) {
    const struct { std::int64_t width, bitsPerPixel, rowBytes; } cases[] = {
        {1, 32, 4},  {1, 8, 4},   {5, 8, 8},   {1, 24, 4}, {3, 24, 12}, {5, 24, 16},  {7, 1, 4},
        {33, 1, 8},  {3, 4, 4},   {9, 4, 8},   {3, 16, 8}, {2, 16, 4},  {256, 8, 256},
        // bits that fill whole words
        {32, 1, 4},  {64, 1, 8},  {8, 4, 4},   {4, 8, 4},  {4, 24, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bmpRowBytes(c.width, c.bitsPerPixel), c.rowBytes) << c.width << "x" << c.bitsPerPixel;
}

namespace {

// `file`, whose colour masks follow a 40-byte info header, with a 108-byte
// one instead: the masks are its first fields past the 40 bytes, and the
// pixels move behind it.
Bytes withLongerInfoHeader(Bytes file) {
    constexpr std::uint32_t kLonger = 108;
    BmpHeaders h;
    EXPECT_TRUE(readBmpHeaders(file.data(), file.size(), h));
    const std::size_t pixels = kBmpFileHeaderSize + kLonger;
    const std::size_t masksEnd = std::size_t(h.file.pixelOffset);
    file.insert(file.begin() + std::ptrdiff_t(masksEnd), pixels - masksEnd, 0);
    h.file.fileSize = std::int32_t(file.size());
    h.file.pixelOffset = std::int32_t(pixels);
    h.info.size = kLonger;
    writeBmpHeaders(h, file.data());
    return file;
}

}  // namespace

// What the decoder reads right is left to it, and what would make it show
// pixels or colours the file does not hold is refused. A run-length file,
// and one whose colour masks are wider than 8 bits, becomes the file a writer
// of plain rows makes of the same picture.
TEST(CheckBmp, RefusesWhatTheFileDoesNotHoldAndExpandsWhatTheDecoderGetsWrong) {
    const Bytes rgb24 = test::bmpFile(2, 1, 24, 0, {}, {0, 0, 255, 255, 0, 0, 0, 0});
    const std::vector<std::uint32_t> two = {0x000000, 0xFFFFFF};
    const Bytes oneBitRows = {0x50, 0, 0, 0, 0xA0, 0, 0, 0};
    const std::vector<std::uint32_t> wideMasks = {0xFFE00000, 0x001FFC00, 0x000003FF};  // 11-11-10
    const std::uint32_t widePixels[] = {0xFFE00000, 0x001FFC00, 0x000003FF, 0x80100201};
    const auto widePixel = [&](int x, int y) { return widePixels[2 * y + x]; };
    const Bytes wideRows = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 128, 128, 128, 0};
    const std::uint32_t pixels16[] = {0xFFC0, 0x0038, 0x8049};
    struct Case {
        const char* what;
        Bytes file;
        int width, height;
        BmpCheck check;
        Bytes plain = {};  // what an expanded file becomes
    };
    const Case cases[] = {
        {"24-bit rows", rgb24, 2, 1, BmpCheck::AsItIs},
        {"8-8-8 colour masks",
         test::bitFieldsBmp(1, 1, 32, {0xFF0000, 0xFF00, 0xFF}, [](int, int) { return 0x123456u; }), 1, 1,
         BmpCheck::AsItIs},
        {"info header cut short", Bytes(rgb24.begin(), rgb24.begin() + 40), 2, 1, BmpCheck::AsItIs},
        {"no bits a pixel", test::bmpFile(2, 1, 0, 0, {}, {0, 0, 0, 0}), 2, 1, BmpCheck::AsItIs},
        {"another size than asked", rgb24, 2, 2, BmpCheck::Refused},
        {"rows cut short", Bytes(rgb24.begin(), rgb24.end() - 1), 2, 1, BmpCheck::Refused},
        {"colour table reaching past the pixels' start", test::bmpFile(4, 2, 1, 0, two, oneBitRows, 3), 4, 2,
         BmpCheck::Refused},
        {"broken run-length stream", test::rle8({4, 1, 0, 0}), 4, 2, BmpCheck::Refused},
        {"run-length stream of 8 bits on a 4-bit picture",
         test::bmpFile(4, 2, 4, 1, test::kRleColours, test::kWholeRle8), 4, 2, BmpCheck::Refused},
        {"JPEG inside", test::bmpFile(2, 1, 24, 4, {}, {0xFF, 0xD8, 0xFF, 0xD9}), 2, 1, BmpCheck::Refused},
        {"RLE8", test::rle8(test::kWholeRle8), 4, 2, BmpCheck::Expanded,
         test::bmpFile(4, 2, 8, 0, test::kRleColours, {1, 1, 1, 1, 3, 4, 5, 2})},
        {"RLE4", test::rle4(test::kWholeRle4), 4, 2, BmpCheck::Expanded,
         test::bmpFile(4, 2, 4, 0, test::kRleColours, {0x34, 0x52, 0, 0, 0x12, 0x12, 0, 0})},
        {"11-11-10 bottom row first", test::bitFieldsBmp(2, 2, 32, wideMasks, widePixel), 2, 2,
         BmpCheck::Expanded,
         test::bmpFile(2, 2, 32, 0, {}, {255, 0, 0, 0, 128, 128, 128, 0, 0, 0, 255, 0, 0, 255, 0, 0})},
        {"11-11-10 top row first", test::bitFieldsBmp(2, -2, 32, wideMasks, widePixel), 2, 2,
         BmpCheck::Expanded, test::bmpFile(2, -2, 32, 0, {}, wideRows)},
        {"11-11-10 behind a 108-byte info header",
         withLongerInfoHeader(test::bitFieldsBmp(2, -2, 32, wideMasks, widePixel)), 2, 2, BmpCheck::Expanded,
         test::bmpFile(2, -2, 32, 0, {}, wideRows)},
        {"16 bits: 10 bits of red beside 3-3",
         test::bitFieldsBmp(3, 1, 16, {0xFFC0, 0x0038, 0x0007}, [&](int x, int) { return pixels16[x]; }), 3, 1,
         BmpCheck::Expanded, test::bmpFile(3, 1, 32, 0, {}, {0, 0, 255, 0, 0, 224, 0, 0, 32, 32, 128, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes plain;
        EXPECT_EQ(checkBmp(c.file.data(), c.file.size(), c.width, c.height, plain), c.check);
        EXPECT_EQ(plain, c.plain);
    }
}

// Streams of 5 x 2 pictures (a few 4 x 2), as writers make them and as they
// may legally be made: every pixel a stream writes lands where it says,
// whatever it skips is index 0, and only a stream whose data stops short of
// both its end of bitmap and its last pixel is broken. Rows are listed in
// stream order.
TEST(BmpRunLength, ExpandsEveryLegalStreamAndRefusesOnlyABrokenOne) {
    struct Case {
        const char* what;
        bool fourBit;
        Bytes stream;
        Bytes indices;  // empty: broken
        int width = 5;
    };
    const Case cases[] = {
        {"RLE8 runs and an absolute run", false, {5, 7, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 0, 1},
         {7, 7, 7, 7, 7, 1, 2, 3, 4, 5}},
        {"RLE8 encoded run padding the row past its end, as ImageMagick writes",
         false, {3, 1, 4, 2, 0, 0, 5, 3, 0, 0, 0, 1}, {1, 1, 1, 2, 2, 3, 3, 3, 3, 3}},
        {"RLE8 absolute run past the row's end: its rest is skipped, not read as codes",
         false, {0, 7, 1, 2, 3, 4, 5, 0, 1, 0, 0, 0, 5, 6, 0, 1}, {1, 2, 3, 4, 5, 6, 6, 6, 6, 6}},
        {"RLE8 delta", false, {1, 1, 0, 2, 2, 1, 2, 2, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
        {"RLE8 early end of line", false, {2, 1, 0, 0, 5, 2, 0, 1}, {1, 1, 0, 0, 0, 2, 2, 2, 2, 2}},
        {"RLE8 early end of bitmap", false, {5, 1, 0, 0, 2, 2, 0, 1}, {1, 1, 1, 1, 1, 2, 2, 0, 0, 0}},
        {"RLE8 delta past the last row", false, {5, 1, 0, 2, 0, 9, 4, 4}, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"RLE8 odd absolute run of 3, padded", false, {0, 3, 1, 2, 3, 0, 2, 4, 0, 0, 5, 5, 0, 1},
         {1, 2, 3, 4, 4, 5, 5, 5, 5, 5}},
        {"RLE8 whole without an end of bitmap", false, {5, 1, 0, 0, 5, 2}, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
        {"RLE8 data ending after a row", false, {5, 1, 0, 0}, {}},
        {"RLE8 data ending inside a row", false, {5, 1, 0, 0, 3, 2}, {}},
        {"RLE8 data ending inside an absolute run", false, {5, 1, 0, 0, 0, 5, 1, 2}, {}},
        {"RLE8 data ending inside a delta", false, {5, 1, 0, 2, 1}, {}},
        {"RLE8 no data", false, {}, {}},
        {"RLE8 one lone byte", false, {5}, {}},
        {"RLE4 runs take turns between their two indices", true, {5, 0x12, 0, 0, 4, 0x30, 1, 0x44, 0, 1}, {1, 2, 1, 2, 1, 3, 0, 3, 0, 4}},
        {"RLE4 odd absolute run of 3, not padded", true, {0, 3, 0x12, 0x30, 2, 0x44, 0, 0, 0, 1},
         {1, 2, 3, 4, 4, 0, 0, 0, 0, 0}},
        {"RLE4 odd absolute run of 5, padded", true, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 5, 0x66, 0, 1},
         {1, 2, 3, 4, 5, 6, 6, 6, 6, 6}},
        {"RLE4 run past the row's end", true, {7, 0x12, 0, 0, 5, 0x33}, {1, 2, 1, 2, 1, 3, 3, 3, 3, 3}},
        {"RLE4 absolute run past the row's end", true, {0, 7, 0x12, 0x34, 0x56, 0x70, 0, 0, 5, 0x88},
         {1, 2, 3, 4, 5, 8, 8, 8, 8, 8}},
        {"RLE4 data ending inside a row", true, {5, 0x12, 0, 0, 2, 0x33}, {}},
        // The rest of an absolute run past its row's end is skipped, so bytes
        // there that would read as codes (a run past the row, an end of
        // bitmap) change nothing.
        {"RLE8 absolute run past the row's end, its rest codes that would end the bitmap", false,
         {0, 8, 1, 2, 3, 4, 5, 9, 0, 1, 0, 0, 5, 6, 0, 1}, {1, 2, 3, 4, 5, 6, 6, 6, 6, 6}},
        {"RLE4 absolute run past the row's end, its rest codes that would end the bitmap", true,
         {0, 9, 0x12, 0x34, 0x50, 0x01, 0, 0, 0, 0, 5, 0x66, 0, 1}, {1, 2, 3, 4, 5, 6, 6, 6, 6, 6}},
        // Data that ends inside an absolute run but after the last pixel of
        // the picture leaves no pixel without data.
        {"RLE8 absolute run whose data ends past the last pixel", false,
         {4, 1, 0, 0, 0, 6, 2, 2, 2, 2, 9}, {1, 1, 1, 1, 2, 2, 2, 2}, 4},
        {"RLE4 absolute run whose data ends past the last pixel", true,
         {4, 0x11, 0, 0, 0, 7, 0x22, 0x22}, {1, 1, 1, 1, 2, 2, 2, 2}, 4},
        {"RLE8 absolute run whose data ends before the last pixel", false,
         {4, 1, 0, 0, 0, 6, 2, 2, 2}, {}, 4},
        {"RLE4 absolute run whose data ends before the last pixel", true,
         {4, 0x11, 0, 0, 0, 7, 0x22}, {}, 4},
        {"RLE8 absolute run whose data ends past its row's end, a row still to come", false,
         {0, 7, 1, 2, 3, 4, 5}, {}},
    };
    for (const Case& c : cases) {
        Bytes indices;
        const bool expanded = expandRunLength(c.stream.data(), c.stream.size(), c.width, 2, c.fourBit, indices);
        EXPECT_EQ(expanded, !c.indices.empty()) << c.what;
        if (expanded) {
            EXPECT_EQ(indices, c.indices) << c.what;
        }
    }
}

TEST(BmpColourMasks, OnlyAMaskSpanningMoreThanEightBitsIsWide) {
    struct Case {
        ColourMasks masks;
        bool wide;
    };
    const Case cases[] = {
        {{0xFFE00000, 0x001FFC00, 0x000003FF}, true},   // 11-11-10
        {{0x3FF00000, 0x000FFC00, 0x000003FF}, true},   // 10-10-10
        {{0xFFF00000, 0x000FFC00, 0x000003FF}, true},   // 12-10-10
        {{0x00FF0000, 0x0000FF00, 0x000001FF}, true},   // one 9-bit channel
        {{0x00010100, 0x0000FF00, 0x000000FF}, true},   // red spans 9 bits with a gap
        {{0x00FF0000, 0x0000FF00, 0x000000FF}, false},  // 8-8-8
        {{0xFF000000, 0x00FF0000, 0x0000FF00}, false},
        {{0xF800, 0x07E0, 0x001F}, false},               // 5-6-5
        {{0x7C00, 0x03E0, 0x001F}, false},               // 5-5-5
        {{0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourMasksWiderThan8Bits(c.masks), c.wide)
            << std::hex << c.masks[0] << " " << c.masks[1] << " " << c.masks[2];
}

// Each channel keeps its top 8 bits when wider and is shifted up when
// narrower; rows keep their order and lose their padding.
TEST(BmpColourMasks, ExpandsRowsIntoBlueGreenRedZero) {
    struct Case {
        const char* what;
        int bitCount, width;
        ColourMasks masks;
        std::vector<std::uint32_t> pixels;  // two rows
        Bytes expanded;
    };
    const Case cases[] = {
        {"11-11-10", 32, 2, {0xFFE00000, 0x001FFC00, 0x000003FF},
         {0xFFE00000, 0x001FFC00, 0x000003FF, 0x80100201},
         {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 128, 128, 128, 0}},
        {"12-10-10 and the lowest bits dropped", 32, 1, {0xFFF00000, 0x000FFC00, 0x000003FF},
         {0x0FF00C03, 0x010013FC},
         {0, 0, 15, 0, 255, 1, 1, 0}},
        {"16 bits: 10 bits of red beside 3-3", 16, 3, {0xFFC0, 0x0038, 0x0007},
         {0xFFC0, 0x0038, 0x0007, 0x8049, 0x0000, 0x4012},
         {0, 0, 255, 0, 0, 224, 0, 0, 224, 0, 0, 0, 32, 32, 128, 0, 0, 0, 0, 0, 64, 64, 64, 0}},
        {"no mask", 32, 1, {0x3FF00000, 0, 0x000003FF}, {0xFFFFFFFF, 0}, {255, 0, 255, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t stride = (std::size_t(c.width) * std::size_t(c.bitCount) / 8 + 3) / 4 * 4;
        Bytes rows(stride * 2, 0xEE);  // padding that must not show
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            std::uint8_t* at = rows.data() + (i / std::size_t(c.width)) * stride +
                               (i % std::size_t(c.width)) * std::size_t(c.bitCount / 8);
            for (int k = 0; k < c.bitCount / 8; ++k) at[k] = std::uint8_t(c.pixels[i] >> (8 * k));
        }
        Bytes out(std::size_t(c.width) * 2 * 4, 0xEE);
        expandColourMasks(rows.data(), c.width, 2, c.bitCount, c.masks, out.data());
        EXPECT_EQ(out, c.expanded);
    }
}
