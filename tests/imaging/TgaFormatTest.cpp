/*
 * Tests the TGA reader and writer on files built in memory. tgaFile writes an 18-byte header
 * through writeTgaHeader, then the image ID, the colour map bytes and the pixel bytes, in that
 * order. decodeTga reads them back into a DecodedPicture. Stored 24-bit and 32-bit pixels come
 * back as 32-bit rows. Mapped and grey pictures come back as 8-bit rows with a 768-byte palette in
 * red, green, blue order, and each row is padded to 4 bytes. The writer tests check exact output
 * bytes, the sizes it refuses, and a round trip through the reader; no state is shared between
 * tests.
 */
#include "imaging/formats/TgaFormat.h"

#include <gtest/gtest.h>

using namespace vorlet;

namespace {

// The defaults describe a 1 x 1 stored (type 2) 24-bit picture with no ID and no map, so each test
// sets only the fields it exercises.
struct TgaFileFields {
    int type = 2, depth = 24;
    int width = 1, height = 1;
    int descriptor = 0;
    Bytes id;
    Bytes map;
    int mapOrigin = 0, mapLength = 0, mapEntrySize = 0;
    int xOrigin = 0, yOrigin = 0;
};

Bytes tgaFile(const TgaFileFields& s, const Bytes& pixels) {
    TGAHeader h;
    h.IDLength = static_cast<std::uint8_t>(s.id.size());
    // The map is declared present only when mapLength is nonzero, but s.map is written whatever
    // mapLength says, so callers keep the two consistent or deliberately short.
    h.ColorMapType = s.mapLength ? 1 : 0;
    h.ImageType = static_cast<std::uint8_t>(s.type);
    h.ColorMapOrigin = static_cast<std::uint16_t>(s.mapOrigin);
    h.ColorMapLength = static_cast<std::uint16_t>(s.mapLength);
    h.ColorMapEntrySize = static_cast<std::uint8_t>(s.mapEntrySize);
    h.XOrigin = static_cast<std::uint16_t>(s.xOrigin);
    h.YOrigin = static_cast<std::uint16_t>(s.yOrigin);
    // 40000 fits the unsigned 16-bit field unchanged; a value above 65535 would wrap here.
    h.Width = static_cast<std::uint16_t>(s.width);
    h.Height = static_cast<std::uint16_t>(s.height);
    h.PixelDepth = static_cast<std::uint8_t>(s.depth);
    h.ImageDescriptor = static_cast<std::uint8_t>(s.descriptor);
    ByteWriter w;
    // With no ID, map or pixels the file is just this header, 18 bytes, as ReadsSizesUnsigned
    // checks.
    writeTgaHeader(h, w);
    w.raw(s.id.data(), s.id.size());
    w.raw(s.map.data(), s.map.size());
    w.raw(pixels.data(), pixels.size());
    return w.bytes();
}

// A decode failure is recorded but the picture is still returned, so the caller's later checks run
// on whatever it holds.
DecodedPicture decodeOk(const Bytes& file) {
    DecodedPicture pic;
    EXPECT_TRUE(decodeTga(file.data(), file.size(), pic));
    return pic;
}

bool decodes(const Bytes& file) {
    DecodedPicture pic;
    return decodeTga(file.data(), file.size(), pic);
}

// Six distinct 24-bit pixels A..F, blue first.
const Bytes kSix = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

// The same pixels as the 32-bit bitmap rows they become.
Bytes asBitmap(const Bytes& bgr) {
    Bytes out;
    // Each blue, green, red triple gains a zero fourth byte, and a trailing partial triple is
    // dropped; kSix's 18 bytes become 24.
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) out.insert(out.end(), {bgr[i], bgr[i + 1], bgr[i + 2], 0});
    return out;
}

}  // namespace

