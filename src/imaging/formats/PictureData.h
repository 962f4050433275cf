#pragma once
// A decoded picture on its way to the shared decoded bitmap: pixel rows in the
// layout of a device-independent bitmap of one depth, plus the colours of its
// colour table. The readers fill it from a file; CBitmap turns it into the one
// decoded bitmap of the program.

#include "platform/core/Bmp.h"
#include "platform/core/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace vorlet {

// The largest picture any reader decodes. Checked against the header before
// anything is allocated, so a tiny file cannot ask for gigabytes.
constexpr std::int64_t kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = std::int64_t(4096) * 4096;

inline bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

struct DecodedPicture {
    int depth = 0;          // 1, 4, 8, 16 (5-5-5) or 32 (B, G, R, 0)
    std::int32_t width = 0;   // pixels in each row of `bits`
    std::int32_t height = 0;
    bool topDown = false;   // the first row of `bits` is the top row
    Bytes palette;          // Red, Green, Blue triplets: 16 for depth 4, 256 for depth 8
    Bytes bits;             // height rows of stride() bytes

    std::size_t stride() const { return static_cast<std::size_t>(bmpRowBytes(width, depth)); }
};

}  // namespace vorlet
