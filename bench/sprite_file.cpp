// Saving and opening a large sprite (2,000 frames of 256 x 256) against
// writing and reading the same bytes in one call, and the heap the open needs
// at its peak, as a share of the file's size.

#include "platform/core/Bytes.h"
#include "platform/core/Messages.h"
#include "platform/core/SaveFile.h"
#include "sprite/hlspr.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

using namespace vorlet;

// Every heap block is counted, so the open's peak can be read off.
namespace {
// g_live holds the bytes of every block now live, as malloc_usable_size reports them, so it can
// run above the sizes asked for; g_peak is the highest g_live reached since it was last set.
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void* counted(std::size_t n) {
    // A request for zero bytes asks malloc for one, so that a null result can only mean the heap
    // is exhausted and new never hands back null.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const std::int64_t live = g_live += std::int64_t(malloc_usable_size(p));
    std::int64_t peak = g_peak.load();
    // The peak is raised only while this block's total beats it; a failed exchange reloads peak
    // with the current value, so two threads raising it at once keep the larger.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}
void uncounted(void* p) {
    if (!p) return;
    // The same usable size that was added is taken off, so each block leaves g_live as it found
    // it.
    g_live -= std::int64_t(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
// The sized forms ignore the size given, since the count works from the block itself.
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

constexpr int kFrames = 2000;
constexpr int kSide = 256;

struct SpriteFile {
    SpriteFile() {
        path = (std::filesystem::temp_directory_path() / "vorlet-bench-2000.spr").string();
        NewSprite(doc, kSide, kSide, 2, 0);
        for (int k = 0; k < kFrames; ++k) {
            FrameData f;
            f.Pixels.resize(std::size_t(kSide) * kSide);
            // Each byte is (7i + k) mod 256: in frame 1, pixel 2 holds 15.
            for (std::size_t i = 0; i < f.Pixels.size(); ++i) f.Pixels[i] = std::uint8_t(i * 7 + k);
            doc.SprFrames.push_back(std::move(f));
            doc.FrameOrder.push_back(k);
        }
        doc.SprHeader.NumFrames = kFrames;
        for (int i = 0; i < 256; ++i) doc.SprPalette.Entries[i] = {std::uint8_t(i), std::uint8_t(255 - i), 7};
        // The encoded bytes are kept for the one-call benchmarks and written to the file that the
        // open and save benchmarks use.
        EncodeSprite(doc, bytes);
        saveFileBytes(path, bytes);
    }
    ~SpriteFile() { std::filesystem::remove(path); }
    SpriteDocument doc;
    Bytes bytes;
    std::string path;
};

SpriteFile& sprite() {
    // Built on first use, so the 2,000 frames are made once and shared by every benchmark.
    static SpriteFile s;
    return s;
}

void sizeCounters(benchmark::State& state) {
    state.counters["MB"] = double(sprite().bytes.size()) / 1e6;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sprite().bytes.size()));
}

void BM_SaveSprite(benchmark::State& state) {
    const SpriteFile& s = sprite();
    for (auto _ : state)
        if (!SaveSprite(s.doc, s.path)) state.SkipWithError("save failed");
    sizeCounters(state);
}

void BM_WriteBytesInOneCall(benchmark::State& state) {
    const SpriteFile& s = sprite();
    for (auto _ : state)
        if (!saveFileBytes(s.path, s.bytes)) state.SkipWithError("write failed");
    sizeCounters(state);
}

void BM_OpenSprite(benchmark::State& state) {
    const SpriteFile& s = sprite();
    double peakRatio = 0;
    for (auto _ : state) {
        SpriteDocument doc;
        state.PauseTiming();
        const std::int64_t before = g_live.load();
        // The reset sets g_peak to the live bytes before the open, so the peak counts only what
        // LoadSprite raises; it happens with timing paused.
        g_peak = before;
        state.ResumeTiming();
        if (!LoadSprite(doc, s.path)) state.SkipWithError("open failed");
        state.PauseTiming();
        // The worst iteration is kept: an open peaking 2 MB above the start on a 1 MB file gives
        // 2.
        peakRatio = std::max(peakRatio, double(g_peak.load() - before) / double(s.bytes.size()));
        state.ResumeTiming();
    }
    state.counters["peak_heap_per_file_byte"] = peakRatio;
    sizeCounters(state);
}

void BM_ReadBytesInOneCall(benchmark::State& state) {
    const SpriteFile& s = sprite();
    for (auto _ : state) {
        Bytes data;
        if (!readFileBytes(s.path, data)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.data());
    }
    sizeCounters(state);
}

}  // namespace

BENCHMARK(BM_SaveSprite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteBytesInOneCall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenSprite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBytesInOneCall)->Unit(benchmark::kMillisecond)->UseRealTime();
