#pragma once
// Shared checks of the fuzz targets: a decoded picture must describe its own
// bytes exactly, so the bitmap built from it never reads past them.

#include "imaging/formats/PictureData.h"

#include <cstdlib>

namespace vorlet::fuzz {

inline void require(bool ok) {
    if (!ok) std::abort();
}

inline void checkDecoded(const DecodedPicture& pic) {
    require(pic.depth == 1 || pic.depth == 4 || pic.depth == 8 || pic.depth == 16 ||
            pic.depth == 32);
    require(pictureSizeAllowed(pic.width, pic.height));
    require(pic.bits.size() == pic.stride() * static_cast<std::size_t>(pic.height));
    if (pic.depth == 1) require(pic.palette.size() >= 6);
    if (pic.depth == 4) require(pic.palette.size() >= 48);
    if (pic.depth == 8) require(pic.palette.size() >= 768);
}

}  // namespace vorlet::fuzz
