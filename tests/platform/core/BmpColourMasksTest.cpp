/*
 * Tests for the colour-mask helpers. One test checks which mask sets count as wider than 8 bits.
 * The other packs pixels into padded little-endian rows, expands them, and compares the result
 * with blue-green-red-zero bytes.
 */
#include "platform/core/BmpColourMasks.h"
#include "platform/core/Bytes.h"

#include <gtest/gtest.h>

using namespace vorlet;

TEST(BmpColourMasks, OnlyAMaskSpanningMoreThanEightBitsIsWide) {
    struct Case {
        ColourMasks masks;
        bool wide;
    };
    // Width runs from a mask's lowest set bit to its highest, not the count of set bits:
    // 0x00010100 has two bits set but spans bits 8 to 16, which is 9 bits, so it is wide.
    const Case cases[] = {
        {{0xFFE00000, 0x001FFC00, 0x000003FF}, true},   // 11-11-10
        {{0x3FF00000, 0x000FFC00, 0x000003FF}, true},   // 10-10-10
        {{0xFFF00000, 0x000FFC00, 0x000003FF}, true},   // 12-10-10
        {{0x00FF0000, 0x0000FF00, 0x000001FF}, true},   // one 9-bit channel
        {{0x00010100, 0x0000FF00, 0x000000FF}, true},   // red spans 9 bits with a gap
        {{0x00FF0000, 0x0000FF00, 0x000000FF}, false},  // 8-8-8
        {{0xFF000000, 0x00FF0000, 0x0000FF00}, false},
        {{0xF800, 0x07E0, 0x001F}, false},               // 5-6-5
        {{0x7C00, 0x03E0, 0x001F}, false},               // 5-5-5
        {{0, 0, 0}, false},
    };
    // The masks are printed in hex so a failing case can be told apart from the others.
    for (const Case& c : cases)
        EXPECT_EQ(colourMasksWiderThan8Bits(c.masks), c.wide)
            << std::hex << c.masks[0] << " " << c.masks[1] << " " << c.masks[2];
}

// Each channel keeps its top 8 bits when wider and is shifted up when
// narrower; rows keep their order and lose their padding.
TEST(BmpColourMasks, ExpandsRowsIntoBlueGreenRedZero) {
    struct Case {
        const char* what;
        int bitCount, width;
        ColourMasks masks;
        std::vector<std::uint32_t> pixels;  // two rows
        Bytes expanded;
    };
    const Case cases[] = {
        {"11-11-10", 32, 2, {0xFFE00000, 0x001FFC00, 0x000003FF},
         {0xFFE00000, 0x001FFC00, 0x000003FF, 0x80100201},
         {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 128, 128, 128, 0}},
        {"12-10-10 and the lowest bits dropped", 32, 1, {0xFFF00000, 0x000FFC00, 0x000003FF},
         {0x0FF00C03, 0x010013FC},
         {0, 0, 15, 0, 255, 1, 1, 0}},
        {"16 bits: 10 bits of red beside 3-3", 16, 3, {0xFFC0, 0x0038, 0x0007},
         {0xFFC0, 0x0038, 0x0007, 0x8049, 0x0000, 0x4012},
         {0, 0, 255, 0, 0, 224, 0, 0, 224, 0, 0, 0, 32, 32, 128, 0, 0, 0, 0, 0, 64, 64, 64, 0}},
        {"no mask", 32, 1, {0x3FF00000, 0, 0x000003FF}, {0xFFFFFFFF, 0}, {255, 0, 255, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row is its bytes rounded up to a multiple of 4; for example, 3 pixels of 16 bits
        // take 6 bytes, and (6 + 3) / 4 * 4 gives 8.
        const std::size_t stride = (std::size_t(c.width) * std::size_t(c.bitCount) / 8 + 3) / 4 * 4;
        Bytes rows(stride * 2, 0xEE);  // padding that must not show
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            // Pixel i lands in row i / width, at column i % width within that row.
            std::uint8_t* at = rows.data() + (i / std::size_t(c.width)) * stride +
                               (i % std::size_t(c.width)) * std::size_t(c.bitCount / 8);
            // Bytes are stored low byte first, so a 16-bit case keeps only the two low bytes of
            // each value.
            for (int k = 0; k < c.bitCount / 8; ++k) at[k] = std::uint8_t(c.pixels[i] >> (8 * k));
        }
        // The output is prefilled with 0xEE so any byte the expander fails to write shows up as a
        // mismatch.
        Bytes out(std::size_t(c.width) * 2 * 4, 0xEE);
        expandColourMasks(rows.data(), c.width, 2, c.bitCount, c.masks, out.data());
        EXPECT_EQ(out, c.expanded);
    }
}
