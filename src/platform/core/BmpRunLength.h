#pragma once
// Run-length BMP streams (8 and 4 bits a pixel) expanded into one palette
// index a pixel, so that the decoder only ever sees plain rows.

#include "platform/core/Bytes.h"

#include <cstdint>

namespace vorlet {

// Decodes the stream of a `width` x `height` picture into `indices`, one
// byte a pixel, rows in the stream's order (the bottom row first in a usual
// file). Runs that reach past the end of their row are cut there, and the
// rest of an absolute run's data is skipped, not read as codes. Pixels the
// stream skips (by a delta, an early end of line or an early end of bitmap)
// are index 0. False when the stream is broken: its data stops before an end
// of bitmap and before the picture's last pixel. An absolute run is taken
// pixel by pixel, so its data may stop where only pixels past the row's end
// are still owed.
bool expandRunLength(const std::uint8_t* stream, std::size_t size, std::int32_t width,
                     std::int32_t height, bool fourBit, Bytes& indices);

}  // namespace vorlet