// 40000 read as a signed 16-bit value would be negative; the test expects it read as 40000 and
// refused only by the size cap.
TEST(TgaHeader, ReadsSizesUnsigned) {
    TgaFileFields s;
    s.width = 40000;
    s.height = 2;
    Bytes f = tgaFile(s, {});
    ASSERT_EQ(f.size(), 18u);
    TGAHeader h;
    ASSERT_TRUE(readTgaHeader(f.data(), f.size(), h));
    EXPECT_EQ(h.Width, 40000);
    EXPECT_FALSE(tgaHeaderAccepted(h));  // beyond the size cap, not negative
    // A buffer one byte short of the 18-byte header is refused.
    EXPECT_FALSE(readTgaHeader(f.data(), 17, h));
}

TEST(TgaHeader, AcceptanceTable) {
    struct Case {
        int type, depth, width, height;
        bool accepted;
    };
    // Types 1, 2, 3, 9, 10 and 11 pass. 8192 x 8192 is refused although each side is below the
    // 16384 that 16384 x 1024 shows is allowed, so a limit beyond the per-side one applies.
    const Case cases[] = {
        {1, 8, 4, 4, true},   {2, 16, 4, 4, true},  {2, 24, 4, 4, true},   {2, 32, 4, 4, true},
        {3, 8, 4, 4, true},   {9, 8, 4, 4, true},   {10, 24, 4, 4, true},  {11, 8, 4, 4, true},
        {0, 24, 4, 4, false}, {4, 24, 4, 4, false}, {32, 8, 4, 4, false},  {33, 8, 4, 4, false},
        {3, 16, 4, 4, true},  {11, 16, 4, 4, true},  // grey with alpha
        {2, 15, 4, 4, false}, {2, 0, 4, 4, false},  {2, 24, 0, 4, false},  {2, 24, 4, 0, false},
        {2, 24, 16384, 1024, true}, {2, 24, 16385, 1, false}, {2, 24, 8192, 8192, false},
    };
    for (const Case& c : cases) {
        TgaFileFields s;
        s.type = c.type;
        s.depth = c.depth;
        s.width = c.width;
        s.height = c.height;
        Bytes f = tgaFile(s, {});
        TGAHeader h;
        ASSERT_TRUE(readTgaHeader(f.data(), f.size(), h));
        EXPECT_EQ(tgaHeaderAccepted(h), c.accepted) << c.type << " " << c.depth << " " << c.width;
        if (!c.accepted) {
            // A refused header must also make decoding fail, even with 64 bytes of pixel data
            // behind it.
            EXPECT_FALSE(decodes(tgaFile(s, Bytes(64, 0)))) << c.type << " " << c.depth;
        }
    }
}

TEST(TgaDecode, OrientationFollowsDescriptorBitFive) {
    TgaFileFields s;
    s.width = 3;
    s.height = 2;
    // Bytes are kept in file order either way; descriptor bit 5 (0x20) only sets topDown.
    DecodedPicture bottomUp = decodeOk(tgaFile(s, kSix));
    EXPECT_FALSE(bottomUp.topDown);  // the file's first row is the bottom row
    EXPECT_EQ(bottomUp.bits, asBitmap(kSix));
    s.descriptor = 0x20;
    DecodedPicture topDown = decodeOk(tgaFile(s, kSix));
    EXPECT_TRUE(topDown.topDown);
    EXPECT_EQ(topDown.bits, asBitmap(kSix));
}

TEST(TgaDecode, RightToLeftRowsAreTurnedRound) {
    TgaFileFields s;
    s.width = 3;
    s.height = 2;
    // With descriptor bit 4 each row's pixels are reversed: the bottom row A B C becomes C B A,
    // hence 7,8,9 first.
    s.descriptor = 0x10;
    DecodedPicture p = decodeOk(tgaFile(s, kSix));
    EXPECT_EQ(p.bits, asBitmap({7, 8, 9, 4, 5, 6, 1, 2, 3, 16, 17, 18, 13, 14, 15, 10, 11, 12}));
}

