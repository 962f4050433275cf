#include "sprite/mixpals.h"

#include "platform/core/Surface.h"
#include "platform/core/Yield.h"

#include <algorithm>

namespace vorlet {

namespace {

constexpr std::size_t kListStep = 1000;
constexpr std::int32_t kColorsPerRow = 512;

std::uint32_t keyOf(const PalQuad& q) { return ColorSet::key(q.Red, q.Green, q.Blue); }

PalQuad quadOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PalQuad q;
    q.Red = r;
    q.Green = g;
    q.Blue = b;
    return q;
}

std::uint32_t colorValue(const PalQuad& q) {  // 0x00BBGGRR
    return std::uint32_t(q.Red) | (std::uint32_t(q.Green) << 8) | (std::uint32_t(q.Blue) << 16);
}

// The part of the picture both its scale size and its image cover: the loops
// never leave the pixels that were read.
void scanBounds(const Surface& pic, const PictureBits& bits, std::int32_t& w, std::int32_t& h) {
    w = std::min<std::int32_t>(static_cast<std::int32_t>(std::max(pic.ScaleWidth(), 0.0f)),
                               bits.width());
    h = std::min<std::int32_t>(static_cast<std::int32_t>(std::max(pic.ScaleHeight(), 0.0f)),
                               bits.height());
}

}  // namespace

ImportPalette::ImportPalette() : ColorList(kListStep + 1) {}

ImportPalette& importPalette() {
    static ImportPalette ip;
    return ip;
}

void ResetColorList(ImportPalette& ip) {
    for (std::uint32_t k : ip.listedKeys_) ip.listed_.erase(k);
    ip.listedKeys_.clear();
    ip.ColorCount = 0;
    ip.ColorList.assign(kListStep + 1, PalQuad{});
}

void ResetColorList() { ResetColorList(importPalette()); }

namespace {

// Stores the colour at the end of the list unless it is black (always at the
// entry past the last stored one) or already stored.
void listColor(ImportPalette& ip, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint32_t k = ColorSet::key(r, g, b);
    if (k == 0 || ip.listed_.contains(k)) return;
    if (std::size_t(ip.ColorCount) >= ip.ColorList.size())
        ip.ColorList.resize(std::size_t(ip.ColorCount) + 1 + kListStep);
    ip.ColorList[std::size_t(ip.ColorCount)] = quadOf(r, g, b);
    ip.listed_.insert(k);
    ip.listedKeys_.push_back(k);
    ++ip.ColorCount;
    if (std::size_t(ip.ColorCount) >= ip.ColorList.size())
        ip.ColorList.resize(ip.ColorList.size() + kListStep);
}

// The index of each of a picture's first 256 colours, looked up once per
// pixel: a small open table, four times as many places as colours.
class PictureColorIndex {
public:
    PictureColorIndex() { keys_.fill(kEmpty); }
    // The colour's index, or -1 when it has none yet.
    int find(std::uint32_t key) const {
        for (std::uint32_t i = place(key);; i = (i + 1) & kMask) {
            if (keys_[i] == key) return index_[i];
            if (keys_[i] == kEmpty) return -1;
        }
    }
    void insert(std::uint32_t key, std::uint8_t index) {
        std::uint32_t i = place(key);
        while (keys_[i] != kEmpty) i = (i + 1) & kMask;
        keys_[i] = key;
        index_[i] = index;
    }

private:
    static constexpr std::uint32_t kPlaces = 1024, kMask = kPlaces - 1;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;  // no 24-bit colour
    static std::uint32_t place(std::uint32_t key) { return (key * 2654435761u) >> 22; }
    std::array<std::uint32_t, kPlaces> keys_;
    std::array<std::uint8_t, kPlaces> index_{};
};

// Collects the picture's colours and, with `kept`, keeps the picture as its
// colours and indices. The list only changes at a colour's first appearance,
// so the kept picture's colours are collected as they first appear, and every
// pixel is collected on its own only from the picture's 257th colour on,
// where keeping it stops.
bool collectColors(ImportPalette& ip, Surface& pic, IndexedPicture* kept) {
    if (kept) kept->clear();
    if (!readPictureBits(pic, ip.PicData)) return false;
    const PictureBits& bits = ip.PicData;
    std::int32_t w = 0, h = 0;
    scanBounds(pic, bits, w, h);
    bool keeping = kept && w > 0 && h > 0;
    PictureColorIndex index;
    if (keeping) {
        kept->width = w;
        kept->height = h;
        // Room for every index, appended pixel by pixel: each is written once.
        kept->indices.reserve(std::size_t(w) * std::size_t(h));
    }
    std::uint32_t lastKey = 0xFFFFFFFF;
    std::uint8_t lastIndex = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        DoEvents();
        const std::uint8_t* p = bits.pixel(0, y);
        for (std::int32_t x = 0; x < w; ++x, p += bits.bytesPerPixel) {
            if (!keeping) {
                listColor(ip, p[2], p[1], p[0]);
                continue;
            }
            const std::uint32_t k = ColorSet::key(p[2], p[1], p[0]);
            if (k != lastKey) {
                int i = index.find(k);
                if (i < 0) {
                    listColor(ip, p[2], p[1], p[0]);
                    if (kept->colors.size() == 256) {
                        keeping = false;
                        *kept = IndexedPicture{};
                        continue;
                    }
                    i = static_cast<int>(kept->colors.size());
                    kept->colors.push_back(RgbQuad{p[0], p[1], p[2], 0});
                    index.insert(k, static_cast<std::uint8_t>(i));
                }
                lastKey = k;
                lastIndex = static_cast<std::uint8_t>(i);
            }
            kept->indices.push_back(lastIndex);
        }
    }
    return true;
}

}  // namespace

