/*
 * Wraps a DIB section selected into its own memory device context, so its pixels can be reached
 * both through m_lpBits and through drawing calls on m_hDC. Create makes the context and the
 * section. Every builder (from a picture, from a device context, a clone, a resize) calls Create
 * first, then copies the colour table and the pixels in. Destroy undoes this in reverse order and
 * resets the fields; the destructor calls it. Palettes travel as 4-byte RgbQuad entries. Save
 * writes headers, that table and the rows as one file, and Image returns a screen-compatible copy.
 */
#include "imaging/cDIB.h"

#include "platform/core/Bytes.h"
#include "platform/core/Convert.h"
#include "platform/core/SaveFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vorlet {

namespace {

bool supportedDepth(std::int32_t bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// 1, 4 and 8 bits have 2, 16 and 256 table entries; deeper pixels carry their colour directly and
// have no table.
std::int32_t colorTableEntries(std::int32_t bpp) { return bpp <= 8 ? (1 << bpp) : 0; }

}  // namespace

cDIB::~cDIB() { Destroy(); }

bool cDIB::Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
    // Destroy runs first, so any refusal below leaves the object empty rather than holding the
    // previous bitmap; the header is still recorded for a refused request.
    Destroy();

    m_BIH = plainBmpInfoHeader(width, height, static_cast<std::uint16_t>(bitsPerPixel));

    // Sizes are worked out in 64 bits so an absurd request is refused rather
    // than wrapped into a small allocation.
    if (width <= 0 || height <= 0 || !supportedDepth(bitsPerPixel)) return false;
    const std::int64_t rowBytes = dibRowBytes(width, bitsPerPixel);
    if (rowBytes <= 0) return false;
    const std::int64_t size = rowBytes * static_cast<std::int64_t>(height);
    // m_Size and m_BytesPerScanline are 32-bit, hence the second limit beside kMaxBitmapBytes.
    if (size > kMaxBitmapBytes || size > INT32_MAX) return false;

    m_hDC = createCompatibleDC(0);
    if (m_hDC == 0) return false;

    std::uint8_t* bits = nullptr;
    m_hDIB = createDibSection(width, height, bitsPerPixel, &bits);
    if (m_hDIB == 0 || bits == nullptr) {
        Destroy();
        return false;
    }
    // The context's original bitmap is kept so that Destroy can select it back before deleting the
    // section.
    m_hOldBitmap = selectObject(m_hDC, m_hDIB);
    m_lpBits = bits;
    m_Width = width;
    m_Height = height;
    m_Bpp = bitsPerPixel;
    m_BytesPerScanline = static_cast<std::int32_t>(rowBytes);
    m_Size = static_cast<std::int32_t>(size);
    return true;
}

// Returns the source's depth, or 0 on failure. With bForce32 the bitmap is 32-bit, but an 8-bit
// source still returns 8.
std::uint8_t cDIB::CreateFromStdPicture(const StdPicture* picture, bool bForce32) {
    if (picture == nullptr) return 0;
    const GdiHandle source = picture->Handle();
    if (objectType(source) != kObjectBitmap) return 0;

    BitmapDescription bm;
    if (!getBitmapDescription(source, bm)) return 0;
    const std::int32_t sourceBpp = bm.bmBitsPixel;
    if (!Create(bm.bmWidth, bm.bmHeight, bForce32 ? 32 : sourceBpp)) return 0;

    const GdiHandle dc = createCompatibleDC(m_hDC);
    if (dc == 0) return 0;
    const GdiHandle old = selectObject(dc, source);
    if (old == 0) {
        // The picture's bitmap is held by another context; nothing to copy from.
        deleteDC(dc);
        return 0;
    }
    // Only an unforced source of 8 bits or fewer hands over its colour table, and it does so
    // before the pixels, so index values keep their colours. Only the got entries actually read
    // are set.
    if (!bForce32 && sourceBpp <= 8) {
        const std::int32_t entries = colorTableEntries(sourceBpp);
        std::vector<RgbQuad> table(static_cast<std::size_t>(entries));
        const std::int32_t got = getDibColorTable(dc, 0, entries, table.data());
        setDibColorTable(m_hDC, 0, got, table.data());
    }
    bitBlt(m_hDC, 0, 0, bm.bmWidth, bm.bmHeight, dc, 0, 0, kSrcCopy);
    selectObject(dc, old);
    deleteDC(dc);
    return static_cast<std::uint8_t>(sourceBpp);
}

