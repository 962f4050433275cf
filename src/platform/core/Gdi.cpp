/*
 * Keeps a GDI-style set of drawing objects in memory: one registry, made on first use, maps
 * integer handles to bitmaps, device contexts, palettes and brushes held in a variant. Memory
 * device contexts select a bitmap, and each bitmap counts the contexts holding it so that
 * deleteObject refuses it while it is selected; every new memory context starts on a shared 1x1
 * monochrome stock bitmap. Blits and fills find each context's selected bitmap and go through
 * copyPixels or PixelWriter, which convert between depths through 24-bit quads and nearest
 * colour-table entries. SpareMemory keeps the memory of deleted bitmaps for the next bitmap of the
 * same size.
 */
#include "platform/core/Gdi.h"

#include "platform/core/AddressSanitizer.h"
#include "platform/core/Bmp.h"
#include "platform/core/NearestEntryTable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

namespace vorlet {
namespace {

// A bitmap's pixel memory, taken uninitialised: each maker of a bitmap
// either clears it or writes every byte, so no byte is written twice.
class PixelMemory {
public:
    PixelMemory() = default;
    explicit PixelMemory(std::size_t size)
        : data_(size > 0 ? new std::uint8_t[size] : nullptr), size_(size) {}
    // A copy gets its own memory of the same size; copyBetween and alphaBlend rely on this to
    // snapshot a bitmap drawn onto itself.
    PixelMemory(const PixelMemory& other) : PixelMemory(other.size_) {
        if (size_ > 0) std::memcpy(data_.get(), other.data_.get(), size_);
    }
    PixelMemory& operator=(const PixelMemory& other) {
        // Builds the copy first and then moves it in, so a failed allocation leaves this object as
        // it was.
        if (this != &other) *this = PixelMemory(other);
        return *this;
    }
    PixelMemory(PixelMemory&&) noexcept = default;
    PixelMemory& operator=(PixelMemory&&) noexcept = default;
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

// The pixel memory of the last bitmaps deleted, kept for the next bitmaps of
// the same size. Pictures of one size made one after another (an import
// makes and drops several bitmaps per picture) then reuse memory already in
// place; fresh memory would be faulted in and zeroed by the system, page by
// page, for every picture.
// While kept, the memory is poisoned for AddressSanitizer, so that a pointer
// kept past deleteObject is reported rather than writing into the next
// picture; it is opened again, its bytes as they were, when handed out or
// freed.
class SpareMemory {
public:
    SpareMemory() = default;
    SpareMemory(const SpareMemory&) = delete;
    SpareMemory& operator=(const SpareMemory&) = delete;
    ~SpareMemory() {
        for (PixelMemory& m : kept_) open(m);
    }

    // Hands out the first kept block of exactly this size; a size with no match gets fresh,
    // uninitialised memory, so callers must clear or fill it.
    PixelMemory take(std::size_t size) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->size() != size) continue;
            PixelMemory m = std::move(*it);
            kept_.erase(it);
            keptBytes_ -= size;
            open(m);
            return m;
        }
        return PixelMemory(size);
    }
    void give(PixelMemory&& m) {
        // Empty memory and blocks over the byte limit are not kept; they stay in `m` and are freed
        // with the caller's object.
        if (m.empty() || m.size() > kMostBytes) return;
        keptBytes_ += m.size();
        kept_.push_back(std::move(m));
        poisonMemory(kept_.back().data(), kept_.back().size());
        // The oldest go first.
        while (kept_.size() > kMostKept || keptBytes_ > kMostBytes) {
            // Three 6 MiB blocks given in turn reach 18 MiB, over the 16 MiB limit, so the first
            // goes and 12 MiB stay.
            keptBytes_ -= kept_.front().size();
            open(kept_.front());
            kept_.erase(kept_.begin());
        }
    }

private:
    // Unpoisons memory before it is handed out or freed, so its new owner or the allocator may
    // touch it.
    static void open(PixelMemory& m) { unpoisonMemory(m.data(), m.size()); }

    static constexpr std::size_t kMostKept = 4;
    static constexpr std::size_t kMostBytes = std::size_t(16) << 20;
    std::vector<PixelMemory> kept_;
    std::size_t keptBytes_ = 0;
};

// Pixels are `height` rows of `stride` bytes each, stored top row first or, when topDown is false,
// bottom row first.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;  // always >= 0
    std::int32_t bpp = 32;
    bool topDown = true;
    bool dibSection = false;
    std::int32_t stride = 0;
    PixelMemory bits;
    std::vector<RgbQuad> table;  // 2^bpp entries for <= 8 bits
    std::int32_t selections = 0;  // device contexts holding it

    // Maps picture row y, counted from the top, to its place in memory: with height 10 and
    // bottom-up storage, y = 0 is memory row 9.
    std::uint8_t* row(std::int32_t y) {
        const std::int32_t m = topDown ? y : height - 1 - y;
        return bits.data() + static_cast<std::size_t>(m) * static_cast<std::size_t>(stride);
    }
    const std::uint8_t* row(std::int32_t y) const {
        return const_cast<Bitmap*>(this)->row(y);
    }
};

// A screen context holds no bitmap; selectedIn gives nothing for it, so every drawing call on it
// fails.
struct DeviceContext {
    bool screen = false;
    GdiHandle bitmap = 0;
    std::int32_t stretchMode = kStretchBlackOnWhite;
};

struct Palette {
    NearestEntryTable table;
};

struct Brush {
    std::uint32_t color = 0;
};

using Object = std::variant<Bitmap, DeviceContext, Palette, Brush>;

// Owns every object. Handles are handed out in increasing order from 1, and 0 stands for none or
// failure throughout.
struct Registry {
    std::unordered_map<GdiHandle, std::unique_ptr<Object>> objects;
    SpareMemory spare;
    GdiHandle next = 1;
    GdiHandle stockBitmap = 0;

    GdiHandle add(Object&& o) {
        // Once the counter reaches INT32_MAX, every creation fails and returns 0.
        if (next == INT32_MAX) return 0;  // handles are never reused
        const GdiHandle h = next++;
        objects.emplace(h, std::make_unique<Object>(std::move(o)));
        return h;
    }
    template <class T>
    T* get(GdiHandle h) {
        if (h == 0) return nullptr;
        auto it = objects.find(h);
        if (it == objects.end()) return nullptr;
        return std::get_if<T>(it->second.get());
    }
};

