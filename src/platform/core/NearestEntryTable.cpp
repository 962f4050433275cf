#include "platform/core/NearestEntryTable.h"

#include "platform/core/Gdi.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace vorlet {

// The search runs thousands of times per picture: where the processor has
// wide integer vectors it gets a build of its own for them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORLET_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VORLET_WIDE_VECTORS
#endif

namespace {

// Every search here looks for the least of keys that hold a distance and a
// place in one number, distance x 256 + place: the least key is the nearest
// place and, among equally near ones, the lowest. This answers the least of
// keyOf(0) .. keyOf(places - 1), places a multiple of 8: eight running
// minima make a loop the compiler turns into vector code. Always inlined, so
// that it is built for the wide vectors inside the functions that have them.
template <typename KeyOf>
[[gnu::always_inline]] inline std::int32_t leastKey(std::int32_t places, KeyOf keyOf) {
    std::int32_t least[8];
    for (int j = 0; j < 8; ++j) least[j] = INT32_MAX;
    for (std::int32_t i = 0; i < places; i += 8)
        for (int j = 0; j < 8; ++j) least[j] = std::min(least[j], keyOf(i + j));
    std::int32_t key = least[0];
    for (int j = 1; j < 8; ++j) key = std::min(key, least[j]);
    return key;
}

}  // namespace

void NearestEntryTable::assign(const PaletteEntry* entries, std::int32_t count) {
    count_ = entries ? std::clamp<std::int32_t>(count, 0, 256) : 0;
    // An unused place sits further from every colour than any real entry can
    // (3 x 255² < 3 x 1024²), so it never wins the search.
    for (std::int32_t i = 0; i < 256; ++i) {
        const bool used = i < count_;
        red_[i] = used ? entries[i].red : 1024 + 255;
        green_[i] = used ? entries[i].green : 1024 + 255;
        blue_[i] = used ? entries[i].blue : 1024 + 255;
    }
}

VORLET_WIDE_VECTORS
std::int32_t NearestEntryTable::nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    // The largest key, an unused place's, still fits 31 bits.
    const std::int32_t key = leastKey(256, [&](std::int32_t i) {
        const std::int32_t dr = red_[i] - red, dg = green_[i] - green, db = blue_[i] - blue;
        return ((dr * dr + dg * dg + db * db) << 8) | i;
    });
    return key & 0xFF;
}

namespace {

// Entries that may be nearest somewhere in a box of the grid, followed by
// copies of the first up to a multiple of 8: the searches go eight places at
// a time, and an entry met twice changes no answer.
struct GridCandidates {
    std::int32_t count = 0;
    alignas(64) std::int32_t red[256];
    alignas(64) std::int32_t green[256];
    alignas(64) std::int32_t blue[256];
    alignas(64) std::int32_t index[256];