TEST(TgaDecode, ImageIdAndOriginChangeNothing) {
    TgaFileFields s;
    s.width = 3;
    s.height = 2;
    DecodedPicture plain = decodeOk(tgaFile(s, kSix));
    s.id = {'i', 'd', 'e', 'n', 't', 'i', 't', 'y'};
    // The ID is skipped by its length and the origin fields do not affect the pixels.
    s.xOrigin = s.yOrigin = 10;
    DecodedPicture withId = decodeOk(tgaFile(s, kSix));
    EXPECT_EQ(withId.bits, plain.bits);
    EXPECT_EQ(withId.width, 3);
    EXPECT_EQ(withId.height, 2);
}

TEST(TgaDecode, ThirtyTwoBitLosesAlpha) {
    TgaFileFields s;
    s.depth = 32;
    s.width = 2;
    DecodedPicture p = decodeOk(tgaFile(s, {10, 20, 30, 0, 40, 50, 60, 255}));
    // The fourth byte of each 32-bit pixel becomes 0 whatever the file held, here 255.
    EXPECT_EQ(p.bits, (Bytes{10, 20, 30, 0, 40, 50, 60, 0}));
}

TEST(TgaDecode, ColourMapsOfEverySize) {
    // 16 colours in a 24-bit map: entries 16 to 255 stay black.
    TgaFileFields s;
    s.type = 1;
    s.depth = 8;
    s.width = 2;
    s.mapLength = 16;
    s.mapEntrySize = 24;
    // Map entries are stored blue, green, red, so entry 15 is (15, 30, 45) in the file and red 45
    // in the palette.
    for (int i = 0; i < 16; ++i) s.map.insert(s.map.end(), {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i)});
    DecodedPicture p = decodeOk(tgaFile(s, {15, 200}));
    ASSERT_EQ(p.depth, 8);
    EXPECT_EQ(p.palette[3 * 15], 45);  // red
    EXPECT_EQ(p.palette[3 * 15 + 1], 30);
    EXPECT_EQ(p.palette[3 * 15 + 2], 15);  // blue
    for (int i = 16 * 3; i < 768; ++i) ASSERT_EQ(p.palette[i], 0) << i;
    // Two 8-bit pixels fill a row of 2 bytes, padded with zeros to 4.
    EXPECT_EQ(Bytes(p.bits.begin(), p.bits.begin() + 4), (Bytes{15, 200, 0, 0}));

    // 16-bit and 15-bit entries widen 31 to 255; the unused top bit is ignored.
    for (int entrySize : {16, 15}) {
        s.mapLength = 4;
        s.mapEntrySize = entrySize;
        // Entries 0x7FFF, 0x7C00, 0x001F and 0x8210, low byte first. With the top bit ignored,
        // 0x8210 gives red 0, green 16, blue 16. Each 5-bit value c widens as c * 8 + c / 4, so 16
        // becomes 132 and 31 becomes 255.
        s.map = {0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00, 0x10, 0x82};
        p = decodeOk(tgaFile(s, {0, 1}));
        EXPECT_EQ(Bytes(p.palette.begin(), p.palette.begin() + 12),
                  (Bytes{255, 255, 255, 255, 0, 0, 0, 0, 255, 0, 132, 132}))
            << entrySize;
    }

    // 32-bit entries: the fourth byte is not used.
    s.mapLength = 2;
    s.mapEntrySize = 32;
    s.map = {1, 2, 3, 99, 4, 5, 6, 99};
    p = decodeOk(tgaFile(s, {1, 0}));
    // Entry {1, 2, 3, 99} is blue 1, green 2, red 3, giving palette bytes 3, 2, 1.
    EXPECT_EQ(Bytes(p.palette.begin(), p.palette.begin() + 6), (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(TgaDecode, MapOfMoreThan256EntriesKeepsTheFirst256) {
    TgaFileFields s;
    s.type = 1;
    s.depth = 8;
    s.width = 2;
    s.mapLength = 300;
    s.mapEntrySize = 24;
    // Entry i has all three bytes i (wrapping at 256), so palette entry 255 reads 255. The 900 map
    // bytes are skipped before the pixels.
    for (int i = 0; i < 300; ++i) s.map.insert(s.map.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    DecodedPicture p = decodeOk(tgaFile(s, {255, 7}));
    EXPECT_EQ(p.palette[3 * 255], 255);
    // The pixels start after the whole map.
    EXPECT_EQ(p.bits[0], 255);
    EXPECT_EQ(p.bits[1], 7);
}

// A map whose first entry is not entry 0: pixel value v shows map entry
// v - origin, and a value naming no entry of the map shows black. Each map is
// checked against the same map starting at 0.
TEST(TgaDecode, ColourMapOriginIsThePixelValueOfTheFirstEntry) {
    struct Case {
        int type, origin, length, entrySize;
    };
    // Type 9 is the run-length coded mapped type. An origin of 256 or above leaves every 8-bit
    // value without an entry, and origin 200 names entries only for values 200 to 255.
    const Case cases[] = {
        {1, 16, 32, 24}, {9, 16, 32, 24}, {1, 16, 32, 16}, {1, 1, 255, 32},
        {1, 200, 100, 24},  // reaches past value 255
        {1, 255, 1, 24},    {1, 256, 4, 24}, {9, 60000, 2, 24},  // no value names an entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.origin << " " << c.length << " " << c.entrySize);
        TgaFileFields s;
        s.type = 1;
        s.depth = 8;
        s.width = 4;
        s.mapLength = c.length;
        s.mapEntrySize = c.entrySize;
        // The map size is entries times entry bits over 8, for example 255 x 32 / 8 = 1020 bytes.
        // The bytes 7i + 1 make neighbouring entries differ, so an entry shifted by one would
        // show.
        for (int i = 0; i < c.length * c.entrySize / 8; ++i) s.map.push_back(std::uint8_t(7 * i + 1));
        const Bytes values = {0, 16, 47, 255};
        const DecodedPicture fromZero = decodeOk(tgaFile(s, values));
        s.type = c.type;
        s.mapOrigin = c.origin;
        // 0x03 is a raw packet of 4 pixels, the same four values stored.
        const Bytes pixels = c.type == 9 ? Bytes{0x03, 0, 16, 47, 255} : values;
        const DecodedPicture p = decodeOk(tgaFile(s, pixels));
        ASSERT_EQ(p.depth, 8);
        ASSERT_EQ(p.palette.size(), 768u);
        EXPECT_EQ(Bytes(p.bits.begin(), p.bits.begin() + 4), values);  // the pixels follow the whole map
        for (int v = 0; v < 256; ++v) {
            // Value v shows map entry v minus origin; with origin 16, value 47 shows entry 31 of
            // fromZero's palette.
            const int entry = v - c.origin;
            const bool named = entry >= 0 && entry < c.length;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(p.palette[3 * v + k], named ? fromZero.palette[3 * entry + k] : 0) << v;
        }
    }
}

TEST(TgaDecode, GreyPicturesUseAGreyRamp) {
    TgaFileFields s;
    s.type = 3;
    s.depth = 8;
    s.width = 3;
    // Type 3 takes no map; its palette is the ramp (i, i, i).
    DecodedPicture p = decodeOk(tgaFile(s, {0, 128, 255}));
    EXPECT_EQ(p.depth, 8);
    for (int i : {0, 77, 255}) {
        EXPECT_EQ(p.palette[3 * i], i);
        EXPECT_EQ(p.palette[3 * i + 1], i);
        EXPECT_EQ(p.palette[3 * i + 2], i);
    }
    s.type = 11;  // run-length coded grey
    // 0x81 is a run of 2 of value 9 and 0x00 one raw pixel of value 200.
    p = decodeOk(tgaFile(s, {0x81, 9, 0x00, 200}));
    EXPECT_EQ(Bytes(p.bits.begin(), p.bits.begin() + 3), (Bytes{9, 9, 200}));
    EXPECT_EQ(p.palette[3 * 200], 200);
    // A mapped picture without a map has only black entries.
    s.type = 1;
    // s.mapLength is still 0, so this type 1 file has no map and all 768 palette bytes stay 0.
    p = decodeOk(tgaFile(s, {0, 1, 2}));
    EXPECT_EQ(p.palette, Bytes(768, 0));
}

// Grey with alpha: the grey byte of each pixel through the grey ramp, the
// alpha byte dropped, stored or run-length coded.
TEST(TgaDecode, GreyWithAlphaKeepsTheGrey) {
    TgaFileFields s;
    s.depth = 16;
    s.width = 3;
    s.height = 2;
    // Bottom row first: grey, alpha pairs.
    const Bytes raw = {10, 255, 20, 0, 30, 128, 40, 1, 50, 2, 60, 3};
    // A raw packet of 2, a run of 1 and a run of 2. The second run begins the top row, which lacks
    // its third pixel, so that pixel stays 0.
    const Bytes rle = {0x01, 10, 255, 20, 0, 0x80, 30, 128, 0x81, 45, 9};
    struct Case {
        int type;
        Bytes pixels;
        Bytes rows;  // the grey values, bottom row first, each row padded to 4
    };
    const Case cases[] = {
        {3, raw, {10, 20, 30, 0, 40, 50, 60, 0}},
        {11, rle, {10, 20, 30, 0, 45, 45, 0, 0}},
    };
    for (const Case& c : cases) {
        s.type = c.type;
        DecodedPicture p = decodeOk(tgaFile(s, c.pixels));
        ASSERT_EQ(p.depth, 8) << c.type;
        EXPECT_EQ(p.width, 3);
        EXPECT_EQ(p.height, 2);
        EXPECT_EQ(p.bits, c.rows) << c.type;
        for (int i : {0, 45, 255}) {
            EXPECT_EQ(p.palette[3 * i], i);
            EXPECT_EQ(p.palette[3 * i + 2], i);
        }
    }
}

TEST(TgaDecode, RunLengthPackets) {
    TgaFileFields s;
    s.type = 10;
    s.width = 3;
    s.height = 2;
    // &H81 + one pixel is two pixels; &H00 is one raw pixel; the run &H82
    // starting at the row's last pixel continues on the next row.
    const Bytes packets = {0x81, 1, 2, 3, 0x82, 4, 5, 6, 0x01, 7, 8, 9, 10, 11, 12};
    DecodedPicture p = decodeOk(tgaFile(s, packets));
    EXPECT_EQ(p.bits, asBitmap({1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6, 7, 8, 9}));
    // A run past the last pixel is cut.
    p = decodeOk(tgaFile(s, {0xFF, 1, 1, 1}));
    EXPECT_EQ(p.bits, asBitmap(Bytes(18, 1)));
}

TEST(TgaDecode, SixteenBitRunLengthOddWidthStaysUpright) {
    TgaFileFields s;
    s.type = 10;
    s.depth = 16;
    s.width = 3;
    s.height = 2;
    // A run of 3 of 0x001F, then a raw packet of 3 pixels. The 16-bit depth is kept and each
    // 6-byte row is padded to stride 8, so the top row starts at byte 8.
    const Bytes packets = {0x82, 0x1F, 0x00, 0x02, 0x00, 0x7C, 0xE0, 0x03, 0x34, 0x12};
    DecodedPicture p = decodeOk(tgaFile(s, packets));
    ASSERT_EQ(p.depth, 16);
    ASSERT_EQ(p.stride(), 8u);
    EXPECT_EQ(p.bits, (Bytes{0x1F, 0, 0x1F, 0, 0x1F, 0, 0, 0, 0x00, 0x7C, 0xE0, 0x03, 0x34, 0x12, 0, 0}));
}

TEST(TgaDecode, TruncationTable) {
    struct Case {
        const char* what;
        TgaFileFields fields;
        Bytes data;
        bool decodes;
        Bytes bits;  // when it decodes
        std::size_t cutTo = 0;  // file length, when it is cut inside the header's fields
    };
    TgaFileFields rgb;
    rgb.width = 2;
    TgaFileFields rle = rgb;
    rle.type = 10;
    TgaFileFields withId = rgb;
    withId.id = Bytes(30, 'x');
    TgaFileFields mapped;
    mapped.type = 1;
    mapped.depth = 8;
    mapped.mapLength = 256;
    mapped.mapEntrySize = 24;
    mapped.map = Bytes(100, 1);
    // Missing pixel bytes decode as zero and the file is still accepted. A short image ID or
    // colour map makes decoding fail; here the map declares 768 bytes but holds 100.
    const Case cases[] = {
        {"stored, half a picture", rgb, {1, 2, 3}, true, {1, 2, 3, 0, 0, 0, 0, 0}},
        {"stored, no pixels at all", rgb, {}, true, Bytes(8, 0)},
        {"packets end early", rle, {0x00, 1, 2, 3}, true, {1, 2, 3, 0, 0, 0, 0, 0}},
        {"run pixel cut short", rle, {0x81, 1, 2}, true, {1, 2, 0, 0, 1, 2, 0, 0}},
        {"raw pixels cut short", rle, {0x01, 1, 2, 3, 4}, true, {1, 2, 3, 0, 4, 0, 0, 0}},
        {"image ID cut short", withId, {}, false, {}, 18 + 10},
        {"colour map cut short", mapped, {}, false, {}},
    };
    for (const Case& c : cases) {
        Bytes f = tgaFile(c.fields, c.data);
        // 18 + 10 keeps the header and 10 of the 30 ID bytes.
        if (c.cutTo) f.resize(c.cutTo);
        DecodedPicture p;
        ASSERT_EQ(decodeTga(f.data(), f.size(), p), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_EQ(p.bits, c.bits) << c.what;
        }
    }
}

TEST(TgaWriter, GoldenBytes) {
    const Bytes red = {0, 0, 255}, blue = {255, 0, 0};
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Pixel values for the "3 x 2 rows" case.
    const Bytes A = {1, 1, 1}, B = {2, 2, 2}, C = {3, 3, 3}, D = {4, 4, 4}, E = {5, 5, 5};
    const Bytes grey = {128, 128, 128};
    Bytes greyRow;
    // 300 equal pixels: runs 0xFF (128), 0xFF (128) and 0xAB (0x80 | 43, so 44) add up to 300.
    for (int i = 0; i < 300; ++i) greyRow.insert(greyRow.end(), grey.begin(), grey.end());
    Bytes varied;
    for (int i = 0; i < 200; ++i) varied.insert(varied.end(), {std::uint8_t(i), 0, 0});

    // 127 is a raw packet of 128 pixels, 70 a raw packet of 71 (pixels 128 to 198), and 0 the last
    // pixel alone.
    Bytes variedPackets = {127};
    variedPackets.insert(variedPackets.end(), varied.begin(), varied.begin() + 128 * 3);
    variedPackets.push_back(70);
    variedPackets.insert(variedPackets.end(), varied.begin() + 128 * 3, varied.begin() + 199 * 3);
    variedPackets.push_back(0);
    variedPackets.insert(variedPackets.end(), varied.end() - 3, varied.end());

    struct Case {
        const char* what;
        std::int32_t w, h;
        Bytes bgr;
        bool compressed;
        Bytes data;
    };
    // In these expected streams a row ending with a pixel unlike the one before it writes that
    // pixel as a raw packet of one, and no packet spans two rows.
    const Case cases[] = {
        {"2 x 1 stored", 2, 1, cat({red, blue}), false, {0, 0, 255, 255, 0, 0}},
        {"2 x 1 compressed", 2, 1, cat({red, blue}), true, {0x00, 0, 0, 255, 0x00, 255, 0, 0}},
        {"grey 300 x 1", 300, 1, greyRow, true,
         cat({{0xFF}, grey, {0xFF}, grey, {0xAB}, grey})},
        {"3 x 2 rows", 3, 2, cat({A, B, C, C, D, E}), true,
         cat({{0x01}, A, B, {0x00}, C, {0x01}, C, D, {0x00}, E})},
        {"200 different", 200, 1, varied, true, variedPackets},
    };
    for (const Case& c : cases) {
        Bytes out;
        ASSERT_TRUE(buildTgaFile(c.bgr.data(), c.w, c.h, c.compressed, out)) << c.what;
        ASSERT_GE(out.size(), 18u);
        // The expected header has no ID or map, type 10 or 2, width low byte first (300 is 0x2C,
        // 0x01), 24 bits and descriptor 0. Only the height's low byte is filled, which holds for
        // these heights.
        const Bytes header = {0, 0, std::uint8_t(c.compressed ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              std::uint8_t(c.w & 0xFF), std::uint8_t(c.w >> 8), std::uint8_t(c.h), 0, 24, 0};
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 18), header) << c.what;
        EXPECT_EQ(Bytes(out.begin() + 18, out.end()), c.data) << c.what;
    }
}

TEST(TgaWriter, RefusesSizesTheFormatCannotHold) {
    Bytes out, px(3, 0);
    // Refused: zero width, negative height, and a side above kTgaMaxWriteSide.
    EXPECT_FALSE(buildTgaFile(px.data(), 0, 1, false, out));
    EXPECT_FALSE(buildTgaFile(px.data(), 1, -1, true, out));
    EXPECT_FALSE(buildTgaFile(px.data(), kTgaMaxWriteSide + 1, 1, false, out));
}

TEST(TgaWriter, RoundTripsThroughTheReader) {
    for (std::int32_t w : {1, 2, 3, 7, 130}) {
        for (bool compressed : {false, true}) {
            const std::int32_t h = 3;
            Bytes bgr(std::size_t(3) * w * h);
            // Every 9 bytes (three pixels) share one value, so the writer meets both runs and
            // varied stretches; width 130 crosses the 128-pixel packet limit.
            for (std::size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<std::uint8_t>((i / 9) * 11);
            Bytes file;
            ASSERT_TRUE(buildTgaFile(bgr.data(), w, h, compressed, file));
            DecodedPicture p = decodeOk(file);
            ASSERT_EQ(p.width, w);
            ASSERT_EQ(p.height, h);
            // The writer stores rows bottom-up, so decoded rows equal the input rows.
            EXPECT_FALSE(p.topDown);
            EXPECT_EQ(p.bits, asBitmap(bgr)) << w << " " << compressed;
        }
    }
}

// Decoding into rows that hold a larger picture gives what decoding into new
// rows gives, and a file that does not decode leaves the rows as they were.
TEST(TgaDecode, RowsHeldFromAnotherPictureAreFilledAfresh) {
    Bytes large, small;
    const Bytes grey(3 * 5 * 4, 0xAB);
    ASSERT_TRUE(buildTgaFile(grey.data(), 5, 4, false, large));
    ASSERT_TRUE(buildTgaFile(kSix.data(), 3, 2, false, small));
    DecodedPicture held = decodeOk(large);
    // Decoding the 3 x 2 file into a picture already holding 5 x 4 must replace its size, depth
    // and rows, not reuse the old ones.
    ASSERT_TRUE(decodeTga(small.data(), small.size(), held));
    const DecodedPicture fresh = decodeOk(small);
    EXPECT_EQ(held.width, 3);
    EXPECT_EQ(held.height, 2);
    EXPECT_EQ(held.depth, 32);
    EXPECT_EQ(held.bits, asBitmap(kSix));
    // 10 bytes is shorter than the 18-byte header, so decoding fails and the held picture must
    // keep the 3 x 2 result.
    const Bytes cut(small.begin(), small.begin() + 10);
    EXPECT_FALSE(decodeTga(cut.data(), cut.size(), held));
    EXPECT_EQ(held.bits, fresh.bits);
    EXPECT_EQ(held.width, 3);
}