// The stock bitmap is made on the first call, so every caller sees it.
Registry& registry() {
    static Registry r;
    if (r.stockBitmap == 0) {
        // The classic fresh memory context holds a 1x1 monochrome bitmap.
        Bitmap b;
        b.width = 1;
        b.height = 1;
        b.bpp = 1;
        b.topDown = true;
        b.stride = 2;
        // Both bytes are cleared, so the single pixel reads as index 0, the black table entry.
        b.bits = PixelMemory(2);
        std::memset(b.bits.data(), 0, 2);
        b.table = {RgbQuad{0, 0, 0, 0}, RgbQuad{255, 255, 255, 0}};
        r.stockBitmap = r.add(Object(std::move(b)));
    }
    return r;
}

Bitmap* bitmapOf(GdiHandle h) { return registry().get<Bitmap>(h); }
DeviceContext* dcOf(GdiHandle h) { return registry().get<DeviceContext>(h); }

// The bitmap a memory context draws on. Null for an unknown or screen context, or when its handle
// no longer names a bitmap.
Bitmap* selectedIn(GdiHandle dc) {
    DeviceContext* d = dcOf(dc);
    if (!d || d->screen) return nullptr;
    return bitmapOf(d->bitmap);
}

bool supportedDepth(std::int32_t bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// How a new bitmap's pixels start: cleared, or as they come, for a maker
// that writes every byte of them.
enum class NewPixels { Cleared, WrittenByMaker };

// Makes an unregistered bitmap; false when the size is unusable.
bool makeBitmap(Bitmap& b, std::int32_t width, std::int32_t height, std::int32_t bpp,
                bool topDown, bool dibSection, bool allowEmpty, NewPixels pixels) {
    if (!supportedDepth(bpp)) return false;
    if (width < 0 || height < 0) return false;
    if (!allowEmpty && (width == 0 || height == 0)) return false;
    // Only DIB sections use their depth's padded row width; the other bitmaps made here are 32
    // bpp, four bytes a pixel, so a 100x50 compatible bitmap has stride 400 and 20000 bytes.
    const std::int64_t stride = dibSection ? dibRowBytes(width, bpp) : std::int64_t(width) * 4;
    if (stride < 0) return false;
    const std::int64_t bytes = stride * std::int64_t(height);
    // Sizes over kMaxBitmapBytes or INT32_MAX fail, which keeps the byte counts used later within
    // 32 bits.
    if (bytes > kMaxBitmapBytes || bytes > INT32_MAX) return false;
    b.width = width;
    b.height = height;
    b.bpp = bpp;
    b.topDown = topDown;
    b.dibSection = dibSection;
    b.stride = static_cast<std::int32_t>(stride);
    // With allowEmpty, zero rows or columns give zero bytes: no memory, no clearing and a null
    // data pointer.
    b.bits = registry().spare.take(static_cast<std::size_t>(bytes));
    if (pixels == NewPixels::Cleared && !b.bits.empty()) std::memset(b.bits.data(), 0, b.bits.size());
    // Indexed depths get a table of 2^bpp entries, all zero (black) until set; other depths get
    // none.
    b.table.assign(bpp <= 8 ? (std::size_t(1) << bpp) : 0, RgbQuad{});
    return true;
}

// ---- pixel access --------------------------------------------------------
// Colours inside the blits are "quads": B | G << 8 | R << 16 | fourth << 24,
// the little-endian reading of a 32-bit pixel.

inline std::uint32_t quadOf(const RgbQuad& q) {
    // Leaves out the entry's fourth byte, so table colours always carry a zero fourth byte.
    return std::uint32_t(q.blue) | (std::uint32_t(q.green) << 8) | (std::uint32_t(q.red) << 16);
}
inline std::uint32_t quadFromColor(std::uint32_t c) {  // 0x00BBGGRR -> quad
    // Swaps the outer bytes and drops the high one: colour 0x00112233 becomes quad 0x00332211,
    // with blue 0x11 in the low byte.
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}
// The same swap back, dropping the fourth byte.
inline std::uint32_t colorFromQuad(std::uint32_t q) {
    return ((q >> 16) & 0xFF) | (q & 0xFF00) | ((q & 0xFF) << 16);
}

// Reads pixel x of an indexed row. At 1 bpp pixel 0 is the high bit, so x = 10 reads byte 1, bit
// 5; at 4 bpp an even x is the high nibble; 8 bpp takes a whole byte.
inline std::uint32_t readIndex(const std::uint8_t* row, std::int32_t x, std::int32_t bpp) {
    switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
    }
}

// Changes only pixel x's bits within its byte and keeps its neighbours; v is cut to the depth.
inline void writeIndex(std::uint8_t* row, std::int32_t x, std::int32_t bpp, std::uint32_t v) {
    switch (bpp) {
    case 1: {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~mask) | ((v & 1) ? mask : 0));
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (v & 0x0F));
        else
            row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    default: row[x] = static_cast<std::uint8_t>(v); break;
    }
}

// Reads pixel x as a quad. 32 bpp gives all four bytes, the fourth included, and 24 bpp gives B, G
// and R. 16 bpp is read little-endian as 5-5-5 with blue lowest, each field going through
// widen5To8. Indexed pixels give their table colour, or 0 past the table.
std::uint32_t readQuad(const Bitmap& b, const std::uint8_t* row, std::int32_t x) {
    switch (b.bpp) {
    case 32: {
        std::uint32_t q;
        std::memcpy(&q, row + std::size_t(x) * 4, 4);
        return q;
    }
    case 24: {
        const std::uint8_t* p = row + std::size_t(x) * 3;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    }
    case 16: {
        const std::uint32_t v = std::uint32_t(row[std::size_t(x) * 2]) |
                                (std::uint32_t(row[std::size_t(x) * 2 + 1]) << 8);
        return std::uint32_t(widen5To8(v)) | (std::uint32_t(widen5To8(v >> 5)) << 8) |
               (std::uint32_t(widen5To8(v >> 10)) << 16);
    }
    default: {
        const std::uint32_t i = readIndex(row, x, b.bpp);
        return i < b.table.size() ? quadOf(b.table[i]) : 0;
    }
    }
}

