#pragma once
// One device-independent bitmap section, selected into a memory device context
// of its own: the working surface of the colour reduction. Every bitmap is
// bottom-up (memory row 0 is the picture's bottom row), rows are padded to a
// multiple of 4 bytes, and the colour table of a bitmap of 8 bits or fewer is
// 4-byte entries blue, green, red, 0. Copy and stretch coordinates count from
// the top-left corner, whatever the row order in memory.

#include "platform/core/Bmp.h"
#include "platform/core/Gdi.h"
#include "platform/core/Picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlet {

class cDIB {
public:
    cDIB() = default;
    ~cDIB();
    cDIB(const cDIB&) = delete;
    cDIB& operator=(const cDIB&) = delete;

    // False (and the object empty) for a size of 0 or less, a depth other than
    // 1, 4, 8, 16, 24 or 32, or a bitmap too large to hold.
    bool Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);
    // Copies a picture's bitmap; answers the source's bits per pixel, 0 on failure.
    std::uint8_t CreateFromStdPicture(const StdPicture* picture, bool bForce32);
    bool CreateFromHdc(GdiHandle hdc, std::int32_t width, std::int32_t height);
    bool CreateFromHdc8bpp(GdiHandle hdc, std::int32_t width, std::int32_t height);
    // Recreates `other` as a copy of this image; it stays empty when that fails.
    void CloneTo(cDIB& other) const;
    // Writes the image as a BMP file; true only when the whole file was written.
    bool Save(const std::string& fileName) const;
    void Destroy();

    std::int32_t LoadBlt(GdiHandle hSrcDC, std::int32_t x = 0, std::int32_t y = 0,
                         std::int32_t w = 0, std::int32_t h = 0);
    std::int32_t Stretch(GdiHandle hDestDC, std::int32_t xDest, std::int32_t yDest,
                         std::int32_t wDest, std::int32_t hDest, std::int32_t xSrc = 0,
                         std::int32_t ySrc = 0, std::int32_t wSrc = 0, std::int32_t hSrc = 0,
                         std::uint32_t rop = kSrcCopy) const;
    void Cls(std::uint32_t color);
    void SetPalette(const std::vector<std::uint8_t>& pal);
    void GetPalette(std::vector<std::uint8_t>& pal) const;
    // A size of 0 or less, or one too large, leaves the image as it is.
    void Resize(std::int32_t newWidth, std::int32_t newHeight, bool stretch);
    void GetBestFitInfo(std::int32_t maxWidth, std::int32_t maxHeight, std::int32_t& left,
                        std::int32_t& top, std::int32_t& fitWidth, std::int32_t& fitHeight,
                        bool stretch) const;

    GdiHandle hDIBDC() const { return m_hDC; }
    GdiHandle hDIB() const { return m_hDIB; }
    std::uint8_t* lpBits() const { return m_lpBits; }
    std::int32_t Width() const { return m_Width; }
    std::int32_t Height() const { return m_Height; }
    std::int32_t Bpp() const { return m_Bpp; }
    std::int32_t BytesPerScanline() const { return m_BytesPerScanline; }
    std::int32_t Size() const { return m_Size; }
    // A new picture object holding a copy of the image; null without an image.
    PicturePtr Image() const;

private:
    void swapWith(cDIB& other) noexcept;

    GdiHandle m_hDC = 0;
    GdiHandle m_hDIB = 0;
    std::uint8_t* m_lpBits = nullptr;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_Bpp = 0;
    std::int32_t m_BytesPerScanline = 0;
    std::int32_t m_Size = 0;
    BmpInfoHeader m_BIH;  // as Create set it, for Save
    GdiHandle m_hOldBitmap = 0;
};

}  // namespace vorlet
