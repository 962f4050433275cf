#pragma once
// A picture's image description and a copy of its pixel bytes, fetched in
// one block: channel c (0 blue, 1 green, 2 red) of the pixel at column x,
// row y (row 0 at the top).

#include "platform/core/Gdi.h"

#include <cstdint>
#include <vector>

namespace vorlet {

class Surface;

struct PictureBits {
    BitmapDescription Info;
    std::vector<std::uint8_t> Bits;  // Info.bmHeight rows of Info.bmWidthBytes
    std::int32_t bytesPerPixel = 0;

    std::int32_t width() const { return Info.bmWidth; }
    std::int32_t height() const { return Info.bmHeight; }
    std::uint8_t at(std::int32_t c, std::int32_t x, std::int32_t y) const {
        return Bits[std::size_t(y) * std::size_t(Info.bmWidthBytes) +
                    std::size_t(x) * std::size_t(bytesPerPixel) + std::size_t(c)];
    }
    const std::uint8_t* pixel(std::int32_t x, std::int32_t y) const {
        return Bits.data() + std::size_t(y) * std::size_t(Info.bmWidthBytes) +
               std::size_t(x) * std::size_t(bytesPerPixel);
    }
};

// Reads the description of the picture's image and all its bytes. False,
// with `out` holding no pixels, when the image is not of 24 or 32 bits per
// pixel, has no pixels or describes more bytes than it gives. The buffer is
// reused when the size has not changed, but the description is always read
// afresh, so a picture of another depth can never be read with an old one.
bool readPictureBits(const Surface& pic, PictureBits& out);

}  // namespace vorlet