// The distance is at most 3 * 255^2 = 195075, so it fits.
std::uint32_t squaredDistance(std::uint32_t q, const RgbQuad& e) {
    const int db = int(q & 0xFF) - e.blue;
    const int dg = int((q >> 8) & 0xFF) - e.green;
    const int dr = int((q >> 16) & 0xFF) - e.red;
    return std::uint32_t(db * db + dg * dg + dr * dr);
}

// Writes pixels of one destination, remembering nearest-entry answers.
class PixelWriter {
public:
    explicit PixelWriter(Bitmap& dst) : dst_(dst) {}

    // 32-bit pixels get a zero fourth byte, and 16-bit ones keep the top five bits of each
    // channel, so quad 0x00FF8000 becomes 0x7E00. Indexed ones get the nearest table entry.
    void put(std::uint8_t* row, std::int32_t x, std::uint32_t quad) {
        switch (dst_.bpp) {
        case 32: {
            const std::uint32_t q = quad & 0x00FFFFFF;
            std::memcpy(row + std::size_t(x) * 4, &q, 4);
            break;
        }
        case 24: {
            std::uint8_t* p = row + std::size_t(x) * 3;
            p[0] = std::uint8_t(quad);
            p[1] = std::uint8_t(quad >> 8);
            p[2] = std::uint8_t(quad >> 16);
            break;
        }
        case 16: {
            const std::uint32_t v = ((quad >> 3) & 0x1F) | (((quad >> 11) & 0x1F) << 5) |
                                    (((quad >> 19) & 0x1F) << 10);
            row[std::size_t(x) * 2] = std::uint8_t(v);
            row[std::size_t(x) * 2 + 1] = std::uint8_t(v >> 8);
            break;
        }
        default: writeIndex(row, x, dst_.bpp, nearest(quad)); break;
        }
    }

private:
    // The first entry at the least distance wins, an exact match stops the search, and an empty
    // table gives 0. Answers are cached per quad for the writer's life, so the table must not
    // change while a writer is in use.
    std::uint32_t nearest(std::uint32_t quad) {
        quad &= 0x00FFFFFF;
        auto it = cache_.find(quad);
        if (it != cache_.end()) return it->second;
        std::uint32_t best = 0;
        std::uint32_t bestD = UINT32_MAX;
        for (std::uint32_t i = 0; i < dst_.table.size(); ++i) {
            const std::uint32_t d = squaredDistance(quad, dst_.table[i]);
            if (d < bestD) {
                bestD = d;
                best = i;
                if (d == 0) break;
            }
        }
        cache_.emplace(quad, best);
        return best;
    }

    Bitmap& dst_;
    std::unordered_map<std::uint32_t, std::uint32_t> cache_;
};

// Copies one pixel between bitmaps following the depth rules.
class PixelCopier {
public:
    PixelCopier(const Bitmap& src, Bitmap& dst) : src_(src), dst_(dst), writer_(dst) {
        // Same-depth indexed copies move indices, not colours, so the destination's own table
        // decides their look.
        indices_ = src.bpp <= 8 && src.bpp == dst.bpp;
        // A 32-to-32 copy moves all four bytes, the fourth included, unlike put, which clears it.
        raw32_ = src.bpp == 32 && dst.bpp == 32;
    }
    void copy(const std::uint8_t* srow, std::int32_t sx, std::uint8_t* drow, std::int32_t dx) {
        if (raw32_) {
            std::memcpy(drow + std::size_t(dx) * 4, srow + std::size_t(sx) * 4, 4);
        } else if (indices_) {
            writeIndex(drow, dx, dst_.bpp, readIndex(srow, sx, src_.bpp));
        } else {
            writer_.put(drow, dx, readQuad(src_, srow, sx));
        }
    }

private:
    const Bitmap& src_;
    Bitmap& dst_;
    PixelWriter writer_;
    bool indices_ = false;
    bool raw32_ = false;
};

// Source coordinate of destination offset i for a nearest-neighbour stretch.
inline std::int64_t stretchSource(std::int64_t i, std::int64_t srcSize, std::int64_t dstSize) {
    // Samples at pixel centres. A 6-wide destination drawn from 3 source pixels maps offsets 0..5
    // to 0,0,1,1,2,2; 3 from 6 gives 1,3,5; equal sizes map offset i to i.
    return ((2 * i + 1) * srcSize) / (2 * dstSize);
}

// One stretched (or one-to-one) pass, a row at a time: `rowOp` gets
// (srcRow, dstRow, sxs, dxs, n, runs) for every destination row whose source
// lies inside the source bitmap, with the n source and destination columns
// of its pixels; `runs` is true when both advance by one pixel at a time.
template <class RowOp>
void forEachStretchedRow(const Bitmap& src, Bitmap& dst, std::int32_t x, std::int32_t y,
                         std::int32_t w, std::int32_t h, std::int32_t sx, std::int32_t sy,
                         std::int32_t sw, std::int32_t sh, RowOp&& rowOp) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    if (src.width == 0 || src.height == 0 || dst.width == 0 || dst.height == 0) return;
    // Clips the destination rectangle to the bitmap: x = -2 and w = 5 on a 10-wide bitmap keep
    // columns 0..2, at offsets 2..4.
    const std::int64_t x0 = std::max<std::int64_t>(0, x);
    const std::int64_t x1 = std::min<std::int64_t>(dst.width, std::int64_t(x) + w);
    const std::int64_t y0 = std::max<std::int64_t>(0, y);
    const std::int64_t y1 = std::min<std::int64_t>(dst.height, std::int64_t(y) + h);
    if (x0 >= x1 || y0 >= y1) return;
    std::vector<std::int32_t> dxs, sxs;
    dxs.reserve(std::size_t(x1 - x0));
    sxs.reserve(std::size_t(x1 - x0));
    // Works out the column mapping once and reuses it for every row; destination columns whose
    // source lies outside the source bitmap stay untouched.
    for (std::int64_t dx = x0; dx < x1; ++dx) {
        const std::int64_t s = std::int64_t(sx) + stretchSource(dx - x, sw, w);
        if (s < 0 || s >= src.width) continue;
        dxs.push_back(static_cast<std::int32_t>(dx));
        sxs.push_back(static_cast<std::int32_t>(s));
    }
    if (dxs.empty()) return;
    bool runs = true;
    // A single column counts as a run.
    for (std::size_t k = 1; k < dxs.size() && runs; ++k)
        runs = dxs[k] == dxs[k - 1] + 1 && sxs[k] == sxs[k - 1] + 1;
    for (std::int64_t dy = y0; dy < y1; ++dy) {
        const std::int64_t s = std::int64_t(sy) + stretchSource(dy - y, sh, h);
        // Rows whose source lies outside the source bitmap stay as they were.
        if (s < 0 || s >= src.height) continue;
        rowOp(src.row(static_cast<std::int32_t>(s)), dst.row(static_cast<std::int32_t>(dy)),
              sxs.data(), dxs.data(), dxs.size(), runs);
    }
}