bool CollectPictureColors(ImportPalette& ip, Surface& pic) { return collectColors(ip, pic, nullptr); }

bool CollectPictureColors(Surface& pic) { return CollectPictureColors(importPalette(), pic); }

bool CollectPictureColors(ImportPalette& ip, Surface& pic, IndexedPicture& kept) {
    return collectColors(ip, pic, &kept);
}

bool CollectPictureColors(Surface& pic, IndexedPicture& kept) {
    return CollectPictureColors(importPalette(), pic, kept);
}

void CollectPictureColors(ImportPalette& ip, const IndexedPicture& pic) {
    // Its colours are in the order its pixels first show them, and a pixel
    // whose colour is already listed changes nothing.
    for (const RgbQuad& c : pic.colors) listColor(ip, c.red, c.green, c.blue);
}

void CollectPictureColors(const IndexedPicture& pic) { CollectPictureColors(importPalette(), pic); }

std::int32_t colorListPictureHeight(std::int32_t colorCount) {
    if (colorCount < 0) colorCount = 0;
    // The colours plus the black after them, 512 to a row; with more than one
    // row a background row stays below them.
    const std::int64_t rows = (std::int64_t(colorCount) + kColorsPerRow) / kColorsPerRow;
    return static_cast<std::int32_t>(rows == 1 ? 1 : rows + 1);
}

void DrawColorList(ImportPalette& ip, Surface& pic) {
    const std::int32_t count = std::max(ip.ColorCount, 0);
    // The picture is made at its final size, the height first so that no
    // wider picture of the old height is made on the way.
    pic.setHeight(float(colorListPictureHeight(count)));
    pic.setWidth(float(kColorsPerRow));
    pic.setBackColor(colorValue(ip.ColorList[0]));
    for (std::int32_t idx = 0; idx <= count && std::size_t(idx) < ip.ColorList.size(); ++idx)
        pic.PSet(float(idx % kColorsPerRow), float(idx / kColorsPerRow),
                 colorValue(ip.ColorList[std::size_t(idx)]));
}

void DrawColorList(Surface& pic) { DrawColorList(importPalette(), pic); }

