#pragma once
// Reading a picture surface's current image for the picture writers: its inner
// size in pixels, and its pixels as rows of Blue, Green, Red.

#include "platform/core/Bytes.h"
#include "platform/core/Surface.h"

#include <cstdint>

namespace vorlet {

// The surface's inner size in pixels, read with its own and its container's
// scale units set to pixels and given back afterwards.
void captureSurfaceSize(Surface& pic, std::int32_t& width, std::int32_t& height);

// The top-left width x height pixels of the surface as rows of 3 x width
// bytes (no padding), top row first or bottom row first. False when the size
// is not positive or the pixels cannot be read.
bool captureSurfaceRows(Surface& pic, std::int32_t width, std::int32_t height, bool topRowFirst,
                        Bytes& bgr);

}  // namespace vorlet