// The same, pixel by pixel: `op` gets (srcRow, sx, dstRow, dx).
template <class Op>
void forEachStretched(const Bitmap& src, Bitmap& dst, std::int32_t x, std::int32_t y,
                      std::int32_t w, std::int32_t h, std::int32_t sx, std::int32_t sy,
                      std::int32_t sw, std::int32_t sh, Op&& op) {
    forEachStretchedRow(src, dst, x, y, w, h, sx, sy, sw, sh,
                        [&](const std::uint8_t* srow, std::uint8_t* drow, const std::int32_t* sxs,
                            const std::int32_t* dxs, std::size_t n, bool) {
                            for (std::size_t k = 0; k < n; ++k) op(srow, sxs[k], drow, dxs[k]);
                        });
}

// Copies (or stretches) pixels between two bitmaps following the depth rules.
// The common cases onto a 32-bit bitmap go a row at a time: 32-bit rows as
// whole blocks, and indexed rows through their colour table.
void copyPixels(const Bitmap& src, Bitmap& dst, std::int32_t x, std::int32_t y, std::int32_t w,
                std::int32_t h, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh) {
    if (dst.bpp == 32 && src.bpp == 32) {
        forEachStretchedRow(src, dst, x, y, w, h, sx, sy, sw, sh,
                            [](const std::uint8_t* srow, std::uint8_t* drow, const std::int32_t* sxs,
                               const std::int32_t* dxs, std::size_t n, bool runs) {
                                // A run copies the whole span with one memcpy. The rows never
                                // overlap, because copyBetween passes a snapshot when a bitmap is
                                // drawn onto itself.
                                if (runs) {
                                    std::memcpy(drow + std::size_t(dxs[0]) * 4,
                                                srow + std::size_t(sxs[0]) * 4, n * 4);
                                    return;
                                }
                                for (std::size_t k = 0; k < n; ++k)
                                    std::memcpy(drow + std::size_t(dxs[k]) * 4,
                                                srow + std::size_t(sxs[k]) * 4, 4);
                            });
        return;
    }
    if (dst.bpp == 32 && src.bpp <= 8) {
        // Indices past the table read as black.
        std::uint32_t quads[256] = {};
        for (std::size_t i = 0; i < src.table.size() && i < 256; ++i) quads[i] = quadOf(src.table[i]);
        const std::int32_t bpp = src.bpp;
        forEachStretchedRow(src, dst, x, y, w, h, sx, sy, sw, sh,
                            [&quads, bpp](const std::uint8_t* srow, std::uint8_t* drow,
                                          const std::int32_t* sxs, const std::int32_t* dxs,
                                          std::size_t n, bool) {
                                for (std::size_t k = 0; k < n; ++k) {
                                    // An index is at most 255 at any depth up to 8, so quads[i]
                                    // stays in range; at 8 bpp the byte is read directly.
                                    const std::uint32_t i =
                                        bpp == 8 ? srow[sxs[k]] : readIndex(srow, sxs[k], bpp);
                                    std::memcpy(drow + std::size_t(dxs[k]) * 4, &quads[i], 4);
                                }
                            });
        return;
    }
    // Every other pair of depths goes pixel by pixel through PixelCopier.
    PixelCopier copier(src, dst);
    forEachStretched(src, dst, x, y, w, h, sx, sy, sw, sh,
                     [&](const std::uint8_t* sr, std::int32_t px, std::uint8_t* dr, std::int32_t qx) {
                         copier.copy(sr, px, dr, qx);
                     });
}

// Right and bottom are exclusive, and the rectangle is clipped to the bitmap. An unusable colour
// becomes black through resolveColor. 32-bit pixels get the colour with a zero fourth byte; other
// depths go through PixelWriter, indexed ones to the nearest table entry.
void fillBitmap(Bitmap& b, const GdiRect& r, std::uint32_t color) {
    const std::int64_t x0 = std::max<std::int64_t>(0, r.left);
    const std::int64_t x1 = std::min<std::int64_t>(b.width, r.right);
    const std::int64_t y0 = std::max<std::int64_t>(0, r.top);
    const std::int64_t y1 = std::min<std::int64_t>(b.height, r.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t quad = quadFromColor(resolveColor(color));
    if (b.bpp == 32) {
        const std::uint32_t q = quad & 0x00FFFFFF;
        for (std::int64_t y = y0; y < y1; ++y) {
            std::uint8_t* row = b.row(static_cast<std::int32_t>(y));
            for (std::int64_t x = x0; x < x1; ++x) std::memcpy(row + x * 4, &q, 4);
        }
        return;
    }
    PixelWriter writer(b);
    for (std::int64_t y = y0; y < y1; ++y) {
        std::uint8_t* row = b.row(static_cast<std::int32_t>(y));
        for (std::int64_t x = x0; x < x1; ++x) writer.put(row, static_cast<std::int32_t>(x), quad);
    }
}

// The classic look: Windows' standard scheme.
constexpr std::uint32_t kSystemColors[] = {
    0xC8D0D4,  //  0 scroll bar
    0xA56E3A,  //  1 desktop
    0x6A240A,  //  2 active caption
    0x808080,  //  3 inactive caption
    0xC8D0D4,  //  4 menu
    0xFFFFFF,  //  5 window
    0x000000,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0xFFFFFF,  //  9 caption text
    0xC8D0D4,  // 10 active border
    0xC8D0D4,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x6A240A,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC8D0D4,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC8D0D4,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x404040,  // 21 3D dark shadow
    0xC8D0D4,  // 22 3D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background
    0x000000,  // 25 (unused)
    0x800000,  // 26 hot-tracked item
    0xF0CAA6,  // 27 active caption gradient
    0xC0C0C0,  // 28 inactive caption gradient
    0xC56A31,  // 29 menu highlight
    0xC8D0D4,  // 30 menu bar
};
// 31 entries, picked by the low 24 bits of a 0x80-flagged colour in translateColor and returned in
// the same 0x00BBGGRR form as other colours.
constexpr std::int32_t kSystemColorCount =
    static_cast<std::int32_t>(sizeof(kSystemColors) / sizeof(kSystemColors[0]));

}  // namespace

