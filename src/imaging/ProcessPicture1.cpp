#include "imaging/ProcessPicture1.h"

#include "platform/core/Surface.h"
#include "platform/core/Yield.h"

#include <algorithm>

namespace vorlet {

ProcessPicture1::ProcessPicture1() {
    // A size no picture has, so the first preparation always reads the image.
    m_Src.Info.bmWidth = m_Src.Info.bmHeight = -1;
    m_Dst.Info.bmWidth = m_Dst.Info.bmHeight = -1;
    m_Pal.fill(0);
}

void ProcessPicture1::get_palette(std::vector<std::uint32_t>& pal) const {
    if (pal.size() < m_Pal.size()) pal.resize(m_Pal.size());
    std::copy(m_Pal.begin(), m_Pal.end(), pal.begin());
}

void ProcessPicture1::set_palette(const std::vector<std::uint32_t>& pal) {
    const std::size_t n = std::min(pal.size(), m_Pal.size());
    std::copy(pal.begin(), pal.begin() + static_cast<std::ptrdiff_t>(n), m_Pal.begin());
}

bool ProcessPicture1::existe_en_pal(std::uint32_t color, std::int16_t lastIndex) const {
    const int last = std::min<int>(lastIndex, 255);
    for (int i = 0; i <= last; ++i)
        if (m_Pal[static_cast<std::size_t>(i)] == color) return true;
    return false;
}

void ProcessPicture1::init_pal(std::uint32_t color) { m_Pal.fill(color); }

void ProcessPicture1::SplitColor(std::uint32_t color, std::uint8_t& red, std::uint8_t& green,
                                 std::uint8_t& blue) {
    // Only the three colour bytes count; a high byte (a system colour's flag)
    // must not spill into blue.
    red = static_cast<std::uint8_t>(color & 0xFF);
    green = static_cast<std::uint8_t>((color >> 8) & 0xFF);
    blue = static_cast<std::uint8_t>((color >> 16) & 0xFF);
}

void ProcessPicture1::dropBuffers() {
    m_Src.Bits.assign(1, 0);
    m_Dst.Bits.assign(1, 0);
    m_Src.bytesPerPixel = m_Dst.bytesPerPixel = 0;
    m_PreparedImage = 0;
}

bool ProcessPicture1::PrepareBitmaps(const Surface& picture) {
    const double scaleWidth = picture.ScaleWidth();
    const double scaleHeight = picture.ScaleHeight();
    // The buffers are reused only for the very image they were sized for; a
    // different image of the same size is described afresh.
    if (m_PreparedImage != 0 && m_PreparedImage == picture.Image() &&
        scaleWidth == static_cast<double>(m_Src.Info.bmWidth) &&
        scaleHeight == static_cast<double>(m_Src.Info.bmHeight))
        return true;

    const GdiHandle image = picture.Image();
    BitmapDescription info;
    if (!getBitmapDescription(image, info)) {
        m_Src.Info = m_Dst.Info = BitmapDescription{};
        dropBuffers();
        return false;
    }
    m_Src.Info = info;
    m_Dst.Info = info;

    const std::int32_t bytesPerPixel = info.bmBitsPixel / 8;
    const std::int64_t rowBytes = info.bmWidthBytes;
    const std::int64_t size = rowBytes * static_cast<std::int64_t>(info.bmHeight);
    const bool usable = (info.bmBitsPixel == 24 || info.bmBitsPixel == 32) && info.bmWidth > 0 &&
                        info.bmHeight > 0 && rowBytes >= std::int64_t(info.bmWidth) * bytesPerPixel &&
                        size <= kMaxBitmapBytes;
    if (!usable) {
        dropBuffers();
        return false;
    }
    m_Src.Bits.assign(static_cast<std::size_t>(size), 0);
    m_Dst.Bits.assign(static_cast<std::size_t>(size), 0);
    m_Src.bytesPerPixel = m_Dst.bytesPerPixel = bytesPerPixel;
    m_PreparedImage = image;
    return true;
}

bool ProcessPicture1::ReadBits(const Surface& picture) {
    const std::int64_t wanted =
        std::int64_t(m_Src.Info.bmWidthBytes) * std::int64_t(m_Src.Info.bmHeight);
    const std::int64_t count = std::min<std::int64_t>(wanted, static_cast<std::int64_t>(m_Src.Bits.size()));
    if (count <= 0) return false;
    return getBitmapBits(picture.Image(), count, m_Src.Bits.data()) == count;
}

bool ProcessPicture1::WriteBits(Surface& picture) {
    if (m_PreparedImage == 0 || picture.Image() != m_PreparedImage) return false;
    const std::int64_t wanted =
        std::int64_t(m_Dst.Info.bmWidthBytes) * std::int64_t(m_Dst.Info.bmHeight);
    const std::int64_t count = std::min<std::int64_t>(wanted, static_cast<std::int64_t>(m_Dst.Bits.size()));
    if (count > 0) setBitmapBits(picture.Image(), count, m_Dst.Bits.data());
    picture.Refresh();
    return true;
}

bool ProcessPicture1::is_more_than_256(Surface& picture) {
    if (!PrepareBitmaps(picture)) return false;
    if (!ReadBits(picture)) return false;

    std::int16_t stored = 0;
    std::int16_t distinct = 0;
    // Enough to answer the question: stop a little past 256.
    for (std::int32_t y = 0; y < m_Src.Info.bmHeight && distinct < 260; ++y) {
        DoEvents();
        for (std::int32_t x = 0; x < m_Src.Info.bmWidth && distinct < 260; ++x) {
            DoEvents();
            const std::uint8_t* p = m_Src.pixel(x, y);
            const std::uint32_t color = static_cast<std::uint32_t>(p[2]) |
                                        (static_cast<std::uint32_t>(p[1]) << 8) |
                                        (static_cast<std::uint32_t>(p[0]) << 16);
            if (!existe_en_pal(color, static_cast<std::int16_t>(stored - 1))) {
                if (stored < 256) m_Pal[static_cast<std::size_t>(stored++)] = color;
                ++distinct;
            }
        }
    }
    return distinct > 256;
}

void ProcessPicture1::Destroy_TheBits() { dropBuffers(); }

}  // namespace vorlet
