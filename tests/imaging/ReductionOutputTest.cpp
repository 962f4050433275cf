// Exact output of the reduction to 256 colours on pictures of many colours.
// Its inner loops are tuned for speed; the palette, the lookup and every
// reduced pixel must stay what they were, byte for byte.

#include "imaging/cDIB.h"
#include "imaging/cPal8bpp.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/Gdi.h"
#include "platform/core/Surface.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vorlet;

namespace {

// Blue, green, red, 0 for pixel (x, y): gradients with a ripple, thousands
// of colours.
void manyColours(std::uint8_t* p, int x, int y, int k) {
    p[2] = std::uint8_t(x * 5 + y * 3 + k * 41 + ((x * y) >> 6));
    p[1] = std::uint8_t(y * 4 + ((x ^ (y * 3)) & 127) + k * 23);
    p[0] = std::uint8_t((x * x + y * y + k * 997) / 7 + x);
    p[3] = 0;
}

std::vector<std::uint8_t> picture(int w, int h, int k) {
    std::vector<std::uint8_t> bits(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) manyColours(&bits[(std::size_t(y) * w + x) * 4], x, y, k);
    return bits;
}

// The palette entry in use of least squared distance, the lowest on ties,
// found by looking at every one.
int fullSearch(const cPal8bpp& pal, int r, int g, int b) {
    int best = 0, bestD = 1 << 30;
    for (int i = 0; i < pal.Entries(); ++i) {
        const int dr = pal.rgbR(std::uint8_t(i)) - r, dg = pal.rgbG(std::uint8_t(i)) - g,
                  db = pal.rgbB(std::uint8_t(i)) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

TEST(ReductionOutput, ReducedPicturesKeepEveryByte) {
    struct Case {
        const char* name;
        int width, height, k;
        mDither8bpp::PaletteSample sample;
        std::uint64_t hash;
    } cases[] = {
        {"256 x 256 sampled", 256, 256, 0, mDither8bpp::PaletteSample::FitIn150, 0x0ad0ce2398129d06},
        {"200 x 120 sampled", 200, 120, 3, mDither8bpp::PaletteSample::FitIn150, 0x25c38edcd0c3e73b},
        {"512 x 52 every pixel", 512, 52, 7, mDither8bpp::PaletteSample::EveryPixel, 0xf3f54826afd90700},
    };
    mDither8bpp dither;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(c.width, c.height);
        const auto bits = picture(c.width, c.height, c.k);
        ASSERT_EQ(setBitmapBits(s.Image(), std::int64_t(bits.size()), bits.data()),
                  std::int32_t(bits.size()));
        ASSERT_TRUE(dither.transform_to_8bit(s, s, c.sample));
        std::vector<std::uint8_t> out(bits.size());
        ASSERT_EQ(getBitmapBits(s.Image(), std::int64_t(out.size()), out.data()), std::int32_t(out.size()));
        EXPECT_EQ(test::fnv1a(out.data(), out.size()), c.hash);
    }
}

TEST(ReductionOutput, OctreePalettesKeepEveryEntry) {
    struct Case {
        const char* name;
        int width, height, k, colours, level;
        float weightR, weightG, weightB;
        std::uint64_t hash;
    } cases[] = {
        {"150 x 150, 256 colours", 150, 150, 1, 256, 8, 1, 1, 1, 0x487fa5b75ca7f0ca},
        {"150 x 150, 16 colours, 5 levels", 150, 150, 2, 16, 5, 1, 1, 1, 0x0b6cb7db93f8d96f},
        {"97 x 61, 256 colours", 97, 61, 5, 256, 8, 1, 1, 1, 0x417bf50005854c7b},
        {"120 x 90, weighted", 120, 90, 4, 64, 8, 0.5f, 1.25f, 1.0f, 0xae43035a42602017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bits = picture(c.width, c.height, c.k);
        cPal8bpp pal;
        pal.CreateOptimal(bits.data(), c.width, c.height, c.colours, c.level, c.weightR, c.weightG,
                          c.weightB);
        std::uint8_t entries = static_cast<std::uint8_t>(pal.Entries());
        std::uint64_t h = test::fnv1a(&entries, 1);
        h = test::fnv1a(pal.lpPalette(), 1024, h);
        EXPECT_EQ(h, c.hash);
    }
}

// The nearest entry is the one of least squared distance among the entries in
// use, the lowest such index on ties, whatever lies in the entries after them.
TEST(ReductionOutput, ClosestIndexIsTheLowestNearestEntryInUse) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return std::uint8_t(seed >> 24);
    };
    for (int entries : {1, 2, 7, 100, 255, 256}) {
        SCOPED_TRACE(entries);
        cPal8bpp pal;
        pal.Initialize(static_cast<std::int16_t>(entries));
        for (int i = 0; i < 256; ++i) {
            // Coarse values make many ties, and repeated entries exact ones.
            const auto v = [&] { return std::uint8_t(next() & 0xE0); };
            pal.setRgbR(std::uint8_t(i), v());
            pal.setRgbG(std::uint8_t(i), v());
            pal.setRgbB(std::uint8_t(i), v());
        }
        pal.BuildLogicalPalette();
        for (int q = 0; q < 3000; ++q) {
            const std::uint8_t r = next(), g = next(), b = next();
            ASSERT_EQ(pal.ClosestIndex(r, g, b), fullSearch(pal, r, g, b)) << int(r) << "," << int(g) << "," << int(b);
        }
    }
}

// The dither's 16 x 16 x 16 table holds, at every cell, what a search of the
// whole palette finds: the least squared distance among the entries in use,
// the lowest such index on ties. Palettes the octree builds from pictures,
// palettes of repeated and coarse entries, and no palette at all.
TEST(ReductionOutput, TheGridOfNearestEntriesIsTheFullSearchAtEveryCell) {
    auto expectFullSearch = [&](const cPal8bpp& pal) {
        std::uint8_t grid[16][16][16];
        std::memset(grid, 0xEE, sizeof grid);
        pal.ClosestIndexGrid16(17, grid);
        for (int r = 0; r < 16; ++r)
            for (int g = 0; g < 16; ++g)
                for (int b = 0; b < 16; ++b) {
                    ASSERT_EQ(grid[r][g][b], fullSearch(pal, 17 * r, 17 * g, 17 * b)) << r << "," << g << "," << b;
                    ASSERT_EQ(grid[r][g][b], pal.ClosestIndex(std::uint8_t(17 * r), std::uint8_t(17 * g),
                                                               std::uint8_t(17 * b)));
                }
    };
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const int w = 40 + 23 * k, h = 150 - 9 * k;
        const auto bits = picture(w, h, k);
        cPal8bpp pal;
        pal.CreateOptimal(bits.data(), w, h, k < 6 ? 256 : 4 + 20 * k, 8, 1, 1, 1);
        expectFullSearch(pal);
    }
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return std::uint8_t(seed >> 24);
    };
    for (int entries : {1, 2, 16, 128, 256}) {
        SCOPED_TRACE(entries);
        cPal8bpp pal;
        pal.Initialize(static_cast<std::int16_t>(entries));
        for (int i = 0; i < 256; ++i) {
            // Entries on the grid's own levels and half-way between them: ties everywhere.
            pal.setRgbR(std::uint8_t(i), std::uint8_t(17 * (next() % 8) * 2));
            pal.setRgbG(std::uint8_t(i), std::uint8_t(17 * (next() % 8) * 2));
            pal.setRgbB(std::uint8_t(i), std::uint8_t(17 * (next() % 8) * 2));
        }
        pal.BuildLogicalPalette();
        expectFullSearch(pal);
    }
    cPal8bpp none;
    std::uint8_t grid[16][16][16];
    std::memset(grid, 0xEE, sizeof grid);
    none.ClosestIndexGrid16(17, grid);
    for (int c = 0; c < 4096; ++c) ASSERT_EQ((&grid[0][0][0])[c], 0);
}
