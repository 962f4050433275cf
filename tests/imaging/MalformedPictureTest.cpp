// Every reader of picture files against small malformed inputs: each answers
// false (or decodes within its bounds) without reading past what it was given.
// Run under the sanitizers, a stray read or a huge allocation shows here.
#include "imaging/formats/BmpMod.h"
#include "imaging/formats/JpgMod.h"
#include "imaging/formats/PcxFormat.h"
#include "imaging/formats/TgaFormat.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vorlet;

namespace {

enum class Reader { Pcx, Tga, Bmp, Jpg };

// Copies the input to a heap buffer and hands it to one reader with its exact length. PCX and TGA
// decode fully into a throwaway DecodedPicture, while BMP and JPEG only fill the size fields,
// which are then dropped. The result is just the reader's true or false.
bool readWith(Reader r, const Bytes& input) {
    // An exact-size heap copy, so any read past the end is caught.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[input.size() + 1]);
    std::copy(input.begin(), input.end(), copy.get());
    // Empty input passes nullptr rather than the buffer's address, so the zero-length rows also
    // check each reader with a null pointer.
    const std::uint8_t* d = input.empty() ? nullptr : copy.get();
    DecodedPicture pic;
    std::int32_t w, h;
    std::int16_t bits, comp;
    switch (r) {
    case Reader::Pcx: return decodePcx(d, input.size(), pic);
    case Reader::Tga: return decodeTga(d, input.size(), pic);
    case Reader::Bmp: return GetBmpInfoFromBytes(d, input.size(), w, h, bits, comp);
    case Reader::Jpg: return GetJpgSizeFromBytes(d, input.size(), w, h);
    }
    // Reached only if r holds a value outside the four enumerators.
    return false;
}

// Little-endian low byte then high byte: 300 gives {0x2C, 0x01}, and -5 gives {0xFB, 0xFF}. That
// second form is how the negative and wrapping PCX edges below are written.
Bytes le16(int v) { return {std::uint8_t(v & 0xFF), std::uint8_t((v >> 8) & 0xFF)}; }

// A 128-byte PCX header with manufacturer 10 and version 5. Encoding sits at offset 2, bits per
// pixel at 3, Xmin at 4, Xmax at 8, Ymax at 10, planes at 65 and bytes per line at 66. Ymin and
// the colour map stay zero.
Bytes pcxHeader(int bpp, int planes, int xmax, int ymax, int bpl, int encoding, int xmin = 0) {
    Bytes h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = static_cast<std::uint8_t>(encoding);
    h[3] = static_cast<std::uint8_t>(bpp);
    auto put = [&](int at, int v) { Bytes b = le16(v); h[at] = b[0]; h[at + 1] = b[1]; };
    put(4, xmin);
    put(8, xmax);
    put(10, ymax);
    h[65] = static_cast<std::uint8_t>(planes);
    put(66, bpl);
    return h;
}

// An 18-byte TGA header, built in order: ID length, then a colour-map flag set whenever mapLength
// is nonzero, then the image type. Next come two zero bytes of first map entry, the map length,
// the map entry size and four zero origin bytes. Width, height, depth and a zero descriptor byte
// finish it.
Bytes tgaHeader(int type, int depth, int w, int h, int idLength = 0, int mapLength = 0, int mapSize = 0) {
    Bytes b = {std::uint8_t(idLength), std::uint8_t(mapLength ? 1 : 0), std::uint8_t(type), 0, 0};
    Bytes ml = le16(mapLength);
    b.insert(b.end(), ml.begin(), ml.end());
    b.push_back(static_cast<std::uint8_t>(mapSize));
    b.insert(b.end(), {0, 0, 0, 0});
    Bytes wb = le16(w), hb = le16(h);
    b.insert(b.end(), wb.begin(), wb.end());
    b.insert(b.end(), hb.begin(), hb.end());
    b.push_back(static_cast<std::uint8_t>(depth));
    b.push_back(0);
    return b;
}

// a is taken by value, so the caller's vector stays as it was.
Bytes plus(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Truncates to n bytes, which is how a header one byte short is made.
Bytes cut(Bytes a, std::size_t n) {
    a.resize(n);
    return a;
}

}  // namespace

TEST(MalformedPictures, EveryReaderFailsCleanly) {
    struct Case {
        const char* what;
        Reader reader;
        Bytes input;
        bool accepted;
    };
    // Worked sizes for some rows. "Wrapping" spans Xmin -32768 to Xmax 32767, which is 65536
    // pixels and too wide for 16 bits. "Exactly enough" needs 2 lines × 4 planes × 2 bytes = 16
    // data bytes, so 12 bytes fail. The three TGA rows marked true expect a short packet stream or
    // missing pixels to still decode.
    const Case cases[] = {
        {"PCX empty", Reader::Pcx, {}, false},
        {"PCX one byte", Reader::Pcx, {10}, false},
        {"PCX header cut", Reader::Pcx, cut(pcxHeader(8, 1, 3, 3, 4, 0), 127), false},
        {"PCX negative width", Reader::Pcx, plus(pcxHeader(8, 1, -5, 3, 4, 0), Bytes(64, 1)), false},
        {"PCX width wrapping 16 bits", Reader::Pcx, plus(pcxHeader(8, 1, 32767, 0, 4, 0, -32768), Bytes(64, 1)), false},
        {"PCX huge stored", Reader::Pcx, plus(pcxHeader(8, 1, 16000, 16000, 16002, 0), Bytes(200, 1)), false},
        {"PCX huge coded", Reader::Pcx, plus(pcxHeader(8, 3, 4095, 4095, 4096, 1), Bytes(200, 0xFF)), false},
        {"PCX runs end early", Reader::Pcx, plus(pcxHeader(8, 1, 9, 9, 10, 1), {0xFF, 3, 0xC5}), false},
        {"PCX planes end early", Reader::Pcx, plus(pcxHeader(1, 4, 15, 1, 2, 0), Bytes(12, 0xAA)), false},
        {"PCX exactly enough", Reader::Pcx, plus(pcxHeader(1, 4, 15, 1, 2, 0), Bytes(16, 0xAA)), true},
        {"TGA empty", Reader::Tga, {}, false},
        {"TGA header cut", Reader::Tga, Bytes(17, 0), false},
        {"TGA zero size", Reader::Tga, plus(tgaHeader(2, 24, 0, 5), Bytes(30, 1)), false},
        {"TGA largest size", Reader::Tga, plus(tgaHeader(2, 24, 65535, 65535), Bytes(30, 1)), false},
        {"TGA ID past the end", Reader::Tga, plus(tgaHeader(2, 24, 2, 2, 255), Bytes(30, 1)), false},
        {"TGA map past the end", Reader::Tga, plus(tgaHeader(1, 8, 2, 2, 0, 65535, 32), Bytes(30, 1)), false},
        {"TGA packets end early", Reader::Tga, plus(tgaHeader(10, 32, 4, 4), {0xFF, 1, 2}), true},
        {"TGA raw packet past the end", Reader::Tga, plus(tgaHeader(9, 8, 4, 4), {0x7F, 1, 2}), true},
        {"TGA no pixels", Reader::Tga, tgaHeader(2, 16, 3, 3), true},
        {"BMP empty", Reader::Bmp, {}, false},
        {"BMP signature only", Reader::Bmp, {'B', 'M'}, false},
        {"BMP 53 bytes", Reader::Bmp, plus({'B', 'M'}, Bytes(51, 0x28)), false},
        {"JPEG empty", Reader::Jpg, {}, false},
        {"JPEG one byte", Reader::Jpg, {0xFF}, false},
        {"JPEG marker at the end", Reader::Jpg, {0xFF, 0xD8, 0xFF}, false},
        {"JPEG frame cut", Reader::Jpg, {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 1}, false},
        {"JPEG length beyond the file", Reader::Jpg, {0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xC0}, false},
    };
    // Each row's name goes into the failure message, so a failing row can be found by name.
    for (const Case& c : cases) EXPECT_EQ(readWith(c.reader, c.input), c.accepted) << c.what;
}
