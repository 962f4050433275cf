#pragma once
// Small BMP files made in code, sound and damaged: plain rows, run-length
// streams and colour masks, each behind a 40-byte info header.

#include "platform/core/Bytes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vorlet::test {

inline void appendLE(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A BMP with a 40-byte info header and `pixels` stored as given: rows for
// compression 0, a run-length stream for 1 (8 bits) and 2 (4 bits). The
// colour table holds `colours` (0xRRGGBB); the header may claim more colours
// than it holds (`colorsUsed`), and `height` may be negative (top row first).
inline Bytes bmpFile(int width, int height, int bits, int compression,
                     const std::vector<std::uint32_t>& colours, const Bytes& pixels,
                     std::uint32_t colorsUsed = 0) {
    const std::uint32_t offset = 54 + 4 * std::uint32_t(colours.size());
    Bytes b{'B', 'M'};
    appendLE(b, offset + std::uint32_t(pixels.size()), 4);
    appendLE(b, 0, 4);
    appendLE(b, offset, 4);
    appendLE(b, 40, 4);
    appendLE(b, std::uint32_t(width), 4);
    appendLE(b, std::uint32_t(height), 4);
    appendLE(b, 1, 2);
    appendLE(b, std::uint32_t(bits), 2);
    appendLE(b, std::uint32_t(compression), 4);
    appendLE(b, std::uint32_t(pixels.size()), 4);
    appendLE(b, 2835, 4);
    appendLE(b, 2835, 4);
    appendLE(b, colorsUsed ? colorsUsed : std::uint32_t(colours.size()), 4);
    appendLE(b, 0, 4);
    for (std::uint32_t c : colours) appendLE(b, c, 4);  // blue, green, red, 0
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A BMP of 16 or 32 bits a pixel whose colours lie in three masks (red,
// green, blue) written after a 40-byte info header (compression 3). Pixel
// (x, y), y = 0 the top row, holds `pixel(x, y)` as it is; rows are stored
// bottom first unless `height` is negative.
inline Bytes bitFieldsBmp(int width, int height, int bits, const std::vector<std::uint32_t>& masks,
                          const std::function<std::uint32_t(int x, int y)>& pixel) {
    const int rows = height < 0 ? -height : height;
    const int rowBytes = (width * bits + 31) / 32 * 4;
    Bytes pixels;
    for (int r = 0; r < rows; ++r) {
        const int y = height < 0 ? r : rows - 1 - r;
        const std::size_t start = pixels.size();
        for (int x = 0; x < width; ++x) appendLE(pixels, pixel(x, y), bits / 8);
        pixels.resize(start + std::size_t(rowBytes), 0);
    }
    Bytes b = bmpFile(width, height, bits, 3, masks, pixels);
    b[46] = 0;  // no colour table: the three words are the masks
    return b;
}

// Four colours for the run-length pictures: index i is kRleColours[i].
inline const std::vector<std::uint32_t> kRleColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                                       0xFFFF00, 0x00FFFF};

// 4 x 2 run-length pictures. The complete ones show, top row first,
// 3 4 5 2 and 1 1 1 1 (RLE8) or 1 2 1 2 and 3 4 5 2 (RLE4).
inline Bytes rle8(const Bytes& stream) { return bmpFile(4, 2, 8, 1, kRleColours, stream); }
inline Bytes rle4(const Bytes& stream) { return bmpFile(4, 2, 4, 2, kRleColours, stream); }
inline const Bytes kWholeRle8 = {4, 1, 0, 0, 0, 4, 3, 4, 5, 2, 0, 1};
inline const Bytes kWholeRle4 = {0, 4, 0x34, 0x52, 0, 0, 4, 0x12, 0, 1};

}  // namespace vorlet::test
