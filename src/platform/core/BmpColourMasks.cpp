/*
 * Pulls each colour out of 16- or 32-bit pixels by its mask and rescales it to 8 bits: a Channel
 * holds a mask's shift and bit width. The width decides both whether a picture needs expanding and
 * how each value is scaled while rows are rewritten as blue, green, red, 0.
 */
#include "platform/core/BmpColourMasks.h"

#include <bit>

namespace vorlet {

namespace {

// One mask, measured once so each pixel costs a mask, a shift and one rescale; a zero mask leaves
// shift and width at 0.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;  // bits from the lowest set bit to the highest

    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        width = std::bit_width(m >> shift);
    }
    // Scales the masked value to 8 bits: a 10-bit mask 0x3FF00000 gives shift 20 and drops 2 low
    // bits, while a 5-bit mask 0x1F moves its top value 31 up by 3 bits to 248.
    std::uint8_t value(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        return std::uint8_t(width > 8 ? v >> (width - 8) : v << (8 - width));
    }
};

}  // namespace

bool colourMasksWiderThan8Bits(const ColourMasks& masks) {
    for (std::uint32_t m : masks)
        if (Channel(m).width > 8) return true;
    return false;
}

void expandColourMasks(const std::uint8_t* rows, std::int32_t width, std::int32_t height, int bitCount,
                       const ColourMasks& masks, std::uint8_t* out) {
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const std::size_t w = std::size_t(width), bytes = std::size_t(bitCount) / 8;
    // Source rows are padded to 4 bytes, so 3 pixels of 16 bits take 8 bytes, not 6; the output
    // rows have no padding.
    const std::size_t stride = (w * bytes + 3) / 4 * 4;
    for (std::size_t y = 0; y < std::size_t(height); ++y) {
        const std::uint8_t* from = rows + y * stride;
        for (std::size_t x = 0; x < w; ++x, from += bytes, out += 4) {
            std::uint32_t pixel = 0;
            // Pixels are little-endian, so byte k supplies bits 8k upward.
            for (std::size_t k = 0; k < bytes; ++k) pixel |= std::uint32_t(from[k]) << (8 * k);
            out[0] = blue.value(pixel);
            out[1] = green.value(pixel);
            out[2] = red.value(pixel);
            out[3] = 0;
        }
    }
}

}  // namespace vorlet
