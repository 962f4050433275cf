#pragma once
// BMP pixels of 16 or 32 bits whose colours lie in masks (compression 3)
// turned into plain rows of blue, green, red, 0, for masks the decoder cannot
// read: it scales a channel by 256 / (its largest value + 1), which is 0 for
// a channel wider than 8 bits.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorlet {

// Red, green and blue.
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