// ---- objects -------------------------------------------------------------

std::int32_t objectType(GdiHandle handle) {
    // Screen contexts report kObjectDC and memory contexts kObjectMemoryDC; a brush is the only
    // alternative left at the end.
    Registry& r = registry();
    if (handle == 0) return kObjectNone;
    auto it = r.objects.find(handle);
    if (it == r.objects.end()) return kObjectNone;
    const Object& o = *it->second;
    if (std::holds_alternative<Bitmap>(o)) return kObjectBitmap;
    if (const auto* dc = std::get_if<DeviceContext>(&o)) return dc->screen ? kObjectDC : kObjectMemoryDC;
    if (std::holds_alternative<Palette>(o)) return kObjectPalette;
    return kObjectBrush;
}

bool deleteObject(GdiHandle handle) {
    Registry& r = registry();
    if (handle == 0) return false;
    // The stock bitmap reports success but stays, because every new memory context still starts on
    // it.
    if (handle == r.stockBitmap) return true;
    auto it = r.objects.find(handle);
    if (it == r.objects.end()) return false;
    const Object& o = *it->second;
    // Contexts are deleted through deleteDC or releaseScreenDC.
    if (std::holds_alternative<DeviceContext>(o)) return false;
    if (auto* b = std::get_if<Bitmap>(it->second.get())) {
        // A bitmap still selected into a context is refused, so no context is left pointing at
        // freed pixels.
        if (b->selections > 0) return false;
        // Pixels go to the spare pool before the erase, which would otherwise free them.
        r.spare.give(std::move(b->bits));
    }
    r.objects.erase(it);
    return true;
}

std::size_t liveObjectCount() {
    Registry& r = registry();
    return r.objects.size() - 1;  // the stock bitmap
}

// ---- bitmaps -------------------------------------------------------------

std::int64_t dibRowBytes(std::int64_t width, std::int32_t bitsPerPixel) {
    // Gives -1 for a negative width, a width above INT32_MAX, an unsupported depth, or a row
    // longer than INT32_MAX bytes; the row length itself comes from bmpRowBytes.
    if (width < 0 || !supportedDepth(bitsPerPixel) || width > INT32_MAX) return -1;
    const std::int64_t r = bmpRowBytes(width, bitsPerPixel);
    return r > INT32_MAX ? -1 : r;
}

GdiHandle createDibSection(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                           std::uint8_t** bits) {
    if (bits) *bits = nullptr;
    // A negative height asks for top-down rows; INT32_MIN has no positive counterpart and is
    // refused.
    if (height == INT32_MIN) return 0;
    Bitmap b;
    if (!makeBitmap(b, width, height < 0 ? -height : height, bitsPerPixel, height < 0, true, false,
                    NewPixels::Cleared))
        return 0;
    const GdiHandle h = registry().add(Object(std::move(b)));
    // The pointer stays valid while the bitmap lives, because moving the bitmap into the registry
    // moves the buffer's owner, not its bytes. On failure *bits stays null.
    if (h && bits) *bits = bitmapOf(h)->bits.data();
    return h;
}

GdiHandle createCompatibleBitmap(GdiHandle dc, std::int32_t width, std::int32_t height) {
    // Any context, screen or memory, or 0 serves as the model. The bitmap is always 32 bpp and
    // top-down, and a zero width or height is allowed, giving a bitmap with no memory.
    if (dc != 0 && !dcOf(dc)) return 0;
    Bitmap b;
    if (!makeBitmap(b, width, height, 32, true, false, true, NewPixels::Cleared)) return 0;
    return registry().add(Object(std::move(b)));
}

GdiHandle createBitmapFromDib(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                              const std::uint8_t* bits, std::size_t bitsSize,
                              const RgbQuad* colorTable, std::size_t colorTableEntries) {
    if (height == INT32_MIN || !bits) return 0;
    const std::int32_t rows = height < 0 ? -height : height;
    if (bitsPerPixel == 32) {
        // Rows of the screen's own depth: each goes straight across (from the
        // top or the bottom, as given); screen pixels are B, G, R, 0, so a
        // pixel's fourth byte stays behind.
        Bitmap dst;
        // Takes the input's row length to be the new bitmap's stride, width * 4 bytes.
        if (!makeBitmap(dst, width, rows, 32, true, false, false, NewPixels::WrittenByMaker)) return 0;
        const std::size_t rowBytes = std::size_t(dst.stride);
        if (bitsSize < rowBytes * std::size_t(rows)) return 0;
        for (std::int32_t y = 0; y < rows; ++y) {
            // A positive height means bottom-up input: with 3 rows, output row 0 reads input row
            // 2.
            const std::uint8_t* in = bits + rowBytes * std::size_t(height < 0 ? y : rows - 1 - y);
            std::uint8_t* out = dst.row(y);
            for (std::size_t i = 0; i < rowBytes; i += 4) {
                out[i] = in[i];
                out[i + 1] = in[i + 1];
                out[i + 2] = in[i + 2];
                out[i + 3] = 0;
            }
        }
        return registry().add(Object(std::move(dst)));
    }
    // For other depths the bytes go into a temporary DIB section of their own depth and
    // orientation, its table is filled from colorTable, and copyPixels converts it into a 32-bit
    // top-down bitmap.
    Bitmap src;
    if (!makeBitmap(src, width, rows, bitsPerPixel, height < 0, true, false, NewPixels::WrittenByMaker))
        return 0;
    if (bitsSize < src.bits.size()) return 0;
    std::memcpy(src.bits.data(), bits, src.bits.size());
    if (colorTable) {
        // Entries past colorTableEntries stay black; entries beyond the depth's table are ignored.
        const std::size_t n = std::min(colorTableEntries, src.table.size());
        std::copy(colorTable, colorTable + n, src.table.begin());
    }
    // Every pixel of the copy is written.
    Bitmap dst;
    if (!makeBitmap(dst, width, rows, 32, true, false, false, NewPixels::WrittenByMaker)) return 0;
    copyPixels(src, dst, 0, 0, width, rows, 0, 0, width, rows);
    return registry().add(Object(std::move(dst)));
}