bool cDIB::CreateFromHdc(GdiHandle hdc, std::int32_t width, std::int32_t height) {
    if (!Create(width, height, 32)) return false;
    // Copies the width x height area from the context's top-left corner into a 32-bit bitmap; the
    // copy's result is not checked.
    bitBlt(m_hDC, 0, 0, width, height, hdc, 0, 0, kSrcCopy);
    return true;
}

bool cDIB::CreateFromHdc8bpp(GdiHandle hdc, std::int32_t width, std::int32_t height) {
    if (!Create(width, height, 8)) return false;
    std::vector<RgbQuad> table(256);
    // The source context's colour table (up to 256 entries) goes over before the pixels, so the
    // 8-bit copy keeps the same colours.
    const std::int32_t got = getDibColorTable(hdc, 0, 256, table.data());
    setDibColorTable(m_hDC, 0, got, table.data());
    bitBlt(m_hDC, 0, 0, width, height, hdc, 0, 0, kSrcCopy);
    return true;
}

void cDIB::CloneTo(cDIB& other) const {
    // Cloning into itself does nothing. An empty source leaves other empty, and so does a failed
    // Create, which destroys other first.
    if (&other == this) return;
    if (m_hDIB == 0) {
        other.Destroy();
        return;
    }
    if (!other.Create(m_Width, m_Height, m_Bpp)) return;
    if (m_Bpp <= 8) {
        std::vector<std::uint8_t> pal;
        GetPalette(pal);
        other.SetPalette(pal);
    }
    // other has the same size and depth, hence the same row length, so m_Size bytes fill it
    // exactly.
    std::memcpy(other.m_lpBits, m_lpBits, static_cast<std::size_t>(m_Size));
}

bool cDIB::Save(const std::string& fileName) const {
    if (m_hDIB == 0) return false;

    // pal stays empty above 8 bits, so no colour table is written. An 8-bit image carries 256 x 4
    // = 1024 bytes of table between the headers and the rows.
    std::vector<std::uint8_t> pal;
    GetPalette(pal);
    std::uint8_t headers[kBmpHeadersSize];
    writeBmpHeaders(bmpHeaders(m_BIH, pal.size(), static_cast<std::size_t>(m_Size)), headers);

    ByteWriter out;
    out.raw(headers, sizeof headers);
    out.raw(pal.data(), pal.size());
    out.raw(m_lpBits, static_cast<std::size_t>(m_Size));
    // A failed write keeps the old file whole, and a shorter image leaves no
    // stale tail.
    return saveFileBytes(fileName, out.bytes());
}

void cDIB::Destroy() {
    // The original bitmap goes back into the context before the section is deleted. A context
    // without a section, left by a Create that failed after making it, is deleted alone.
    if (m_hDC != 0) {
        if (m_hDIB != 0) {
            selectObject(m_hDC, m_hOldBitmap);
            deleteObject(m_hDIB);
        }
        deleteDC(m_hDC);
    }
    // m_BIH is left as the last request described it.
    m_hDC = 0;
    m_hDIB = 0;
    m_hOldBitmap = 0;
    m_lpBits = nullptr;
    m_Width = 0;
    m_Height = 0;
    m_Bpp = 0;
    m_BytesPerScanline = 0;
    m_Size = 0;
}

