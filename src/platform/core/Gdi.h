#pragma once
// Bitmaps, device contexts, palettes and brushes: the small graphics layer the
// imaging classes, the picture surface and the controls draw through.
//
// Model. Every object lives in one registry and is named by a 32-bit signed
// handle; 0 means "none" and handles are never reused, so a call with a zero,
// deleted or wrong-kind handle does nothing and answers 0/false. A bitmap is
// either a DIB section (1/4/8/16/24/32 bits per pixel, bottom-up in memory
// unless made with a negative height, rows padded to 4 bytes, colour table of
// 2^bpp entries for <= 8 bits) or a screen bitmap (32 bits, B,G,R,0, top row
// first, rows of 4 x width bytes: what the display here is). A memory device
// context selects one bitmap at a time (a fresh one holds a 1x1 stock
// bitmap); every drawing call addresses pixels in top-left device
// coordinates whatever the row order in memory, and clips against both the
// source and the destination bitmap. Colours are 0x00BBGGRR; 0x80000000 + n
// is system colour n. Single-threaded, like the windows that use it.

#include <cstddef>
#include <cstdint>

namespace vorlet {

using GdiHandle = std::int32_t;

// Object kinds, numbered as the classic GetObjectType answers.
enum : std::int32_t {
    kObjectNone = 0,
    kObjectBrush = 2,
    kObjectDC = 3,
    kObjectPalette = 5,
    kObjectBitmap = 7,
    kObjectMemoryDC = 10,
};

inline constexpr std::uint32_t kSrcCopy = 0xCC0020;
inline constexpr std::int32_t kStretchBlackOnWhite = 1;  // the default mode
inline constexpr std::int32_t kStretchColorOnColor = 3;
inline constexpr std::uint32_t kInvalidColor = 0xFFFFFFFF;
inline constexpr std::int32_t kTwipsPerPixel = 15;
// No bitmap may hold more bytes than this (a guard against absurd headers).
inline constexpr std::int64_t kMaxBitmapBytes = std::int64_t(256) << 20;

// The classic BITMAP description (GetObjectA on a bitmap). bmHeight is always
// positive; bmBits points at the pixels of a DIB section, null otherwise.
struct BitmapDescription {
    std::int32_t bmType = 0;
    std::int32_t bmWidth = 0;
    std::int32_t bmHeight = 0;
    std::int32_t bmWidthBytes = 0;
    std::int16_t bmPlanes = 0;
    std::int16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};

// A colour-table entry as it lies in memory: blue, green, red, 0.
struct RgbQuad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
};

// A logical palette entry (LOGPALETTE order).
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

// Right and bottom are exclusive.
struct GdiRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// ---- objects -------------------------------------------------------------

// GetObjectType: kObjectBitmap, kObjectMemoryDC, ... or 0 for a bad handle.
std::int32_t objectType(GdiHandle handle);
// DeleteObject for bitmaps, palettes and brushes. A bitmap still selected in a
// device context is refused (false); the stock bitmap is kept (true).
bool deleteObject(GdiHandle handle);
// Objects currently alive, stock ones excluded (for leak checks in tests).
std::size_t liveObjectCount();

// ---- bitmaps -------------------------------------------------------------

// Row length of a DIB section, that of a BMP row (bmpRowBytes); -1 when the
// width or depth is unusable or the result does not fit 32 bits.
std::int64_t dibRowBytes(std::int64_t width, std::int32_t bitsPerPixel);

// CreateDIBSection: width x |height| at 1/4/8/16/24/32 bits; a negative height
// makes a top-down bitmap. Pixels and colour table start zeroed. 0 for a size
// <= 0, another depth, or more than kMaxBitmapBytes. `bits` receives the
// pixel pointer when given (valid until the bitmap is deleted).
GdiHandle createDibSection(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                           std::uint8_t** bits = nullptr);