    std::int32_t blocks() const { return (count + 7) / 8; }
    void padToBlock() {
        for (std::int32_t c = count; c < blocks() * 8; ++c) {
            red[c] = red[0];
            green[c] = green[0];
            blue[c] = blue[0];
            index[c] = index[0];
        }
    }
};

// A box of grid points: first and last point on the red, green and blue
// axes, and the levels' value step.
struct GridBox {
    std::int32_t r0, r1, g0, g1, b0, b1;
    std::int32_t step;
};

// The entries of `in` that may be nearest to some point of the box. Two
// tests leave an entry out, each only when it is further than another entry
// from every point of the box, so that it can neither be the nearest nor tie
// with it:
// - its nearest point of the box is further than `bound`, the distance of the
//   entry whose furthest corner is nearest (`f`) to its furthest corner;
// - it is further than `f` at every corner, and so, the difference of the
//   two distances being linear across the box, at every point.
VORLET_WIDE_VECTORS
void keepCandidates(const GridCandidates& in, const GridBox& box, GridCandidates& out) {
    const std::int32_t rLo = box.r0 * box.step, rHi = box.r1 * box.step;
    const std::int32_t gLo = box.g0 * box.step, gHi = box.g1 * box.step;
    const std::int32_t bLo = box.b0 * box.step, bHi = box.b1 * box.step;
    auto gap = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {  // to the nearest of lo..hi
        const std::int32_t d = std::max(std::max(lo - v, v - hi), 0);
        return d * d;
    };
    auto span = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {  // to the furthest of lo, hi
        const std::int32_t d = std::max(v - lo, hi - v);
        return d * d;
    };
    const std::int32_t key = leastKey(in.blocks() * 8, [&](std::int32_t c) {
        const std::int32_t furthest =
            span(in.red[c], rLo, rHi) + span(in.green[c], gLo, gHi) + span(in.blue[c], bLo, bHi);
        return (furthest << 8) | c;
    });
    const std::int32_t bound = key >> 8;
    const std::int32_t f = key & 0xFF;
    const std::int32_t fr = in.red[f], fg = in.green[f], fb = in.blue[f];
    const std::int32_t fNorm = fr * fr + fg * fg + fb * fb;
    // For an entry e, d(p, f) - d(p, e) = |f|² - |e|² - 2 p.(f - e): greatest
    // where each coordinate of p times its part of f - e is least.
    auto least2 = [](std::int32_t delta, std::int32_t lo, std::int32_t hi) {
        return std::min(lo * delta, hi * delta);
    };
    alignas(64) std::int32_t keep[256];
    for (std::int32_t c = 0; c < in.blocks() * 8; c += 8)
        for (int j = 0; j < 8; ++j) {
            const std::int32_t r = in.red[c + j], g = in.green[c + j], b = in.blue[c + j];
            const std::int32_t nearestPoint = gap(r, rLo, rHi) + gap(g, gLo, gHi) + gap(b, bLo, bHi);
            const std::int32_t eCanBeNearerBy = fNorm - (r * r + g * g + b * b) -
                                                2 * (least2(fr - r, rLo, rHi) + least2(fg - g, gLo, gHi) +
                                                     least2(fb - b, bLo, bHi));
            keep[c + j] = nearestPoint <= bound && eCanBeNearerBy >= 0;
        }
    // Every entry is written after the kept ones and counted only when kept:
    // about half are, which no branch would guess well.
    std::int32_t n = 0;
    for (std::int32_t c = 0; c < in.count; ++c) {
        out.red[n] = in.red[c];
        out.green[n] = in.green[c];
        out.blue[n] = in.blue[c];
        out.index[n] = in.index[c];
        n += keep[c];
    }
    out.count = n;
    out.padToBlock();
}

// The nearest of the candidates to (r, g, b), the lowest index of equally
// near ones.
VORLET_WIDE_VECTORS
std::int32_t nearestCandidate(const GridCandidates& in, std::int32_t r, std::int32_t g, std::int32_t b) {
    const std::int32_t key = leastKey(in.blocks() * 8, [&](std::int32_t c) {
        const std::int32_t dr = in.red[c] - r, dg = in.green[c] - g, db = in.blue[c] - b;
        return ((dr * dr + dg * dg + db * db) << 8) | in.index[c];
    });
    return key & 0xFF;
}

// Fills the box's points of `out` (levels a side), halving the box while it
// is more than four points a side; `scratch` holds one candidate list per
// level of halving from this one down. (Four points a side is where finding
// fewer candidates stops paying for itself.)
void searchBox(const GridCandidates& in, const GridBox& box, std::int32_t levels, GridCandidates* scratch,
               std::uint8_t* out) {
    GridCandidates& kept = scratch[0];
    keepCandidates(in, box, kept);
    const std::int32_t side = std::max({box.r1 - box.r0, box.g1 - box.g0, box.b1 - box.b0}) + 1;
    if (side <= 4) {
        for (std::int32_t r = box.r0; r <= box.r1; ++r)
            for (std::int32_t g = box.g0; g <= box.g1; ++g)
                for (std::int32_t b = box.b0; b <= box.b1; ++b)
                    out[(std::size_t(r) * std::size_t(levels) + std::size_t(g)) * std::size_t(levels) +
                        std::size_t(b)] =
                        static_cast<std::uint8_t>(nearestCandidate(kept, r * box.step, g * box.step, b * box.step));
        return;
    }
    const std::int32_t half = (side + 1) / 2;
    for (std::int32_t r = box.r0; r <= box.r1; r += half)
        for (std::int32_t g = box.g0; g <= box.g1; g += half)
            for (std::int32_t b = box.b0; b <= box.b1; b += half) {
                const GridBox part{r, std::min(r + half - 1, box.r1), g, std::min(g + half - 1, box.g1),
                                   b, std::min(b + half - 1, box.b1), box.step};
                searchBox(kept, part, levels, scratch + 1, out);
            }
}

}  // namespace

void NearestEntryTable::nearestOnGrid(std::int32_t levels, std::int32_t step, std::uint8_t* out) const {
    if (levels < 1 || levels > 16 || step < 0 || step * (levels - 1) > 255) return;
    if (count_ == 0) {
        std::fill(out, out + std::size_t(levels) * std::size_t(levels) * std::size_t(levels), std::uint8_t(0));
        return;
    }
    // The grid is searched box by box, each box among the entries that may
    // be nearest somewhere in it, which are found among its enclosing box's.
    auto all = std::make_unique<GridCandidates>();
    for (std::int32_t i = 0; i < count_; ++i) {
        all->red[i] = red_[i];
        all->green[i] = green_[i];
        all->blue[i] = blue_[i];
        all->index[i] = i;
    }
    all->count = count_;
    all->padToBlock();
    // 16, 8 and 4 points a side: three lists.
    auto scratch = std::make_unique<GridCandidates[]>(3);
    searchBox(*all, GridBox{0, levels - 1, 0, levels - 1, 0, levels - 1, step}, levels, scratch.get(), out);
}

}  // namespace vorlet