std::int32_t cDIB::LoadBlt(GdiHandle hSrcDC, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h) {
    if (m_hDIB == 0) return 0;
    // Sizes below 1 mean the whole bitmap. The area is read from and written to the same
    // coordinates, so LoadBlt(dc, 10, 10, 0, 0) copies a full-size area at (10, 10).
    if (w < 1) w = m_Width;
    if (h < 1) h = m_Height;
    return bitBlt(m_hDC, x, y, w, h, hSrcDC, x, y, kSrcCopy);
}

std::int32_t cDIB::Stretch(GdiHandle hDestDC, std::int32_t xDest, std::int32_t yDest,
                           std::int32_t wDest, std::int32_t hDest, std::int32_t xSrc,
                           std::int32_t ySrc, std::int32_t wSrc, std::int32_t hSrc,
                           std::uint32_t rop) const {
    if (m_hDIB == 0) return 0;
    if (wSrc < 1) wSrc = m_Width;
    if (hSrc < 1) hSrc = m_Height;
    // Colour-on-colour stretching drops pixels rather than blending them. The caller's mode is
    // restored unless reading it failed and returned 0.
    const std::int32_t oldMode = getStretchMode(hDestDC);
    setStretchMode(hDestDC, kStretchColorOnColor);
    const std::int32_t result =
        stretchBlt(hDestDC, xDest, yDest, wDest, hDest, m_hDC, xSrc, ySrc, wSrc, hSrc, rop);
    if (oldMode != 0) setStretchMode(hDestDC, oldMode);
    return result;
}

void cDIB::Cls(std::uint32_t color) {
    if (m_hDIB == 0) return;
    std::uint32_t translated = 0;
    // A colour that cannot be translated fills with black.
    if (!translateColor(color, translated)) translated = 0;
    const GdiHandle brush = createSolidBrush(translated);
    GdiRect rect;
    rect.right = m_Width;
    rect.bottom = m_Height;
    fillRect(m_hDC, rect, brush);
    deleteObject(brush);
}

void cDIB::SetPalette(const std::vector<std::uint8_t>& pal) {
    if (m_hDIB == 0 || m_Bpp > 8) return;
    // Never more entries than the array holds whole, nor than the table has.
    const std::int32_t count = static_cast<std::int32_t>(
        std::min<std::size_t>(pal.size() / 4, static_cast<std::size_t>(colorTableEntries(m_Bpp))));
    if (count <= 0) return;
    std::vector<RgbQuad> table(static_cast<std::size_t>(count));
    std::memcpy(table.data(), pal.data(), static_cast<std::size_t>(count) * 4);
    setDibColorTable(m_hDC, 0, count, table.data());
}

void cDIB::GetPalette(std::vector<std::uint8_t>& pal) const {
    if (m_hDIB == 0 || m_Bpp > 8) return;
    const std::int32_t entries = colorTableEntries(m_Bpp);
    std::vector<RgbQuad> table(static_cast<std::size_t>(entries));
    getDibColorTable(m_hDC, 0, entries, table.data());
    // pal is replaced only when there is a table; otherwise it keeps what it held.
    pal.assign(static_cast<std::size_t>(entries) * 4, 0);
    std::memcpy(pal.data(), table.data(), pal.size());
}

void cDIB::Resize(std::int32_t newWidth, std::int32_t newHeight, bool stretch) {
    if (m_hDIB == 0) return;
    const std::int32_t bpp = m_Bpp;
    cDIB temp;
    // A refused size leaves this bitmap unchanged.
    if (!temp.Create(newWidth, newHeight, bpp)) return;
    std::vector<std::uint8_t> pal;
    if (bpp <= 8) {
        GetPalette(pal);
        temp.SetPalette(pal);
    }
    // Without stretch, the image keeps its size at the top-left of the new bitmap, so a smaller
    // target crops it. After the swap, temp holds the old bitmap, and its destructor frees it on
    // return.
    if (stretch)
        Stretch(temp.m_hDC, 0, 0, newWidth, newHeight, 0, 0, m_Width, m_Height, kSrcCopy);
    else
        Stretch(temp.m_hDC, 0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, kSrcCopy);
    // The temporary bitmap already is the new image: take it over rather than
    // create a second one, so the resize cannot fail halfway.
    swapWith(temp);
}

