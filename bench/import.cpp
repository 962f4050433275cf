// The import's heavy part: collecting the colours of 256 x 256 pictures that
// each hold 256 colours of their own, building the palette and adding every
// picture as a frame. The cost per pixel must not grow with the number of
// pictures (the colour list grows by 256 colours per picture).

#include "imaging/ProcessPicture1.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/Surface.h"
#include "sprite/hlspr.h"
#include "sprite/mixpals.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vorlet;

namespace {

constexpr int kSide = 256;

// Picture k holds the colours 1 + 256k ... 256 + 256k, each on side² / 256
// pixels.
std::vector<std::unique_ptr<Surface>> makePictures(int count, int side = kSide) {
    std::vector<std::unique_ptr<Surface>> pictures;
    for (int k = 0; k < count; ++k) {
        auto s = std::make_unique<Surface>(side, side);
        std::vector<std::uint8_t> bits(std::size_t(side) * side * 4);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint32_t c = 1 + std::uint32_t(k) * 256 + std::uint32_t((x * 7 + y * side) & 255);
                std::uint8_t* p = &bits[(std::size_t(y) * side + x) * 4];
                p[0] = std::uint8_t(c >> 16);
                p[1] = std::uint8_t(c >> 8);
                p[2] = std::uint8_t(c);
                p[3] = 0;
            }
        setBitmapBits(s->Image(), std::int64_t(bits.size()), bits.data());
        pictures.push_back(std::move(s));
    }
    return pictures;
}

void BM_CollectAndAddFrames(benchmark::State& state) {
    const int count = int(state.range(0));
    const auto pictures = makePictures(count);
    ImportPalette ip;
    SpriteDocument doc;
    Surface colors;
    for (auto _ : state) {
        ResetColorList(ip);
        for (const auto& p : pictures) CollectPictureColors(ip, *p);
        DrawColorList(ip, colors);
        BuildFinalPalette(ip, colors);
        NewSprite(doc, kSide, kSide, 2, 0);
        for (const auto& p : pictures)
            if (!AddFrame(doc, ip, *p)) state.SkipWithError("frame refused");
        benchmark::DoNotOptimize(doc.SprFrames.data());
    }
    const double pixels = double(count) * kSide * kSide;
    state.counters["per_pixel"] = benchmark::Counter(
        pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["colors"] = double(count) * 256;
}

// The collected colours of `count` pictures of 256 colours each, laid out as
// one picture and reduced to 256 colours from every pixel of it.
void BM_ReduceCollectedColours(benchmark::State& state) {
    const int count = int(state.range(0));
    ImportPalette ip;
    ResetColorList(ip);
    for (const auto& p : makePictures(count, 16)) CollectPictureColors(ip, *p);
    Surface colors;
    ProcessPicture1 counter;
    mDither8bpp dither;
    for (auto _ : state) {
        DrawColorList(ip, colors);
        if (!counter.is_more_than_256(colors)) state.SkipWithError("nothing to reduce");
        dither.transform_to_8bit(colors, colors, mDither8bpp::PaletteSample::EveryPixel);
    }
    state.counters["colors"] = ip.ColorCount;
}

}  // namespace

BENCHMARK(BM_ReduceCollectedColours)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectAndAddFrames)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
