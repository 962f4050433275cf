/*
 * Builds one device-independent bitmap at a time from raw pixel rows and draws it onto a surface.
 * Module state holds a colour table for each paletted depth and the handle of the current bitmap.
 * For 1, 4 and 8 bits per pixel the matching table must be set before the create call, and
 * CreateFromDecoded does both in that order. Each create deletes the previous bitmap, even when
 * the new one fails. DrawDIB then stretches whichever bitmap is current onto the target.
 */
#include "imaging/CBitmap.h"

#include "platform/core/Convert.h"

#include <algorithm>
#include <array>

namespace vorlet::CBitmap {

namespace {

std::array<RgbQuad, 2> g_table1;
std::array<RgbQuad, 16> g_table4;
std::array<RgbQuad, 256> g_table8;
GdiHandle g_bitmap = 0;

template <std::size_t N>
void setTable(std::array<RgbQuad, N>& table, const Bytes& pal) {
    for (std::size_t i = 0; i < N; ++i) {
        RgbQuad q;
        if (3 * i + 2 < pal.size()) {
            q.red = pal[3 * i];
            q.green = pal[3 * i + 1];
            q.blue = pal[3 * i + 2];
        }
        table[i] = q;
    }
}

// The module owns the handle: the old bitmap is deleted before the new one is stored, and passing
// 0 just clears it.
void replaceBitmap(GdiHandle made) {
    if (g_bitmap) deleteObject(g_bitmap);
    g_bitmap = made;
}

bool create(const Bytes& bits, std::int32_t width, std::int32_t height, std::int16_t topDown,
            std::int32_t depth, const RgbQuad* table, std::size_t entries) {
    GdiHandle made = 0;
    // A size that pictureSizeAllowed rejects leaves made at 0, so the old bitmap is still released
    // and false is returned. Top-down rows are marked by a negated height, as DIB headers mark
    // them.
    if (pictureSizeAllowed(width, height)) {
        made = createBitmapFromDib(width, topDown ? -height : height, depth, bits.data(), bits.size(),
                                   table, entries);
    }
    replaceBitmap(made);
    return made != 0;
}

// The screen's twips per pixel, as whole numbers.
std::int32_t twipsPerPixelX() { return kTwipsPerPixel; }
std::int32_t twipsPerPixelY() { return kTwipsPerPixel; }

// Saturates instead of wrapping: a product above INT32_MAX comes back as INT32_MAX.
std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void SetMonoPalette() { setTable(g_table1, Bytes{0, 0, 0, 255, 255, 255}); }
void SetPalette16(const Bytes& Pal) { setTable(g_table4, Pal); }
void SetPalette256(const Bytes& Pal) { setTable(g_table8, Pal); }

bool CreateDIB1bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown) {
    return create(Bits, Width, Height, TopDown, 1, g_table1.data(), g_table1.size());
}
bool CreateDIB4bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown) {
    return create(Bits, Width, Height, TopDown, 4, g_table4.data(), g_table4.size());
}
bool CreateDIB8bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown) {
    return create(Bits, Width, Height, TopDown, 8, g_table8.data(), g_table8.size());
}
bool CreateDIB16bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown) {
    return create(Bits, Width, Height, TopDown, 16, nullptr, 0);
}
bool CreateDIB32bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown) {
    return create(Bits, Width, Height, TopDown, 32, nullptr, 0);
}

bool CreateFromDecoded(const DecodedPicture& p) {
    const std::int16_t topDown = p.topDown ? 1 : 0;
    switch (p.depth) {
    case 1:
        SetMonoPalette();
        return CreateDIB1bpp(p.bits, p.width, p.height, topDown);
    case 4:
        SetPalette16(p.palette);
        return CreateDIB4bpp(p.bits, p.width, p.height, topDown);
    case 8:
        SetPalette256(p.palette);
        return CreateDIB8bpp(p.bits, p.width, p.height, topDown);
    case 16: return CreateDIB16bpp(p.bits, p.width, p.height, topDown);
    case 32: return CreateDIB32bpp(p.bits, p.width, p.height, topDown);
    // Any other depth clears the current bitmap and fails.
    default: replaceBitmap(0); return false;
    }
}

void ClearDecodedBitmap() { replaceBitmap(0); }

// One shared picture, created on first use, that every caller of DecodedRows sees.
DecodedPicture& DecodedRows() {
    static DecodedPicture rows;
    return rows;
}

GdiHandle hBitmap() { return g_bitmap; }

void DrawDIB(std::int32_t Width, std::int32_t Height, Surface& Target, bool AutoScale) {
    Target.Cls();
    SurfaceContainer* parent = Target.Parent();
    // The parent and the target are both switched to twips for the sizing below, and their
    // original modes are restored at the end.
    const std::int32_t parentMode = parent->ScaleMode();
    parent->setScaleMode(kScaleTwips);
    const std::int32_t ownMode = Target.ScaleMode();
    Target.setScaleMode(kScaleTwips);

    if (AutoScale) {
        // AutoScale sizes the target to the bitmap's pixel size expressed in twips.
        const LongPair t = PixelsToTwips(Width, Height);
        Target.setHeight(static_cast<float>(t.Y));
        Target.setWidth(static_cast<float>(t.X));
    }

    LongPair d;
    // d is taken from the outer size before it grows. Example: Height 3000 and ScaleHeight 2940
    // mean a 60-twip border, so Height becomes 3060, the inner area becomes the old 3000, and d
    // holds that size in pixels.
    if (Target.Height() != Target.ScaleHeight()) {
        // A border: the inner area grows to what the outer size was.
        d = TwipsToPixels(CLng(Target.Width()), CLng(Target.Height()));
        Target.setHeight(Target.Height() + (Target.Height() - Target.ScaleHeight()));
        Target.setWidth(Target.Width() + (Target.Width() - Target.ScaleWidth()));
    } else {
        // Without a border the inner size is read directly in pixels.
        Target.setScaleMode(kScalePixels);
        d.X = CLng(Target.ScaleWidth());
        d.Y = CLng(Target.ScaleHeight());
    }

    // The whole Width by Height source is stretched to d; with no current bitmap the target is
    // only cleared.
    if (g_bitmap) {
        const GdiHandle mem = createCompatibleDC(Target.hDC());
        const GdiHandle old = selectObject(mem, g_bitmap);
        stretchBlt(Target.hDC(), 0, 0, d.X, d.Y, mem, 0, 0, Width, Height, kSrcCopy);
        selectObject(mem, old);
        deleteDC(mem);
    }

    parent->setScaleMode(parentMode);
    Target.setScaleMode(ownMode);
    Target.setPictureFromImage();
}

LongPair PixelsToTwips(std::int32_t X, std::int32_t Y) {
    return {clampToInt32(std::int64_t(X) * twipsPerPixelX()),
            clampToInt32(std::int64_t(Y) * twipsPerPixelY())};
}

LongPair TwipsToPixels(std::int32_t X, std::int32_t Y) {
    return {CLng(double(X) / twipsPerPixelX()), CLng(double(Y) / twipsPerPixelY())};
}

}  // namespace vorlet::CBitmap