void cDIB::GetBestFitInfo(std::int32_t maxWidth, std::int32_t maxHeight, std::int32_t& left,
                          std::int32_t& top, std::int32_t& fitWidth, std::int32_t& fitHeight,
                          bool stretch) const {
    if (m_hDIB == 0) return;
    std::int32_t w = 0;
    std::int32_t h = 0;
    // Fits the picture in the box by the smaller ratio, keeping its aspect. 400 x 200 in 100 x 100
    // gives ratios 0.25 and 0.5, so 100 x 50 at left 0, top 25. A picture already inside the box,
    // without stretch, keeps its size and is centred: 50 x 40 gives left 25, top 30. An empty
    // bitmap leaves every output unchanged.
    if (m_Width <= maxWidth && m_Height <= maxHeight && !stretch) {
        w = m_Width;
        h = m_Height;
    } else {
        const float xr = static_cast<float>(static_cast<double>(maxWidth) / m_Width);
        const float yr = static_cast<float>(static_cast<double>(maxHeight) / m_Height);
        if (xr < yr) {
            w = maxWidth;
            h = CLng(static_cast<double>(xr) * static_cast<double>(m_Height));
        } else {
            h = maxHeight;
            w = CLng(static_cast<double>(yr) * static_cast<double>(m_Width));
        }
    }
    // A very thin picture would round to nothing across; keep at least one
    // pixel so the fitted copy still holds its colours.
    w = std::max(w, 1);
    h = std::max(h, 1);
    fitWidth = w;
    fitHeight = h;
    left = (maxWidth - w) / 2;
    top = (maxHeight - h) / 2;
}

PicturePtr cDIB::Image() const {
    if (m_hDIB == 0) return nullptr;
    // The copy is made compatible with the screen, whose context is released as soon as both
    // objects exist.
    const GdiHandle screen = getScreenDC();
    const GdiHandle dc = createCompatibleDC(screen);
    const GdiHandle bitmap = createCompatibleBitmap(screen, m_Width, m_Height);
    releaseScreenDC(screen);
    if (dc == 0 || bitmap == 0) {
        if (dc != 0) deleteDC(dc);
        if (bitmap != 0) deleteObject(bitmap);
        return nullptr;
    }
    const GdiHandle old = selectObject(dc, bitmap);
    Stretch(dc, 0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, kSrcCopy);
    // The bitmap is deselected and its context deleted before wrapping, so only the bitmap
    // outlives this call.
    selectObject(dc, old);
    deleteDC(dc);
    PicturePtr picture = makePicture(bitmap, true);
    // When wrapping fails the bitmap is deleted here, and the caller gets null.
    if (!picture) deleteObject(bitmap);
    return picture;
}

void cDIB::swapWith(cDIB& other) noexcept {
    // Every field moves, including the header and each context's original bitmap, so each object's
    // Destroy later selects the right bitmap back into its own context.
    std::swap(m_hDC, other.m_hDC);
    std::swap(m_hDIB, other.m_hDIB);
    std::swap(m_lpBits, other.m_lpBits);
    std::swap(m_Width, other.m_Width);
    std::swap(m_Height, other.m_Height);
    std::swap(m_Bpp, other.m_Bpp);
    std::swap(m_BytesPerScanline, other.m_BytesPerScanline);
    std::swap(m_Size, other.m_Size);
    std::swap(m_BIH, other.m_BIH);
    std::swap(m_hOldBitmap, other.m_hOldBitmap);
}

}  // namespace vorlet
