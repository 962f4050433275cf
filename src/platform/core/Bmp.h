#pragma once
// A BMP file's bytes: its two headers read and written by name, the check
// that every pixel and colour the platform's decoder hands back comes from
// the file, and the expansion into plain rows of the layouts that decoder
// gets wrong (run-length streams, colour masks wider than 8 bits).

#include "platform/core/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorlet {

inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::size_t kBmpInfoHeaderSize = 40;  // the common one, which longer ones begin with
inline constexpr std::size_t kBmpCoreHeaderSize = 12;  // the oldest, of 16-bit sizes
inline constexpr std::size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;

// The compression field's values.
inline constexpr std::uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitFields = 3,
                               kBmpAlphaBitFields = 6;

// Bytes in one row of a BMP's pixels: `width` pixels of `bitsPerPixel`
// bits, padded to a multiple of 4 bytes. The same rows make a DIB section.
constexpr std::int64_t bmpRowBytes(std::int64_t width, std::int64_t bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

struct BmpFileHeader {
    char type[2] = {};  // "BM"
    std::int32_t fileSize = 0;
    std::uint16_t reserved1 = 0, reserved2 = 0;
    std::int32_t pixelOffset = 0;  // from the file's start
};

// The fields of a 40-byte info header, which a longer one begins with. A
// 12-byte core header's 16-bit width, height, planes and bit count land in
// the same fields.
struct BmpInfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative when the top row comes first
    std::uint16_t planes = 0, bitCount = 0;
    std::uint32_t compression = 0;
    std::int32_t imageSize = 0;
    std::uint32_t xPixelsPerMetre = 0, yPixelsPerMetre = 0;
    std::uint32_t coloursUsed = 0, coloursImportant = 0;
};

struct BmpHeaders {
    BmpFileHeader file;
    BmpInfoHeader info;
};

// Reads both headers from a file's first bytes. False when the bytes end
// before the last field anything here rests on: the bit count of a core
// header, the colour count of any other. The count of important colours is
// read when the bytes hold it and is 0 otherwise.
bool readBmpHeaders(const std::uint8_t* data, std::size_t size, BmpHeaders& headers);
// The same, true only when the bytes hold every field: a core header through
// its bit count, any other through its count of important colours.
bool readWholeBmpHeaders(const std::uint8_t* data, std::size_t size, BmpHeaders& headers);

// Writes both headers, the info header as 40 bytes, into the first
// kBmpHeadersSize bytes at `out`.
void writeBmpHeaders(const BmpHeaders& headers, std::uint8_t* out);

// The info header of `width` x `height` pixels of `bitCount` bits in plain
// rows, the bottom row first for a positive height: 40 bytes, one plane, and
// 0 in every other field.
BmpInfoHeader plainBmpInfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount);

// Both headers of a file that holds them as writeBmpHeaders writes them, then
// `tableBytes` of colour table, then `pixelBytes` of pixels.
BmpHeaders bmpHeaders(const BmpInfoHeader& info, std::size_t tableBytes, std::size_t pixelBytes);

enum class BmpCheck {
    Refused,   // the decoder would hand back pixels or colours the file does not hold
    AsItIs,    // the decoder takes the file as it is: it reads it right, or its
               // headers are too short or odd to read and the decoder refuses it
    Expanded,  // the decoder is to read `plain` instead
};

// Whether every pixel and every colour the decoder will hand back for a
// `width` x `height` picture comes from the file. A run-length file, and one
// whose colour masks are wider than the decoder reads, comes back Expanded:
// `plain` then holds the same picture as a BMP of plain rows.
BmpCheck checkBmp(const std::uint8_t* data, std::size_t size, std::int32_t width, std::int32_t height,
                  Bytes& plain);

// Decodes the run-length stream (8 or 4 bits a pixel) of a `width` x
// `height` picture into `indices`, one palette index a pixel, rows in the
// stream's order (the bottom row first in a usual file). Runs that reach
// past the end of their row are cut there, and the rest of an absolute run's
// data is skipped, not read as codes. Pixels the stream skips (by a delta, an
// early end of line or an early end of bitmap) are index 0. False when the
// stream is broken: its data stops before an end of bitmap and before the
// picture's last pixel. An absolute run is taken pixel by pixel, so its data
// may stop where only pixels past the row's end are still owed.
bool expandRunLength(const std::uint8_t* stream, std::size_t size, std::int32_t width,
                     std::int32_t height, bool fourBit, Bytes& indices);

// Red, green and blue masks of a picture of 16 or 32 bits (compression 3).
// The decoder scales a channel by 256 / (its largest value + 1), which is 0
// for a channel wider than 8 bits.
using ColourMasks = std::array<std::uint32_t, 3>;

// Whether a mask spans more than 8 bits, from its lowest set bit to its
// highest.
bool colourMasksWiderThan8Bits(const ColourMasks& masks);

// Turns `height` rows of `width` pixels of `bitCount` (16 or 32) bits, each
// row padded to 4 bytes, into rows of 4 bytes a pixel (blue, green, red, 0)
// at `out`, in the same order. A channel wider than 8 bits keeps its top 8
// bits; a narrower one is shifted up to 8 bits, as the decoder does.
void expandColourMasks(const std::uint8_t* rows, std::int32_t width, std::int32_t height, int bitCount,
                       const ColourMasks& masks, std::uint8_t* out);

}  // namespace vorlet
