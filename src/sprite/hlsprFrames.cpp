// Frames in and out of the sprite document as pictures.

#include "sprite/hlspr.h"

#include "platform/core/Surface.h"
#include "platform/core/Yield.h"
#include "platform/core/PictureBits.h"
#include "sprite/mixpals.h"

#include <array>
#include <cmath>

namespace vorlet {

namespace {

// The picture's inner size in whole pixels, -1 when it is not a whole number.
std::int32_t wholePixels(float v) {
    if (!(v >= 0.0f) || v > 2147483520.0f || std::floor(v) != v) return -1;
    return static_cast<std::int32_t>(v);
}

}  // namespace

void CopyPalToSprite(SpriteDocument& doc, const ImportPalette& ip) {
    for (std::size_t i = 0; i < 256; ++i) {
        doc.SprPalette.Entries[i].Red = ip.Pal[i].Red;
        doc.SprPalette.Entries[i].Green = ip.Pal[i].Green;
        doc.SprPalette.Entries[i].Blue = ip.Pal[i].Blue;
    }
}

void CopyPalToSprite() { CopyPalToSprite(spriteDocument(), importPalette()); }

namespace {

// A new frame can be appended (the store is consistent and not full) and the
// header's size is one a frame can have.
bool roomForFrame(const SpriteDocument& doc) {
    const std::int32_t n = doc.SprHeader.NumFrames;
    return n >= 0 && n < kMaxSpriteFrames && doc.SprFrames.size() == std::size_t(n) &&
           doc.FrameOrder.size() == std::size_t(n) && doc.SprHeader.Width >= 1 && doc.SprHeader.Height >= 1;
}

// Appends the frame made aside: nothing reached through a yield ever sees
// half a frame.
void appendFrame(SpriteDocument& doc, FrameData&& frame) {
    const std::int32_t n = doc.SprHeader.NumFrames;
    doc.SprFrames.push_back(std::move(frame));
    doc.FrameOrder.push_back(n);
    doc.SprHeader.NumFrames = n + 1;
}

}  // namespace

bool AddFrame(SpriteDocument& doc, ImportPalette& ip, Surface& pic) {
    if (!roomForFrame(doc)) return false;
    // Every frame has the header's size; a picture of another size would make
    // a frame that cannot be drawn or saved.
    const std::int32_t w = doc.SprHeader.Width;
    const std::int32_t h = doc.SprHeader.Height;
    if (wholePixels(pic.ScaleWidth()) != w || wholePixels(pic.ScaleHeight()) != h) return false;
    PictureBits bits;
    if (!readPictureBits(pic, bits) || bits.width() != w || bits.height() != h) return false;

    if (doc.SprHeader.NumFrames == 0) CopyPalToSprite(doc, ip);
    FrameData frame;
    frame.Pixels.resize(std::size_t(w) * std::size_t(h));
    std::size_t p = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        DoEvents();
        for (std::int32_t x = 0; x < w; ++x) {
            DoEvents();
            frame.Pixels[p++] = static_cast<std::uint8_t>(
                NearestPaletteIndex(ip, bits.at(2, x, y), bits.at(1, x, y), bits.at(0, x, y)));
        }
    }
    appendFrame(doc, std::move(frame));
    return true;
}

bool AddFrame(Surface& pic) { return AddFrame(spriteDocument(), importPalette(), pic); }

bool AddFrame(SpriteDocument& doc, ImportPalette& ip, IndexedPicture& pic) {
    if (!roomForFrame(doc)) return false;
    const std::int32_t w = doc.SprHeader.Width;
    const std::int32_t h = doc.SprHeader.Height;
    if (pic.width != w || pic.height != h || pic.indices.size() != std::size_t(w) * std::size_t(h) ||
        pic.colors.size() > 256)
        return false;

    if (doc.SprHeader.NumFrames == 0) CopyPalToSprite(doc, ip);
    // Every pixel of one colour gets the same entry: look each colour up once.
    // An index past the picture's colours (none is made) would read entry 0.
    std::array<std::uint8_t, 256> entry{};
    for (std::size_t i = 0; i < pic.colors.size(); ++i) {
        const RgbQuad& c = pic.colors[i];
        entry[i] = static_cast<std::uint8_t>(NearestPaletteIndex(ip, c.red, c.green, c.blue));
    }
    FrameData frame;
    frame.Pixels = std::move(pic.indices);
    pic = IndexedPicture{};
    std::uint8_t* row = frame.Pixels.data();
    for (std::int32_t y = 0; y < h; ++y, row += w) {
        DoEvents();
        for (std::int32_t x = 0; x < w; ++x) row[x] = entry[row[x]];
    }
    appendFrame(doc, std::move(frame));
    return true;
}

bool AddFrame(IndexedPicture& pic) { return AddFrame(spriteDocument(), importPalette(), pic); }

bool DrawFrame(const SpriteDocument& doc, std::int32_t frameIndex, Surface& pic) {
    pic.Cls();
    // Everything is checked before any memory is touched; what cannot be
    // drawn leaves the picture cleared.
    const auto cleared = [&pic] {
        pic.Refresh();
        return false;
    };
    if (frameIndex < 0 || std::size_t(frameIndex) >= doc.FrameOrder.size()) return cleared();
    const std::int32_t slot = doc.FrameOrder[std::size_t(frameIndex)];
    if (slot < 0 || std::size_t(slot) >= doc.SprFrames.size()) return cleared();
    const std::int32_t w = doc.SprHeader.Width;
    const std::int32_t h = doc.SprHeader.Height;
    if (w < 1 || h < 1 || std::int64_t(w) * h * 4 > kMaxBitmapBytes) return cleared();
    const auto& indices = doc.SprFrames[std::size_t(slot)].Pixels;
    if (indices.size() != std::size_t(w) * std::size_t(h)) return cleared();

    pic.setWidth(float(w));
    pic.setHeight(float(h));
    BitmapDescription info;
    if (!getBitmapDescription(pic.Image(), info) || info.bmWidth != w || info.bmHeight != h ||
        info.bmBitsPixel != 32 || info.bmWidthBytes != 4 * w)
        return cleared();

    std::vector<std::uint8_t> bits(std::size_t(w) * std::size_t(h) * 4);
    const auto& entries = doc.SprPalette.Entries;
    for (std::size_t p = 0, o = 0; p < indices.size(); ++p, o += 4) {
        const SpritePaletteEntry& e = entries[indices[p]];
        bits[o] = e.Blue;
        bits[o + 1] = e.Green;
        bits[o + 2] = e.Red;
    }
    setBitmapBits(pic.Image(), std::int64_t(bits.size()), bits.data());
    pic.Refresh();
    return true;
}

bool DrawFrame(std::int32_t frameIndex, Surface& pic) {
    return DrawFrame(spriteDocument(), frameIndex, pic);
}

}  // namespace vorlet
