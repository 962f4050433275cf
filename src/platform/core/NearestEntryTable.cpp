#include "platform/core/NearestEntryTable.h"

#include "platform/core/Gdi.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace vorlet {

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

// The search runs thousands of times per picture: where the processor has
// wide integer vectors it gets a build of its own for them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORLET_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VORLET_WIDE_VECTORS
#endif

VORLET_WIDE_VECTORS
std::int32_t NearestEntryTable::nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    // Distance and place in one key, distance x 256 + place: the least key is
    // the nearest entry and, among equally near ones, the lowest. Eight
    // running minima over the 256 places make a loop the compiler turns into
    // vector code. The largest key, an unused place's, still fits 31 bits.
    std::int32_t least[8];
    for (int j = 0; j < 8; ++j) least[j] = INT32_MAX;
    for (int i = 0; i < 256; i += 8)
        for (int j = 0; j < 8; ++j) {
            const std::int32_t dr = red_[i + j] - red, dg = green_[i + j] - green,
                               db = blue_[i + j] - blue;
            const std::int32_t key = ((dr * dr + dg * dg + db * db) << 8) | (i + j);
            least[j] = std::min(least[j], key);
        }
    std::int32_t key = least[0];
    for (int j = 1; j < 8; ++j) key = std::min(key, least[j]);
    return key & 0xFF;
}

namespace {

// Entries that may be nearest somewhere in a box of the grid, followed by
// copies of the first up to a multiple of 8: the loops below go eight places
// at a time, which the compiler turns into vector code, and an entry met
// twice changes no answer.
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

// A box of grid points: first and last point on each axis, and the levels'
// value step.
struct GridBox {
    std::int32_t x0, x1, y0, y1, z0, z1;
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
    const std::int32_t rLo = box.x0 * box.step, rHi = box.x1 * box.step;
    const std::int32_t gLo = box.y0 * box.step, gHi = box.y1 * box.step;
    const std::int32_t bLo = box.z0 * box.step, bHi = box.z1 * box.step;
    auto gap = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {  // to the nearest of lo..hi
        const std::int32_t d = std::max(std::max(lo - v, v - hi), 0);
        return d * d;
    };
    auto span = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {  // to the furthest of lo, hi
        const std::int32_t d = std::max(v - lo, hi - v);
        return d * d;
    };
    // Distance and place in one key, as in nearest().
    std::int32_t least[8];
    for (int j = 0; j < 8; ++j) least[j] = INT32_MAX;
    for (std::int32_t c = 0; c < in.blocks() * 8; c += 8)
        for (int j = 0; j < 8; ++j) {
            const std::int32_t furthest = span(in.red[c + j], rLo, rHi) + span(in.green[c + j], gLo, gHi) +
                                          span(in.blue[c + j], bLo, bHi);
            least[j] = std::min(least[j], (furthest << 8) | (c + j));
        }
    std::int32_t key = least[0];
    for (int j = 1; j < 8; ++j) key = std::min(key, least[j]);
    const std::int32_t bound = key >> 8;
    const std::int32_t f = key & 0xFF;
    const std::int32_t fr = in.red[f], fg = in.green[f], fb = in.blue[f];
    const std::int32_t fNorm = fr * fr + fg * fg + fb * fb;
    // d(p, f) - d(p, e) = |f|² - |e|² - 2 p.(f - e): greatest where each
    // coordinate of p times its part of f - e is least.
    auto least2 = [](std::int32_t delta, std::int32_t lo, std::int32_t hi) {
        return std::min(lo * delta, hi * delta);
    };
    alignas(64) std::int32_t keep[256];
    for (std::int32_t c = 0; c < in.blocks() * 8; c += 8)
        for (int j = 0; j < 8; ++j) {
            const std::int32_t r = in.red[c + j], g = in.green[c + j], b = in.blue[c + j];
            const std::int32_t nearestPoint = gap(r, rLo, rHi) + gap(g, gLo, gHi) + gap(b, bLo, bHi);
            const std::int32_t fNearerBy = fNorm - (r * r + g * g + b * b) -
                                           2 * (least2(fr - r, rLo, rHi) + least2(fg - g, gLo, gHi) +
                                                least2(fb - b, bLo, bHi));
            keep[c + j] = nearestPoint <= bound && fNearerBy >= 0;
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
    // Distance and index in one key, as in nearest().
    std::int32_t least[8];
    for (int j = 0; j < 8; ++j) least[j] = INT32_MAX;
    for (std::int32_t c = 0; c < in.blocks() * 8; c += 8)
        for (int j = 0; j < 8; ++j) {
            const std::int32_t dr = in.red[c + j] - r, dg = in.green[c + j] - g, db = in.blue[c + j] - b;
            least[j] = std::min(least[j], ((dr * dr + dg * dg + db * db) << 8) | in.index[c + j]);
        }
    std::int32_t key = least[0];
    for (int j = 1; j < 8; ++j) key = std::min(key, least[j]);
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
    const std::int32_t side = std::max({box.x1 - box.x0, box.y1 - box.y0, box.z1 - box.z0}) + 1;
    if (side <= 4) {
        for (std::int32_t x = box.x0; x <= box.x1; ++x)
            for (std::int32_t y = box.y0; y <= box.y1; ++y)
                for (std::int32_t z = box.z0; z <= box.z1; ++z)
                    out[(std::size_t(x) * std::size_t(levels) + std::size_t(y)) * std::size_t(levels) +
                        std::size_t(z)] =
                        static_cast<std::uint8_t>(nearestCandidate(kept, x * box.step, y * box.step, z * box.step));
        return;
    }
    const std::int32_t half = (side + 1) / 2;
    for (std::int32_t x = box.x0; x <= box.x1; x += half)
        for (std::int32_t y = box.y0; y <= box.y1; y += half)
            for (std::int32_t z = box.z0; z <= box.z1; z += half) {
                const GridBox part{x, std::min(x + half - 1, box.x1), y, std::min(y + half - 1, box.y1),
                                   z, std::min(z + half - 1, box.z1), box.step};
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