// CreateCompatibleBitmap: a screen bitmap (32 bits, top row first), zeroed.
// `dc` may be 0 (the screen) or any device context. A width or height of 0
// makes an empty bitmap (what an empty surface holds); negative sizes and
// sizes past kMaxBitmapBytes are refused.
GdiHandle createCompatibleBitmap(GdiHandle dc, std::int32_t width, std::int32_t height);

// CreateDIBitmap with CBM_INIT: a screen bitmap made from packed DIB rows of
// 1/4/8/16 (5-5-5, bit 15 ignored)/24/32 bits, bottom row first, or top row
// first when `height` is negative; rows padded to 4 bytes. For <= 8 bits the
// pixels go through `colorTable` (entries past `colorTableEntries` read as
// black). Only the bytes the description needs are read; when `bitsSize` is
// shorter than that the call is refused (0).
GdiHandle createBitmapFromDib(std::int32_t width, std::int32_t height,
                              std::int32_t bitsPerPixel, const std::uint8_t* bits,
                              std::size_t bitsSize, const RgbQuad* colorTable = nullptr,
                              std::size_t colorTableEntries = 0);

// GetObjectA on a bitmap.
bool getBitmapDescription(GdiHandle bitmap, BitmapDescription& out);
// Direct pointer to a bitmap's pixel memory (null for a bad handle or an
// empty bitmap), its size in bytes, and its row order.
std::uint8_t* bitmapBits(GdiHandle bitmap);
std::size_t bitmapByteSize(GdiHandle bitmap);
bool bitmapIsTopDown(GdiHandle bitmap);

// Colour table of a bitmap of <= 8 bits (GetDIBColorTable/SetDIBColorTable):
// entries [first, first + count) clamped to the 2^bpp the table holds. Answers
// the number of entries copied (0 for other bitmaps or a bad handle).
std::int32_t getBitmapColorTable(GdiHandle bitmap, std::int32_t first, std::int32_t count,
                                 RgbQuad* out);
std::int32_t setBitmapColorTable(GdiHandle bitmap, std::int32_t first, std::int32_t count,
                                 const RgbQuad* in);
// The same through the bitmap selected in a device context.
std::int32_t getDibColorTable(GdiHandle dc, std::int32_t first, std::int32_t count, RgbQuad* out);
std::int32_t setDibColorTable(GdiHandle dc, std::int32_t first, std::int32_t count,
                              const RgbQuad* in);

// GetBitmapBits/SetBitmapBits: copy up to `count` bytes of the bitmap's rows,
// top row first, each row as it lies in memory (bmWidthBytes long). Answers
// the number of bytes copied, never more than the image holds.
std::int32_t getBitmapBits(GdiHandle bitmap, std::int64_t count, void* out);
std::int32_t setBitmapBits(GdiHandle bitmap, std::int64_t count, const void* in);

// GetDIBits: all rows of any bitmap as 24-bit (B,G,R) or 32-bit (B,G,R,0)
// pixels, top row first or bottom row first, each row padded to 4 bytes.
// Refused (0) when `outSize` is short or the depth is not 24/32; otherwise
// answers the number of rows written.
std::int32_t getDibBits(GdiHandle bitmap, std::int32_t bitsPerPixel, bool topDown, void* out,
                        std::size_t outSize);

// ---- device contexts -----------------------------------------------------

// CreateCompatibleDC: a memory device context holding the 1x1 stock bitmap.
// `like` may be 0 (the screen) or any live device context; a stale one fails.
GdiHandle createCompatibleDC(GdiHandle like = 0);
// DeleteDC (memory contexts); its selected bitmap is released, not deleted.
bool deleteDC(GdiHandle dc);
// GetDC(0)/ReleaseDC: the screen's context. Nothing can be drawn into it;
// it serves as the "compatible with the screen" reference.
GdiHandle getScreenDC();
bool releaseScreenDC(GdiHandle dc);
// SelectObject of a bitmap into a memory context: answers the previous
// bitmap, or 0 (nothing changed) for a bad context or bitmap.
GdiHandle selectObject(GdiHandle dc, GdiHandle bitmap);
// GetCurrentObject(OBJ_BITMAP).
GdiHandle selectedBitmap(GdiHandle dc);
// GetStretchBltMode/SetStretchBltMode (set answers the previous mode, 0 on a
// bad handle or a mode outside 1..4).
std::int32_t getStretchMode(GdiHandle dc);
std::int32_t setStretchMode(GdiHandle dc, std::int32_t mode);

