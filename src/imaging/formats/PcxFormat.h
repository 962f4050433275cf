#pragma once
// The PCX file format: the 128-byte header, run-length coding, the decoding of
// 1-, 4-, 8- and 24-bit pictures into bitmap rows, and the building of a
// 24-bit, three-plane file. Pure functions over bytes; the classes LoadPCX and
// SavePCX add the files and the shared decoded bitmap.

#include "imaging/formats/PictureData.h"

#include <cstddef>
#include <cstdint>

namespace vorlet {

constexpr std::size_t kPcxHeaderSize = 128;

struct PCXHeader {
    std::uint8_t Manufacturer = 0;
    std::uint8_t Version = 0;
    std::uint8_t Encoding = 0;
    std::uint8_t BitsPerPixel = 0;
    std::int16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
    std::int16_t HDpi = 0, VDpi = 0;
    std::uint8_t ColorMap[48] = {};
    std::uint8_t Reserved = 0;
    std::uint8_t NPlanes = 0;
    std::int16_t BytesPerLine = 0;
    std::int16_t PaletteInfo = 0, HScreenSize = 0, VScreenSize = 0;
    std::uint8_t Filler[54] = {};
};

// False when fewer than 128 bytes are there.
bool readPcxHeader(const std::uint8_t* data, std::size_t size, PCXHeader& header);
void writePcxHeader(const PCXHeader& header, ByteWriter& out);

// Width = Xmax - Xmin + 1 and Height = Ymax - Ymin + 1 in 16-bit signed
// arithmetic; false when a step overflows 16 bits.
bool pcxPictureSize(const PCXHeader& header, std::int32_t& width, std::int32_t& height);

// The pixel layouts the decoder knows, by (BitsPerPixel, NPlanes).
enum class PcxLayout { Unsupported, Mono, Planar4, Packed4, Indexed8, Rgb24 };
PcxLayout pcxLayout(const PCXHeader& header);

// Whether the header describes a picture this reader decodes: a PCX
// signature, encoding and version, a size of at least 1 x 1 and within the
// cap, a known plane layout, and scan lines long enough for the width.
bool pcxHeaderAccepted(const PCXHeader& header);

// Expands run-length coded bytes until `wanted` bytes are out or the input
// ends. A count byte (&HC0 + n) repeats the next byte n times.
Bytes decodePcxRle(const std::uint8_t* data, std::size_t size, std::size_t wanted);

// Decodes a whole file into bottom-up bitmap rows. False for a header that is
// not accepted and for pixel data that stops before the last scan line.
bool decodePcx(const std::uint8_t* data, std::size_t size, DecodedPicture& out);

// Run-length codes plane data whose scan lines are `lineBytes` long; a run
// never crosses into the next scan line and holds at most 63 bytes.
Bytes encodePcxRle(const std::uint8_t* data, std::size_t size, std::size_t lineBytes);

// Builds a 24-bit, three-plane, version 5 file from rows of Blue, Green, Red
// pixels (top row first, 3 x width bytes each, no padding). False when the
// size cannot be written.
bool buildPcxFile(const std::uint8_t* bgrRows, std::int32_t width, std::int32_t height,
                  bool compressed, Bytes& out);

// The largest width the writer accepts: three plane lines of the even-rounded
// width must fit the 16-bit line length readers compute.
constexpr std::int32_t kPcxMaxWriteWidth = 10922;

}  // namespace vorlet