bool getBitmapDescription(GdiHandle bitmap, BitmapDescription& out) {
    Bitmap* b = bitmapOf(bitmap);
    if (!b) return false;
    out.bmType = 0;
    out.bmWidth = b->width;
    out.bmHeight = b->height;
    out.bmWidthBytes = b->stride;
    out.bmPlanes = 1;
    out.bmBitsPixel = static_cast<std::int16_t>(b->bpp);
    // Only DIB sections expose their pixels here; compatible bitmaps report null.
    out.bmBits = b->dibSection && !b->bits.empty() ? b->bits.data() : nullptr;
    return true;
}

// Unlike getBitmapDescription, gives any bitmap's memory, DIB section or not.
std::uint8_t* bitmapBits(GdiHandle bitmap) {
    Bitmap* b = bitmapOf(bitmap);
    return b && !b->bits.empty() ? b->bits.data() : nullptr;
}

std::size_t bitmapByteSize(GdiHandle bitmap) {
    Bitmap* b = bitmapOf(bitmap);
    return b ? b->bits.size() : 0;
}

bool bitmapIsTopDown(GdiHandle bitmap) {
    Bitmap* b = bitmapOf(bitmap);
    return b && b->topDown;
}

std::int32_t getBitmapColorTable(GdiHandle bitmap, std::int32_t first, std::int32_t count,
                                 RgbQuad* out) {
    Bitmap* b = bitmapOf(bitmap);
    if (!b || !out || first < 0 || count <= 0) return 0;
    const std::int64_t size = static_cast<std::int64_t>(b->table.size());
    // A 16-entry table with first = 10 and count = 10 gives 6. A first past the table, or a
    // non-indexed bitmap with its empty table, gives 0.
    const std::int64_t n = std::min<std::int64_t>(count, size - first);
    if (n <= 0) return 0;
    std::copy(b->table.begin() + first, b->table.begin() + first + n, out);
    return static_cast<std::int32_t>(n);
}

std::int32_t setBitmapColorTable(GdiHandle bitmap, std::int32_t first, std::int32_t count,
                                 const RgbQuad* in) {
    Bitmap* b = bitmapOf(bitmap);
    if (!b || !in || first < 0 || count <= 0) return 0;
    const std::int64_t size = static_cast<std::int64_t>(b->table.size());
    const std::int64_t n = std::min<std::int64_t>(count, size - first);
    if (n <= 0) return 0;
    std::copy(in, in + n, b->table.begin() + first);
    return static_cast<std::int32_t>(n);
}

std::int32_t getDibColorTable(GdiHandle dc, std::int32_t first, std::int32_t count, RgbQuad* out) {
    DeviceContext* d = dcOf(dc);
    // A screen context holds handle 0, so it gets 0 here.
    return d ? getBitmapColorTable(d->bitmap, first, count, out) : 0;
}

std::int32_t setDibColorTable(GdiHandle dc, std::int32_t first, std::int32_t count,
                              const RgbQuad* in) {
    DeviceContext* d = dcOf(dc);
    return d ? setBitmapColorTable(d->bitmap, first, count, in) : 0;
}

