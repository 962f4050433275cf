// The reduction of a picture to 256 colours and the colour-count test, on a
// 256 x 256 picture of many colours (the largest picture an import takes).

#include "imaging/ProcessPicture1.h"
#include "imaging/cPal8bpp.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/Surface.h"

#include <benchmark/benchmark.h>

using namespace vorlet;

namespace {

constexpr int kSide = 256;

// A smooth gradient with some noise: tens of thousands of colours (a few
// thousand, close together, on a small picture).
void fillManyColours(Surface& s) {
    std::uint32_t seed = 12345;
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t noise = (seed >> 16) & 15;
            const std::uint32_t r = (x + noise) & 255;
            const std::uint32_t g = (y + noise) & 255;
            const std::uint32_t b = ((x + y) / 2) & 255;
            s.PSet(float(x), float(y), r | (g << 8) | (b << 16));
        }
}

// Exactly 256 colours: the test has to look at every pixel.
void fill256Colours(Surface& s) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::uint32_t c = static_cast<std::uint32_t>((x * 7 + y * 13) & 255);
            s.PSet(float(x), float(y), c | ((255 - c) << 8) | (64u << 16));
        }
}

void BM_transform_to_8bit(benchmark::State& state) {
    Surface source(kSide, kSide);
    fillManyColours(source);
    Surface destination(kSide, kSide);
    mDither8bpp dither;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dither.transform_to_8bit(source, destination));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_transform_to_8bit)->Unit(benchmark::kMillisecond);

void BM_is_more_than_256_many(benchmark::State& state) {
    Surface picture(kSide, kSide);
    fillManyColours(picture);
    ProcessPicture1 counter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(counter.is_more_than_256(picture));
    }
}
BENCHMARK(BM_is_more_than_256_many)->Unit(benchmark::kMicrosecond);

void BM_is_more_than_256_exactly256(benchmark::State& state) {
    Surface picture(kSide, kSide);
    fill256Colours(picture);
    ProcessPicture1 counter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(counter.is_more_than_256(picture));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_is_more_than_256_exactly256)->Unit(benchmark::kMillisecond);

// The reduction's table of nearest palette entries, 16 x 16 x 16 cells, for
// the octree palette of a picture of many colours (256 x 256, or 64 x 64,
// whose palette lies close together): searched cell by cell through the
// whole palette, and on the grid.
void octreePalette(cPal8bpp& palette, int side) {
    Surface picture(side, side);
    fillManyColours(picture);
    palette.CreateOptimal(picture.imageBits(), side, side, 256, 8, 1, 1, 1);
}

void BM_nearest_entries_cell_by_cell(benchmark::State& state) {
    cPal8bpp palette;
    octreePalette(palette, int(state.range(0)));
    std::uint8_t table[16][16][16];
    for (auto _ : state) {
        for (int r = 0; r < 16; ++r)
            for (int g = 0; g < 16; ++g)
                for (int b = 0; b < 16; ++b)
                    table[r][g][b] = palette.ClosestIndex(std::uint8_t(17 * r), std::uint8_t(17 * g),
                                                          std::uint8_t(17 * b));
        benchmark::DoNotOptimize(table);
    }
    state.counters["entries"] = palette.Entries();
}
BENCHMARK(BM_nearest_entries_cell_by_cell)->Arg(256)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_nearest_entries_on_the_grid(benchmark::State& state) {
    cPal8bpp palette;
    octreePalette(palette, int(state.range(0)));
    std::uint8_t table[16][16][16];
    for (auto _ : state) {
        palette.ClosestIndexGrid16(17, table);
        benchmark::DoNotOptimize(table);
    }
    state.counters["entries"] = palette.Entries();
}
BENCHMARK(BM_nearest_entries_on_the_grid)->Arg(256)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