void BuildFinalPalette(ImportPalette& ip, Surface& pic) {
    // Every build starts from a black palette, so importing the same pictures
    // twice gives the same palette.
    for (std::uint32_t k : ip.paletteKeys_) ip.inPalette_.erase(k);
    ip.paletteKeys_.clear();
    ip.Pal.fill(PalQuad{});
    ResetColorList(ip);
    ip.transparentAt255_ = false;

    if (readPictureBits(pic, ip.PicData)) {
        const PictureBits& bits = ip.PicData;
        std::int32_t w = 0, h = 0;
        scanBounds(pic, bits, w, h);
        for (std::int32_t y = 0; y < h; ++y) {
            DoEvents();
            for (std::int32_t x = 0; x < w; ++x) {
                const std::uint8_t r = bits.at(2, x, y), g = bits.at(1, x, y), b = bits.at(0, x, y);
                const std::uint32_t k = ColorSet::key(r, g, b);
                // Black sits in the first unfilled entry while there is one.
                if ((k == 0 && ip.ColorCount < 256) || ip.inPalette_.contains(k)) continue;
                // The palette picture holds at most 256 colours; any more are
                // left out rather than written past the palette.
                if (ip.ColorCount >= 256) continue;
                ip.Pal[std::size_t(ip.ColorCount)] = quadOf(r, g, b);
                ip.inPalette_.insert(k);
                ip.paletteKeys_.push_back(k);
                ++ip.ColorCount;
            }
        }
    }
    CreateGdiPalette(ip);
}

void BuildFinalPalette(Surface& pic) { BuildFinalPalette(importPalette(), pic); }

void SetTransparentEntry(ImportPalette& ip, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const PalQuad wanted = quadOf(r, g, b);
    const PalQuad old255 = ip.Pal[255];
    bool moved = false;
    for (std::size_t i = 0; i < 255; ++i) {
        if (!sameColor(ip.Pal[i], wanted)) continue;
        ip.Pal[i].Red = old255.Red;
        ip.Pal[i].Green = old255.Green;
        ip.Pal[i].Blue = old255.Blue;
        moved = true;
    }
    if (moved) {
        ip.Pal[255].Red = r;
        ip.Pal[255].Green = g;
        ip.Pal[255].Blue = b;
    }
    // Black, the usual leftover in unfilled entries, would otherwise keep
    // answering its lowest entry and the transparency would be lost.
    ip.transparentAt255_ = sameColor(ip.Pal[255], wanted);
    ip.transparent_ = wanted;
    CreateGdiPalette(ip);
}

void SetTransparentEntry(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    SetTransparentEntry(importPalette(), r, g, b);
}

void CreateGdiPalette(ImportPalette& ip) {
    ip.lookup_ = ip.Pal;
    std::array<PaletteEntry, 256> entries;
    for (std::size_t i = 0; i < 256; ++i)
        entries[i] = PaletteEntry{ip.Pal[i].Red, ip.Pal[i].Green, ip.Pal[i].Blue, 0};
    ip.nearest_.assign(entries.data(), 256);
    if (++ip.cacheGeneration_ > 255) {
        // Every generation has been used: forget them all and start again.
        if (ip.cache_.allocated())
            for (std::size_t i = 0; i < ip.cache_.size(); ++i) ip.cache_.get()[i].key = 0;
        ip.cacheGeneration_ = 1;
    }
}

std::int16_t NearestPaletteIndex(ImportPalette& ip, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint32_t k = ColorSet::key(r, g, b);
    if (ip.transparentAt255_ && sameColor(ip.lookup_[255], ip.transparent_) &&
        k == keyOf(ip.transparent_))
        return 255;
    auto& slot = ip.cache_.get()[((k * 2654435761u) >> 16) & (ip.cache_.size() - 1)];
    const std::uint32_t current = k | (ip.cacheGeneration_ << 24);
    if (slot.key == current) return slot.index;
    const auto index = static_cast<std::int16_t>(ip.nearest_.nearest(r, g, b));
    slot.key = current;
    slot.index = static_cast<std::uint8_t>(index);
    return index;
}

std::int16_t NearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return NearestPaletteIndex(importPalette(), r, g, b);
}

}  // namespace vorlet