std::int32_t getBitmapBits(GdiHandle bitmap, std::int64_t count, void* out) {
    Bitmap* b = bitmapOf(bitmap);
    if (!b || !out || count <= 0) return 0;
    const std::int64_t total = std::min<std::int64_t>(count, std::int64_t(b->bits.size()));
    auto* o = static_cast<std::uint8_t*>(out);
    std::int64_t done = 0;
    // Rows go in top-to-bottom picture order whatever the storage order, a whole stride each with
    // its padding, until count bytes are done: stride 400 and count 1000 give 400, 400 and 200.
    for (std::int32_t y = 0; y < b->height && done < total; ++y) {
        const std::int64_t n = std::min<std::int64_t>(b->stride, total - done);
        std::memcpy(o + done, b->row(y), static_cast<std::size_t>(n));
        done += n;
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t setBitmapBits(GdiHandle bitmap, std::int64_t count, const void* in) {
    Bitmap* b = bitmapOf(bitmap);
    if (!b || !in || count <= 0) return 0;
    // Mirrors getBitmapBits: rows are written in picture order, and a short count fills only the
    // first part.
    const std::int64_t total = std::min<std::int64_t>(count, std::int64_t(b->bits.size()));
    const auto* p = static_cast<const std::uint8_t*>(in);
    std::int64_t done = 0;
    for (std::int32_t y = 0; y < b->height && done < total; ++y) {
        const std::int64_t n = std::min<std::int64_t>(b->stride, total - done);
        std::memcpy(b->row(y), p + done, static_cast<std::size_t>(n));
        done += n;
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t getDibBits(GdiHandle bitmap, std::int32_t bitsPerPixel, bool topDown, void* out,
                        std::size_t outSize) {
    Bitmap* b = bitmapOf(bitmap);
    // Only 24- and 32-bit output is made; an empty bitmap gives 0.
    if (!b || !out || (bitsPerPixel != 24 && bitsPerPixel != 32)) return 0;
    if (b->width == 0 || b->height == 0) return 0;
    const std::int64_t stride = dibRowBytes(b->width, bitsPerPixel);
    if (stride < 0) return 0;
    const std::int64_t need = stride * b->height;
    // outSize must hold every padded row, or nothing is written.
    if (need > static_cast<std::int64_t>(outSize)) return 0;
    auto* o = static_cast<std::uint8_t*>(out);
    for (std::int32_t y = 0; y < b->height; ++y) {
        // topDown picks the output's row order; when false, picture row 0 goes last.
        const std::int32_t m = topDown ? y : b->height - 1 - y;
        std::uint8_t* drow = o + std::size_t(m) * std::size_t(stride);
        // Clearing the row first leaves its padding at 0, and also the fourth byte of 32-bit
        // output taken from other depths.
        std::memset(drow, 0, static_cast<std::size_t>(stride));
        const std::uint8_t* srow = b->row(y);
        if (b->bpp == 32 && bitsPerPixel == 32) {
            // Blue, green and red as they are; the fourth byte is always 0.
            std::memcpy(drow, srow, std::size_t(b->width) * 4);
            for (std::size_t i = 3; i < std::size_t(b->width) * 4; i += 4) drow[i] = 0;
            continue;
        }
        for (std::int32_t x = 0; x < b->width; ++x) {
            const std::uint32_t q = readQuad(*b, srow, x);
            std::uint8_t* p = drow + std::size_t(x) * (bitsPerPixel / 8);
            p[0] = std::uint8_t(q);
            p[1] = std::uint8_t(q >> 8);
            p[2] = std::uint8_t(q >> 16);
        }
    }
    // Returns the number of rows written.
    return b->height;
}

// ---- device contexts -----------------------------------------------------

GdiHandle createCompatibleDC(GdiHandle like) {
    Registry& r = registry();
    // `like` must be 0 or an existing context.
    if (like != 0 && !dcOf(like)) return 0;
    DeviceContext d;
    d.bitmap = r.stockBitmap;
    const GdiHandle h = r.add(Object(d));
    // The new context holds the stock bitmap, counted like any selection so that deleteDC can undo
    // it.
    if (h) bitmapOf(r.stockBitmap)->selections++;
    return h;
}

bool deleteDC(GdiHandle dc) {
    Registry& r = registry();
    DeviceContext* d = dcOf(dc);
    if (!d) return false;
    // Also takes screen contexts, which hold no bitmap; deleting a memory context releases its
    // bitmap's selection count.
    if (Bitmap* b = bitmapOf(d->bitmap)) b->selections--;
    r.objects.erase(dc);
    return true;
}

GdiHandle getScreenDC() {
    DeviceContext d;
    d.screen = true;
    // Each call makes a new screen context, to be freed by releaseScreenDC.
    return registry().add(Object(d));
}

bool releaseScreenDC(GdiHandle dc) {
    DeviceContext* d = dcOf(dc);
    if (!d || !d->screen) return false;
    registry().objects.erase(dc);
    return true;
}

GdiHandle selectObject(GdiHandle dc, GdiHandle bitmap) {
    DeviceContext* d = dcOf(dc);
    Bitmap* b = bitmapOf(bitmap);
    // Selects only a bitmap into a memory context. Returns 0 on failure, otherwise the bitmap held
    // before, which is the stock bitmap on the first call.
    if (!d || d->screen || !b) return 0;
    const GdiHandle previous = d->bitmap;
    // Selecting the bitmap already held changes no count.
    if (previous == bitmap) return previous;
    // Moving the count from the old bitmap to the new one keeps deleteObject refusing bitmaps that
    // some context holds.
    if (Bitmap* old = bitmapOf(previous)) old->selections--;
    b->selections++;
    d->bitmap = bitmap;
    return previous;
}

GdiHandle selectedBitmap(GdiHandle dc) {
    DeviceContext* d = dcOf(dc);
    return d && !d->screen ? d->bitmap : 0;
}

std::int32_t getStretchMode(GdiHandle dc) {
    DeviceContext* d = dcOf(dc);
    return d ? d->stretchMode : 0;
}

std::int32_t setStretchMode(GdiHandle dc, std::int32_t mode) {
    DeviceContext* d = dcOf(dc);
    // Modes 1 to 4 are stored and returned, but the copying here samples nearest-neighbour
    // whatever the mode.
    if (!d || mode < 1 || mode > 4) return 0;
    const std::int32_t previous = d->stretchMode;
    d->stretchMode = mode;
    return previous;
}

// ---- drawing -------------------------------------------------------------

namespace {

// Copies (or stretches) between the bitmaps of two contexts; a bitmap drawn
// onto itself is read from a snapshot so overlapping areas copy cleanly.
std::int32_t copyBetween(Bitmap& s, Bitmap& d, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                         std::int32_t sh) {
    Bitmap snapshot;
    const Bitmap* src = &s;
    if (&s == &d) {
        // A deep copy: PixelMemory's copy gives the snapshot its own bytes, so writes to d never
        // change what is read.
        snapshot = s;
        src = &snapshot;
    }
    copyPixels(*src, d, x, y, w, h, sx, sy, sw, sh);
    // Always reports success once both bitmaps are found.
    return 1;
}

}  // namespace

std::int32_t bitBlt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    GdiHandle src, std::int32_t sx, std::int32_t sy, std::uint32_t rop) {
    Bitmap* d = selectedIn(dst);
    Bitmap* s = selectedIn(src);
    // Works only as a plain source copy between two memory contexts that hold bitmaps; a zero or
    // negative size succeeds and draws nothing.
    if (!d || !s || rop != kSrcCopy) return 0;
    if (w <= 0 || h <= 0) return 1;
    // A one-to-one stretch maps offset i to i exactly.
    return copyBetween(*s, *d, x, y, w, h, sx, sy, w, h);
}

std::int32_t stretchBlt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t w,
                        std::int32_t h, GdiHandle src, std::int32_t sx, std::int32_t sy,
                        std::int32_t sw, std::int32_t sh, std::uint32_t rop) {
    Bitmap* d = selectedIn(dst);
    Bitmap* s = selectedIn(src);
    if (!d || !s || rop != kSrcCopy) return 0;
    // Negative sizes fail, so there is no mirroring; zero sizes succeed and draw nothing.
    if (w < 0 || h < 0 || sw < 0 || sh < 0) return 0;
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return 1;
    return copyBetween(*s, *d, x, y, w, h, sx, sy, sw, sh);
}

std::uint32_t constantAlphaBlend(std::int32_t alpha) {
    // Puts the constant alpha in bits 16..23 and leaves all else 0: alpha 300 clamps to 255 and
    // gives 0x00FF0000.
    const std::int32_t a = std::clamp<std::int32_t>(alpha, 0, 255);
    return std::uint32_t(a) << 16;
}

std::int32_t alphaBlend(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t w,
                        std::int32_t h, GdiHandle src, std::int32_t sx, std::int32_t sy,
                        std::int32_t sw, std::int32_t sh, std::uint32_t blendFunction) {
    Bitmap* d = selectedIn(dst);
    Bitmap* s = selectedIn(src);
    if (!d || !s) return 0;
    const std::uint32_t op = blendFunction & 0xFF;
    const std::uint32_t a = (blendFunction >> 16) & 0xFF;
    const std::uint32_t format = (blendFunction >> 24) & 0xFF;
    // Accepts only operation 0 with format byte 0, one constant alpha for the whole source; byte 1
    // is not looked at.
    if (op != 0 || format != 0) return 0;
    if (w < 0 || h < 0 || sw < 0 || sh < 0) return 0;
    // Unlike the blits, the source rectangle must lie wholly inside the source bitmap.
    if (sx < 0 || sy < 0 || std::int64_t(sx) + sw > s->width || std::int64_t(sy) + sh > s->height)
        return 0;
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return 1;
    Bitmap snapshot;
    const Bitmap* source = s;
    if (s == d) {
        snapshot = *s;
        source = &snapshot;
    }
    const std::uint32_t na = 255 - a;
    // A rounded weighted mean: a = 128, source 255 and destination 0 give (32640 + 127) / 255 =
    // 128. a = 255 gives the source exactly, and a = 0 the destination.
    auto mix = [&](std::uint32_t sv, std::uint32_t dv) { return (sv * a + dv * na + 127) / 255; };
    PixelWriter writer(*d);
    forEachStretched(*source, *d, x, y, w, h, sx, sy, sw, sh,
                     [&](const std::uint8_t* sr, std::int32_t px, std::uint8_t* dr, std::int32_t qx) {
                         const std::uint32_t sq = readQuad(*source, sr, px);
                         const std::uint32_t dq = readQuad(*d, dr, qx);
                         // 32-bit destinations blend all four bytes in place, the fourth included.
                         if (d->bpp == 32) {
                             std::uint8_t* p = dr + std::size_t(qx) * 4;
                             for (int c = 0; c < 4; ++c)
                                 p[c] = std::uint8_t(mix((sq >> (8 * c)) & 0xFF, p[c]));
                             return;
                         }
                         // Other depths blend three channels and write through PixelWriter, so
                         // indexed ones take the nearest entry.
                         std::uint32_t q = 0;
                         for (int c = 0; c < 3; ++c)
                             q |= mix((sq >> (8 * c)) & 0xFF, (dq >> (8 * c)) & 0xFF) << (8 * c);
                         writer.put(dr, qx, q);
                     });
    return 1;
}

std::int32_t fillRect(GdiHandle dc, const GdiRect& rect, GdiHandle brush) {
    Bitmap* d = selectedIn(dc);
    // The brush handle must name a brush; fillBitmap passes its colour through resolveColor.
    Brush* b = registry().get<Brush>(brush);
    if (!d || !b) return 0;
    fillBitmap(*d, rect, b->color);
    return 1;
}

std::int32_t fillRectColor(GdiHandle dc, const GdiRect& rect, std::uint32_t color) {
    Bitmap* d = selectedIn(dc);
    if (!d) return 0;
    fillBitmap(*d, rect, color);
    return 1;
}

std::uint32_t getPixel(GdiHandle dc, std::int32_t x, std::int32_t y) {
    Bitmap* b = selectedIn(dc);
    // Gives kInvalidColor for a point outside the bitmap or a context without one; otherwise a
    // 0x00BBGGRR colour with the fourth byte dropped.
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return kInvalidColor;
    return colorFromQuad(readQuad(*b, b->row(y), x) & 0x00FFFFFF);
}

bool setPixel(GdiHandle dc, std::int32_t x, std::int32_t y, std::uint32_t color) {
    Bitmap* b = selectedIn(dc);
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return false;
    // A fresh writer per call, so a nearest-entry answer is never reused between calls.
    PixelWriter writer(*b);
    writer.put(b->row(y), x, quadFromColor(resolveColor(color)));
    return true;
}

// ---- colours, brushes, palettes ------------------------------------------

std::uint32_t systemColor(std::int32_t index) {
    // An out-of-range index gives 0, the same as black.
    if (index < 0 || index >= kSystemColorCount) return 0;
    return kSystemColors[index];
}

bool translateColor(std::uint32_t color, std::uint32_t& out) {
    const std::uint32_t high = color >> 24;
    // High byte 0x80 picks a system colour by the low 24 bits: 0x8000000F gives 0xC8D0D4, button
    // face.
    if (high == 0x80) {
        const std::uint32_t n = color & 0x00FFFFFF;
        if (n >= std::uint32_t(kSystemColorCount)) return false;
        out = kSystemColors[n];
        return true;
    }
    // High bytes 0, 1 and 2 give the low 24 bits as they are; any other high byte fails.
    if (high > 2) return false;
    out = color & 0x00FFFFFF;
    return true;
}

std::uint32_t resolveColor(std::uint32_t color) {
    std::uint32_t out = 0;
    // Colours that translateColor refuses become 0, black.
    return translateColor(color, out) ? out : 0;
}

GdiHandle createSolidBrush(std::uint32_t color) {
    return registry().add(Object(Brush{color}));
}

GdiHandle createPalette(const PaletteEntry* entries, std::int32_t count) {
    // Takes 1 to 256 entries; any other count gives 0.
    if (!entries || count <= 0 || count > 256) return 0;
    Palette p;
    p.table.assign(entries, count);
    return registry().add(Object(std::move(p)));
}

std::int32_t nearestPaletteIndex(GdiHandle palette, std::uint32_t color) {
    Palette* p = registry().get<Palette>(palette);
    if (!p) return 0;
    // Passes the colour's low, middle and high bytes in that order; a handle that names no palette
    // gives 0, the same as index 0.
    return p->table.nearest(std::uint8_t(color & 0xFF), std::uint8_t((color >> 8) & 0xFF),
                            std::uint8_t((color >> 16) & 0xFF));
}

}  // namespace vorlet
