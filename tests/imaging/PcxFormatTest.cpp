/*
 * These tests cover the PCX codec step by step: reading a header and judging it, expanding
 * run-length data, and decoding whole pictures of each supported depth and plane layout into a
 * DecodedPicture. They also check the 24-bit writer's exact bytes and round trips from writer to
 * reader. Test headers come from a PcxHeaderFields set of defaults, serialized through
 * writePcxHeader, so each case changes only the fields it is about. topRow hides whether the
 * decoded bitmap is stored bottom-up. The corpus test runs only when sample files are available.
 */
#include "imaging/formats/PcxFormat.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorlet;

namespace {

// Defaults describe a valid 1 x 1, 8-bit, single-plane, stored picture with 2 bytes per line. The
// fields are plain ints so that negative or oversized values can be set and then narrowed when
// serialized.
struct PcxHeaderFields {
    int bpp = 8, planes = 1;
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int bpl = 2;
    int encoding = 0;
    int version = 5;
    int manufacturer = 10;
};

// Each field is narrowed to the header's own width, so a value past the int16 range wraps instead
// of being refused. At most 48 colour-map bytes are copied. IsExactly128BytesAndReadsBack checks
// that the result is 128 bytes long.
Bytes pcxHeaderBytes(const PcxHeaderFields& s, const Bytes& colorMap = {}) {
    PCXHeader h;
    h.Manufacturer = static_cast<std::uint8_t>(s.manufacturer);
    h.Version = static_cast<std::uint8_t>(s.version);
    h.Encoding = static_cast<std::uint8_t>(s.encoding);
    h.BitsPerPixel = static_cast<std::uint8_t>(s.bpp);
    h.Xmin = static_cast<std::int16_t>(s.xmin);
    h.Ymin = static_cast<std::int16_t>(s.ymin);
    h.Xmax = static_cast<std::int16_t>(s.xmax);
    h.Ymax = static_cast<std::int16_t>(s.ymax);
    h.NPlanes = static_cast<std::uint8_t>(s.planes);
    h.BytesPerLine = static_cast<std::int16_t>(s.bpl);
    for (std::size_t i = 0; i < colorMap.size() && i < 48; ++i) h.ColorMap[i] = colorMap[i];
    ByteWriter w;
    writePcxHeader(h, w);
    return w.bytes();
}

// The data follows the 128-byte header directly, with no gap.
Bytes pcxFile(const PcxHeaderFields& s, const Bytes& data, const Bytes& colorMap = {}) {
    Bytes f = pcxHeaderBytes(s, colorMap);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// Converts a size into inclusive edges from 0: w = 5 gives Xmax 4, and the reader counts Xmax −
// Xmin + 1 = 5 pixels.
PcxHeaderFields sized(int bpp, int planes, int w, int h, int bpl, int encoding = 0) {
    PcxHeaderFields s;
    s.bpp = bpp;
    s.planes = planes;
    s.xmax = w - 1;
    s.ymax = h - 1;
    s.bpl = bpl;
    s.encoding = encoding;
    return s;
}

// A failed decode is recorded but the picture is still returned, so the test carries on and
// reports its later checks as well.
DecodedPicture decodeOk(const Bytes& file) {
    DecodedPicture pic;
    EXPECT_TRUE(decodePcx(file.data(), file.size(), pic));
    return pic;
}

// Row y of a decoded picture counted from the top.
const std::uint8_t* topRow(const DecodedPicture& p, int y) {
    // Bottom-up bitmaps keep the top row last. With height 3, top row 0 is memory row 2.
    int memRow = p.topDown ? y : p.height - 1 - y;
    return &p.bits[p.stride() * memRow];
}

}  // namespace

// Xmin 1 to Xmax 10 is counted inclusively, giving 10 pixels. Offset 65 holds the plane count and
// offset 66 the low byte of BytesPerLine. Any length under 128 is refused, as the 127 case shows.
TEST(PcxHeader, IsExactly128BytesAndReadsBack) {
    PcxHeaderFields s = sized(8, 3, 7, 4, 8);
    s.xmin = 1;
    s.xmax = 10;
    Bytes b = pcxHeaderBytes(s);
    ASSERT_EQ(b.size(), 128u);
    EXPECT_EQ(b[65], 3);
    EXPECT_EQ(b[66], 8);
    PCXHeader h;
    ASSERT_TRUE(readPcxHeader(b.data(), b.size(), h));
    std::int32_t w = 0, hh = 0;
    ASSERT_TRUE(pcxPictureSize(h, w, hh));
    EXPECT_EQ(w, 10);  // Xmin 1 to Xmax 10
    EXPECT_EQ(hh, 4);
    EXPECT_FALSE(readPcxHeader(b.data(), 127, h));
}

// Worked limits from the rows. "Width overflows" spans 32769 pixels and "edges overflow" spans
// 32869. Four 1-bit planes widen 4093 pixels to 4096, so 4096 × 4096 passes where 4096 × 4099 does
// not. An 8-bit width of 5 needs 5 bytes per line, so 4 is too short. A 1-bit width of 17 needs 3
// bytes, so 2 is too short. Three planes × 12000 bytes gives 36000, which is beyond 16 bits.
TEST(PcxHeader, AcceptanceTable) {
    struct Case {
        const char* what;
        PcxHeaderFields fields;
        bool accepted;
    };
    // Copies the fields, applies one change through the generic lambda, and returns the changed
    // copy, leaving good untouched.
    auto with = [](PcxHeaderFields s, auto change) { change(s); return s; };
    const PcxHeaderFields good = sized(8, 1, 5, 3, 6);
    const Case cases[] = {
        {"8-bit", good, true},
        {"version 0", with(good, [](PcxHeaderFields& s) { s.version = 0; }), true},
        {"version 2", with(good, [](PcxHeaderFields& s) { s.version = 2; }), true},
        {"version 3", with(good, [](PcxHeaderFields& s) { s.version = 3; }), true},
        {"version 4", with(good, [](PcxHeaderFields& s) { s.version = 4; }), false},
        {"manufacturer 11", with(good, [](PcxHeaderFields& s) { s.manufacturer = 11; }), false},
        {"encoding 2", with(good, [](PcxHeaderFields& s) { s.encoding = 2; }), false},
        {"width 0", with(good, [](PcxHeaderFields& s) { s.xmax = -1; }), false},
        {"negative height", with(good, [](PcxHeaderFields& s) { s.ymin = 5; s.ymax = 1; }), false},
        {"width overflows 16 bits", with(good, [](PcxHeaderFields& s) { s.xmin = -1; s.xmax = 32767; }), false},
        {"edges overflow 16 bits", with(good, [](PcxHeaderFields& s) { s.xmin = -32768; s.xmax = 100; }), false},
        {"beyond the size cap", with(good, [](PcxHeaderFields& s) { s.xmax = 16384; s.bpl = 16386; }), false},
        {"1 bit, 1 plane", sized(1, 1, 16, 2, 2), true},
        {"1 bit, 4 planes", sized(1, 4, 5, 2, 2), true},
        {"4 planes widened past the size cap", sized(1, 4, 4093, 4099, 512), false},
        {"4 planes just within the size cap", sized(1, 4, 4093, 4096, 512), true},
        {"4 bits, 1 plane", sized(4, 1, 5, 2, 4), true},
        {"8 bits, 3 planes", sized(8, 3, 5, 2, 6), true},
        {"2 bits, 1 plane", sized(2, 1, 4, 2, 2), false},
        {"8 bits, 4 planes", sized(8, 4, 4, 2, 4), false},
        {"4 bits, 4 planes", sized(4, 4, 4, 2, 2), false},
        {"line shorter than the width", sized(8, 1, 5, 2, 4), false},
        {"1-bit line too short", sized(1, 1, 17, 2, 2), false},
        {"negative line length", sized(8, 1, 5, 2, -6), false},
        {"scan line beyond 16 bits", sized(8, 3, 5, 2, 12000), false},
    };
    for (const Case& c : cases) {
        Bytes b = pcxHeaderBytes(c.fields);
        PCXHeader h;
        // Every row serializes to a full 128 bytes, so reading must succeed; acceptance is judged
        // separately by pcxHeaderAccepted.
        ASSERT_TRUE(readPcxHeader(b.data(), b.size(), h));
        EXPECT_EQ(pcxHeaderAccepted(h), c.accepted) << c.what;
        // Each refused header must also make decodePcx fail, even with 4096 bytes of data behind
        // it. This shows the decoder applies the same checks before using the header.
        if (!c.accepted) {
            DecodedPicture pic;
            Bytes f = pcxFile(c.fields, Bytes(4096, 0));
            EXPECT_FALSE(decodePcx(f.data(), f.size(), pic)) << c.what;
        }
    }
}

TEST(PcxRle, CountBytesRunsAndEarlyStop) {
    // &HC0 consumes its data byte and emits nothing; &HC3 repeats 3 times;
    // a byte below &HC0 is itself.
    const Bytes in = {0xC0, 0x55, 0xC3, 0x07, 0x12, 0xC1, 0xC5};
    // The third argument caps the output size. Traced: C0 55 gives nothing, C3 07 gives 7 7 7, 12
    // gives itself, and C1 C5 gives one C5.
    Bytes out = decodePcxRle(in.data(), in.size(), 100);
    EXPECT_EQ(out, (Bytes{7, 7, 7, 0x12, 0xC5}));
    // Decoding stops once the picture is full, even inside a run.
    out = decodePcxRle(in.data(), in.size(), 2);
    EXPECT_EQ(out, (Bytes{7, 7}));
    // A count byte at the very end has nothing to repeat.
    const Bytes cut = {0x01, 0xC4};
    // 0x01 is a literal; 0xC4 is a count with no data byte after it, so it is dropped.
    EXPECT_EQ(decodePcxRle(cut.data(), cut.size(), 10), (Bytes{1}));
}

TEST(PcxRle, ATinyStreamTakesNoMemoryForWhatItCannotHold) {
    // A header may promise up to 32767 x 16384 bytes of scan lines; two
    // input bytes can expand to 63 at most, so nothing near the promised
    // size may be taken before the data shows it is there.
    const Bytes in = {0xC2, 0x09};
    // 32767 × 16384 is about 512 MiB.
    const std::size_t promised = std::size_t(32767) * 16384;
    const Bytes out = decodePcxRle(in.data(), in.size(), promised);
    EXPECT_EQ(out, (Bytes{9, 9}));
    // A capacity under 1 MiB shows the decoder grows its output as data arrives rather than
    // reserving the promised size.
    EXPECT_LT(out.capacity(), std::size_t(1) << 20);
}

// 0xFF is a count of 63 and 0xC0 + 57 a count of 57. Together they give 63 + 57 = 120 = 40 × 3
// bytes, so the first run spills into the second line and the second run fills lines two and
// three.
TEST(PcxDecode, RunCrossesScanLines) {
    // 8-bit, 40 x 3, BytesPerLine 40: one run of 63 and one of 57 fill all
    // three scan lines.
    Bytes f = pcxFile(sized(8, 1, 40, 3, 40, 1), {0xFF, 9, 0xC0 + 57, 9});
    DecodedPicture p = decodeOk(f);
    ASSERT_EQ(p.depth, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(topRow(p, y)[x], 9) << x << "," << y;
}

TEST(PcxDecode, EightBitWithTrailerAndGreyRamp) {
    // 5 x 3, run-length coded, BytesPerLine 6: rows of 8 bytes in the bitmap.
    const Bytes lines = {1, 2, 3, 4, 5, 0, 0xC6, 0xC8, 200, 201, 202, 0};
    Bytes rle;
    for (std::uint8_t b : lines) {
        // Any byte of 0xC0 or more would be read as a count, so it is written as a count of one
        // followed by the byte.
        if (b >= 0xC0 && b != 0xC6) { rle.push_back(0xC1); rle.push_back(b); }
        else if (b == 0xC6) { rle.push_back(0xC1); rle.push_back(0xC6); }
        else rle.push_back(b);
    }
    rle.insert(rle.end(), {0xC6, 0x33});  // third line: six bytes of &H33
    Bytes plain = pcxFile(sized(8, 1, 5, 3, 6, 1), rle);
    // 769 bytes: the marker 12 followed by 256 entries of red 255 − i, green i / 2 and blue 7. So
    // entry 0 has red 255, entry 10 has green 5, and entry 255 has blue 7.
    Bytes trailer(769);
    trailer[0] = 12;
    for (int i = 0; i < 256; ++i) {
        trailer[1 + 3 * i] = static_cast<std::uint8_t>(255 - i);
        trailer[2 + 3 * i] = static_cast<std::uint8_t>(i / 2);
        trailer[3 + 3 * i] = 7;
    }
    Bytes withTrailer = plain;
    withTrailer.insert(withTrailer.end(), trailer.begin(), trailer.end());

    DecodedPicture p = decodeOk(withTrailer);
    ASSERT_EQ(p.depth, 8);
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(p.height, 3);
    EXPECT_FALSE(p.topDown);
    EXPECT_EQ(p.stride(), 8u);
    EXPECT_EQ(Bytes(topRow(p, 0), topRow(p, 0) + 5), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(Bytes(topRow(p, 1), topRow(p, 1) + 5), (Bytes{0xC6, 0xC8, 200, 201, 202}));
    EXPECT_EQ(Bytes(topRow(p, 2), topRow(p, 2) + 5), Bytes(5, 0x33));
    EXPECT_EQ(p.palette[0], 255);
    EXPECT_EQ(p.palette[3 * 10 + 1], 5);
    EXPECT_EQ(p.palette[3 * 255 + 2], 7);

    // Without the marker the same file is drawn in the grey ramp.
    Bytes noMarker = withTrailer;
    // The marker sits 769 bytes from the end; any value other than 12 makes the decoder ignore the
    // trailer.
    noMarker[noMarker.size() - 769] = 11;
    p = decodeOk(noMarker);
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(p.palette[3 * i], i);
        EXPECT_EQ(p.palette[3 * i + 2], i);
    }
    // A file shorter than 769 bytes has no trailer at all.
    ASSERT_LT(plain.size(), 769u);
    p = decodeOk(plain);
    EXPECT_EQ(p.palette[3 * 200 + 1], 200);
}

// The two-byte lines are padded to a stride of 4 and stored bottom-up, so memory holds the bottom
// line FF C0 first. The header's 0x77 colours are replaced by black then white.
TEST(PcxDecode, MonoPictureIsBlackAndWhiteBottomUp) {
    // 10 x 2, BytesPerLine 2: top line 1010 0101 01.., bottom line all set.
    Bytes f = pcxFile(sized(1, 1, 10, 2, 2), {0xA5, 0x40, 0xFF, 0xC0},
                      Bytes(48, 0x77));  // the header's colours are not used
    DecodedPicture p = decodeOk(f);
    ASSERT_EQ(p.depth, 1);
    EXPECT_EQ(p.palette, (Bytes{0, 0, 0, 255, 255, 255}));
    EXPECT_EQ(p.stride(), 4u);
    EXPECT_EQ(p.bits, (Bytes{0xFF, 0xC0, 0, 0, 0xA5, 0x40, 0, 0}));
}

// Two 4-bit pixels per byte, with the palette taken from the 48 header colour bytes, here i × 5.
TEST(PcxDecode, PackedFourBitUsesHeaderColours) {
    Bytes map(48);
    for (int i = 0; i < 48; ++i) map[i] = static_cast<std::uint8_t>(i * 5);
    Bytes f = pcxFile(sized(4, 1, 5, 2, 4), {0x12, 0x34, 0x50, 0x00, 0xFE, 0xDC, 0xB0, 0x00}, map);
    DecodedPicture p = decodeOk(f);
    ASSERT_EQ(p.depth, 4);
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(Bytes(topRow(p, 0), topRow(p, 0) + 3), (Bytes{0x12, 0x34, 0x50}));
    EXPECT_EQ(Bytes(topRow(p, 1), topRow(p, 1) + 3), (Bytes{0xFE, 0xDC, 0xB0}));
    EXPECT_EQ(p.palette, map);
}

// Three 4-bit pixels need 2 bytes but BytesPerLine is 6, so the four 9s end each line. The second
// line must therefore start at byte 6 (0x45), not at byte 2.
TEST(PcxDecode, PackedFourBitFollowsALongLineLength) {
    // A line length beyond the needed bytes is padding: the rows must not
    // drift across the picture.
    Bytes f = pcxFile(sized(4, 1, 3, 2, 6), {0x12, 0x30, 9, 9, 9, 9, 0x45, 0x60, 9, 9, 9, 9});
    DecodedPicture p = decodeOk(f);
    EXPECT_EQ(topRow(p, 0)[0], 0x12);
    EXPECT_EQ(topRow(p, 1)[0], 0x45);
    EXPECT_EQ(topRow(p, 1)[1] & 0xF0, 0x60);
}

// Plane k supplies bit k of each pixel, so pixel 4, set in all four planes, is 15. Pairs pack high
// nibble first: 1 and 2 give 0x12, 4 and 8 give 0x48, and 15 and the widened 0 give 0xF0.
TEST(PcxDecode, FourPlanesMergeIntoNibblesEightWide) {
    // 5 x 1, four 1-bit planes of 2 bytes: pixel values 1, 2, 4, 8, 15.
    const Bytes planes = {
        0x88, 0,  // plane 0 (value bit 0): pixels 0 and 4
        0x48, 0,  // plane 1: pixels 1 and 4
        0x28, 0,  // plane 2: pixels 2 and 4
        0x18, 0,  // plane 3: pixels 3 and 4
    };
    DecodedPicture p = decodeOk(pcxFile(sized(1, 4, 5, 1, 2), planes));
    ASSERT_EQ(p.depth, 4);
    EXPECT_EQ(p.width, 8);  // decoded 8 wide, the picture is 5
    EXPECT_EQ(Bytes(p.bits.begin(), p.bits.begin() + 4), (Bytes{0x12, 0x48, 0xF0, 0x00}));
}

// Three 8-bit planes decode to 32 bits as B, G, R, 0 per pixel. Red 255, 0, 0 therefore becomes 0,
// 0, 255, 0.
TEST(PcxDecode, TwentyFourBitPlanesKeepFullColour) {
    // 3 x 2, BytesPerLine 4; top line red, green, blue; bottom line greys.
    const Bytes data = {
        255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0,     // R, G, B plane lines
        10, 20, 30, 0, 10, 20, 30, 0, 10, 20, 30, 0,
    };
    for (int enc : {0, 1}) {
        Bytes body = data;
        // 12 is the full scan line across all planes (3 × 4), so runs restart at each scan line.
        if (enc == 1) body = encodePcxRle(data.data(), data.size(), 12);
        DecodedPicture p = decodeOk(pcxFile(sized(8, 3, 3, 2, 4, enc), body));
        ASSERT_EQ(p.depth, 32);
        EXPECT_EQ(Bytes(topRow(p, 0), topRow(p, 0) + 12),
                  (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}))
            << enc;
        EXPECT_EQ(Bytes(topRow(p, 1), topRow(p, 1) + 12),
                  (Bytes{10, 10, 10, 0, 20, 20, 20, 0, 30, 30, 30, 0}))
            << enc;
    }
}

TEST(PcxDecode, TruncatedDataFails) {
    // Stored: one byte short of the last scan line.
    Bytes stored = pcxFile(sized(8, 1, 4, 2, 4), Bytes(7, 1));
    DecodedPicture p;
    EXPECT_FALSE(decodePcx(stored.data(), stored.size(), p));
    // Run-length coded: the runs end before the picture is full.
    Bytes rle = pcxFile(sized(8, 1, 4, 2, 4, 1), {0xC5, 1});
    EXPECT_FALSE(decodePcx(rle.data(), rle.size(), p));
    // A header alone, and less than a header.
    Bytes head = pcxHeaderBytes(sized(8, 1, 4, 2, 4));
    EXPECT_FALSE(decodePcx(head.data(), head.size(), p));
    EXPECT_FALSE(decodePcx(head.data(), 100, p));
    EXPECT_FALSE(decodePcx(nullptr, 0, p));
}

// Golden bodies after the 128-byte header. One white pixel has BytesPerLine 2, so each plane line
// is 255 then padding 0, with 255 escaped as C1 255 when compressed. A 200-wide black line spans 3
// × 200 = 600 bytes: nine runs of 63 make 567 and E1 adds 33. Runs cross planes but restart for
// the second line.
TEST(PcxWriter, GoldenBytes) {
    struct Case {
        const char* what;
        std::int32_t w, h;
        Bytes bgr;
        bool compressed;
        Bytes data;
    };
    Bytes blackRuns;
    for (int line = 0; line < 2; ++line) {
        for (int i = 0; i < 9; ++i) blackRuns.insert(blackRuns.end(), {0xFF, 0});
        blackRuns.insert(blackRuns.end(), {0xE1, 0});
    }
    const Case cases[] = {
        {"white stored", 1, 1, {255, 255, 255}, false, {255, 0, 255, 0, 255, 0}},
        {"white compressed", 1, 1, {255, 255, 255}, true,
         {0xC1, 255, 0, 0xC1, 255, 0, 0xC1, 255, 0}},
        {"black 200 x 2 compressed", 200, 2, Bytes(200 * 2 * 3, 0), true, blackRuns},
    };
    for (const Case& c : cases) {
        Bytes out;
        ASSERT_TRUE(buildPcxFile(c.bgr.data(), c.w, c.h, c.compressed, out)) << c.what;
        ASSERT_GE(out.size(), 128u);
        EXPECT_EQ(Bytes(out.begin() + 128, out.end()), c.data) << c.what;
        PCXHeader h;
        ASSERT_TRUE(readPcxHeader(out.data(), out.size(), h));
        EXPECT_EQ(h.Manufacturer, 10);
        EXPECT_EQ(h.Version, 5);
        EXPECT_EQ(h.Encoding, c.compressed ? 1 : 0);
        EXPECT_EQ(h.BitsPerPixel, 8);
        // Edges start at 1, so Xmax = w still counts w pixels inclusively.
        EXPECT_EQ(h.Xmin, 1);
        EXPECT_EQ(h.Ymin, 1);
        EXPECT_EQ(h.Xmax, c.w);
        EXPECT_EQ(h.Ymax, c.h);
        EXPECT_EQ(h.HDpi, 96);
        EXPECT_EQ(h.VDpi, 96);
        EXPECT_EQ(h.NPlanes, 3);
        // Width rounded up to even: 1 gives 2, 5 gives 6, and 200 stays 200.
        EXPECT_EQ(h.BytesPerLine, (c.w + 1) / 2 * 2);
    }
}

// The input is B, G, R per pixel, while the file holds the red plane line first, then green, then
// blue. Each 5-byte line is padded with one 0 to BytesPerLine 6.
TEST(PcxWriter, OddWidthPadsEachPlaneLine) {
    Bytes bgr(5 * 3, 0);
    for (int x = 0; x < 5; ++x) {
        bgr[3 * x] = static_cast<std::uint8_t>(100 + x);  // blue
        bgr[3 * x + 1] = static_cast<std::uint8_t>(50 + x);
        bgr[3 * x + 2] = static_cast<std::uint8_t>(10 + x);
    }
    Bytes out;
    ASSERT_TRUE(buildPcxFile(bgr.data(), 5, 1, false, out));
    EXPECT_EQ(out[66], 6);  // BytesPerLine
    EXPECT_EQ(out[8], 5);   // Xmax
    EXPECT_EQ(Bytes(out.begin() + 128, out.end()),
              (Bytes{10, 11, 12, 13, 14, 0, 50, 51, 52, 53, 54, 0, 100, 101, 102, 103, 104, 0}));
}

TEST(PcxWriter, RunsNeverCrossScanLinesButCrossPlanes) {
    // Two scan lines of 2 x 3 bytes, all 7: one run per scan line.
    const Bytes planes(12, 7);
    // C6 is a run of 6, covering one whole scan line of three 2-byte plane lines.
    EXPECT_EQ(encodePcxRle(planes.data(), planes.size(), 6), (Bytes{0xC6, 7, 0xC6, 7}));
}

TEST(PcxWriter, RefusesSizesTheFormatCannotHold) {
    Bytes out, px(3, 0);
    EXPECT_FALSE(buildPcxFile(px.data(), 0, 1, false, out));
    EXPECT_FALSE(buildPcxFile(px.data(), 1, 0, false, out));
    EXPECT_FALSE(buildPcxFile(px.data(), -3, 1, false, out));
    EXPECT_FALSE(buildPcxFile(px.data(), kPcxMaxWriteWidth + 1, 1, false, out));
    // The header test shows the writer stores Ymax as h; 40000 does not fit that 16-bit field.
    EXPECT_FALSE(buildPcxFile(px.data(), 1, 40000, false, out));
}

TEST(PcxWriter, RoundTripsThroughTheReader) {
    for (std::int32_t w : {1, 2, 5, 8, 33}) {
        for (bool compressed : {false, true}) {
            const std::int32_t h = 3;
            Bytes bgr(std::size_t(3) * w * h);
            for (std::size_t i = 0; i < bgr.size(); ++i)
                bgr[i] = static_cast<std::uint8_t>((i * 37 + (i / 7) * 3) % 256 | (i % 5 == 0 ? 0xC0 : 0));
            Bytes file;
            ASSERT_TRUE(buildPcxFile(bgr.data(), w, h, compressed, file));
            DecodedPicture p = decodeOk(file);
            ASSERT_EQ(p.width, w);
            ASSERT_EQ(p.height, h);
            ASSERT_EQ(p.depth, 32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(topRow(p, y)[4 * x + c], bgr[3 * (w * y + x) + c])
                            << w << " " << compressed << " " << x << "," << y;
        }
    }
}

TEST(PcxCorpus, RealFilesDecodeOrFailCleanly) {
    const std::string dir = test::corpusDir("pcx");
    // An empty directory name means no samples are present, and the test is skipped rather than
    // failed.
    if (dir.empty()) GTEST_SKIP() << "no sample files";
    struct Known {
        const char* name;
        bool accepted;
        std::int32_t w, h;
    };
    const Known known[] = {
        // 88 x 52 at 8 bits with scan lines of 12 bytes: lines too short.
        {"01r_00.pcx", false, 0, 0},
        {"odd_stride.pcx", true, 371, 150},
        {"ossfuzz-4836216264589312.pcx", false, 0, 0},
        {"p_4_planes.pcx", true, 1, 1},
        {"pil184.pcx", true, 447, 144},
    };
    for (const Known& k : known) {
        Bytes f;
        ASSERT_TRUE(readFileBytes(dir + "/" + k.name, f)) << k.name;
        PCXHeader h;
        // The header verdict and the decode verdict must agree with the expected answer and with
        // each other.
        bool accepted = readPcxHeader(f.data(), f.size(), h) && pcxHeaderAccepted(h);
        EXPECT_EQ(accepted, k.accepted) << k.name;
        DecodedPicture p;
        bool decoded = decodePcx(f.data(), f.size(), p);
        EXPECT_EQ(decoded, k.accepted) << k.name;
        if (decoded) {
            std::int32_t w = 0, hh = 0;
            pcxPictureSize(h, w, hh);
            EXPECT_EQ(w, k.w) << k.name;
            EXPECT_EQ(hh, k.h) << k.name;
            EXPECT_EQ(p.height, k.h) << k.name;
            // A decoded bitmap holds exactly stride × height bytes, with no trailing or missing
            // rows.
            EXPECT_EQ(p.bits.size(), p.stride() * p.height) << k.name;
        }
    }
}