// ---- drawing -------------------------------------------------------------

// BitBlt: copies w x h pixels from (sx, sy) of src to (x, y) of dst. Only
// SRCCOPY is drawn; other raster operations answer 0. Answers non-zero when
// both contexts hold bitmaps, also when clipping leaves nothing to copy.
// Depth rules for every drawing call: 1/4/8-bit sources go through their
// colour table; destinations of <= 8 bits take the source's indices when the
// depths match and the nearest colour-table entry otherwise.
std::int32_t bitBlt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    GdiHandle src, std::int32_t sx, std::int32_t sy, std::uint32_t rop);
// StretchBlt, nearest neighbour in every stretch mode: destination column i
// takes source column sx + floor((2i + 1) * sw / (2 * dw)), rows alike, so
// enlarging repeats whole columns and shrinking drops whole columns.
// Negative sizes are refused (0); zero sizes copy nothing.
std::int32_t stretchBlt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t w,
                        std::int32_t h, GdiHandle src, std::int32_t sx, std::int32_t sy,
                        std::int32_t sw, std::int32_t sh, std::uint32_t rop);

// AlphaBlend with a constant alpha. `blendFunction` holds BlendOp (low byte),
// BlendFlags, SourceConstantAlpha, AlphaFormat; only BlendOp 0 and AlphaFormat
// 0 are drawn: dst = (src * a + dst * (255 - a) + 127) / 255 per byte. A source
// rectangle reaching outside the source bitmap, or a negative size, draws
// nothing and answers 0. Different sizes stretch as stretchBlt does.
std::int32_t alphaBlend(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t w,
                        std::int32_t h, GdiHandle src, std::int32_t sx, std::int32_t sy,
                        std::int32_t sw, std::int32_t sh, std::uint32_t blendFunction);
// Packs a blend function for alphaBlend from a constant alpha, clamped to 0..255.
std::uint32_t constantAlphaBlend(std::int32_t alpha);

// FillRect with a brush, or straight with a colour (system colours allowed).
std::int32_t fillRect(GdiHandle dc, const GdiRect& rect, GdiHandle brush);
std::int32_t fillRectColor(GdiHandle dc, const GdiRect& rect, std::uint32_t color);

// GetPixel (kInvalidColor outside the bitmap) and SetPixel (ignored outside;
// answers whether a pixel was set).
std::uint32_t getPixel(GdiHandle dc, std::int32_t x, std::int32_t y);
bool setPixel(GdiHandle dc, std::int32_t x, std::int32_t y, std::uint32_t color);

// ---- colours, brushes, palettes ------------------------------------------

// GetSysColor: one fixed table (classic Windows look); 0 for an unknown index.
std::uint32_t systemColor(std::int32_t index);
// OleTranslateColor without a palette: 0x00BBGGRR stays (high byte dropped
// for palette-relative forms 0x01/0x02), 0x80000000 + n becomes system colour
// n; false (out unchanged) for an unknown system colour or another form.
bool translateColor(std::uint32_t color, std::uint32_t& out);
// translateColor, black when it fails.
std::uint32_t resolveColor(std::uint32_t color);
// A 5-bit channel widened to 8 bits: 0 stays 0, 31 becomes 255.
inline std::uint8_t widen5To8(std::uint32_t v) {
    v &= 31;
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

GdiHandle createSolidBrush(std::uint32_t color);

// CreatePalette from 1..256 entries.
GdiHandle createPalette(const PaletteEntry* entries, std::int32_t count);
// GetNearestPaletteIndex: smallest squared RGB distance, lowest index on ties
// (an exact match returns that entry). 0 for a bad handle.
std::int32_t nearestPaletteIndex(GdiHandle palette, std::uint32_t color);

}  // namespace vorlet
