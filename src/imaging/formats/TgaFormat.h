#pragma once
// The TGA (Truevision Targa) file format: the 18-byte header, the colour map,
// run-length packets, the decoding of 8-, 16-, 24- and 32-bit pictures into
// bitmap rows, and the building of a 24-bit true-colour file. Pure functions
// over bytes; the classes LoadTGA and SaveTGA add the files and the shared
// decoded bitmap.

#include "imaging/formats/PictureData.h"

#include <cstddef>
#include <cstdint>

namespace vorlet {

constexpr std::size_t kTgaHeaderSize = 18;

// The 16-bit fields are unsigned: a width of 40000 is 40000, never negative.
struct TGAHeader {
    std::uint8_t IDLength = 0;
    std::uint8_t ColorMapType = 0;
    std::uint8_t ImageType = 0;
    std::uint16_t ColorMapOrigin = 0;
    std::uint16_t ColorMapLength = 0;
    std::uint8_t ColorMapEntrySize = 0;
    std::uint16_t XOrigin = 0, YOrigin = 0;
    std::uint16_t Width = 0, Height = 0;
    std::uint8_t PixelDepth = 0;
    std::uint8_t ImageDescriptor = 0;
};

// False when fewer than 18 bytes are there.
bool readTgaHeader(const std::uint8_t* data, std::size_t size, TGAHeader& header);
void writeTgaHeader(const TGAHeader& header, ByteWriter& out);

// Whether the header describes a picture this reader decodes: a known image
// type and depth, a size of at least 1 x 1 within the cap, and none of the
// kinds it cannot decode (the compressed mapped types 32 and 33). Grey with
// alpha is decoded as grey.
bool tgaHeaderAccepted(const TGAHeader& header);

// Whether the header's image type is one of the run-length coded ones.
bool tgaRunLengthCoded(const TGAHeader& header);

// Expands run-length packets of `bytesPerPixel`-byte pixels into exactly
// `wanted` bytes; what the input does not reach stays zero.
Bytes decodeTgaRle(const std::uint8_t* data, std::size_t size, std::size_t bytesPerPixel,
                   std::size_t wanted);

// Decodes a whole file into bitmap rows (bottom row first unless the file says
// otherwise). False for a header that is not accepted and for an image ID or
// colour map cut short, leaving `out` as it was; pixels missing at the end of
// the file are black. The rows reuse the memory `out` already holds.
bool decodeTga(const std::uint8_t* data, std::size_t size, DecodedPicture& out);

// Run-length codes rows of `width` 3-byte pixels, each row by itself.
Bytes encodeTgaRle(const std::uint8_t* pixels, std::size_t size, std::int32_t width);

// Builds a 24-bit true-colour file (image type 2, or 10 when compressed) from
// rows of Blue, Green, Red pixels, bottom row first, 3 x width bytes each.
// False when the size cannot be written.
bool buildTgaFile(const std::uint8_t* bgrRows, std::int32_t width, std::int32_t height,
                  bool compressed, Bytes& out);

// Sizes beyond this are refused by the writer, so that readers taking the
// fields as signed still read the file.
constexpr std::int32_t kTgaMaxWriteSide = 32767;

}  // namespace vorlet
