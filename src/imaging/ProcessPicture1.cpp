/*
 * Runs pixel operations on a picture surface's image. Each pixel operation first calls
 * PrepareBitmaps, which describes the image and sizes both buffers, then ReadBits, which copies
 * the image's pixels into the source buffer. Transforms compute the destination buffer from the
 * source through transformPixels and copy it back with WriteBits, which refuses any image other
 * than the one prepared. Tests scan the source through everyPixel, and the colour-list operations
 * fill m_Pal in scan order. Every operation shares the buffers and m_PreparedImage, so preparing
 * for one picture replaces whatever another left.
 */
#include "imaging/ProcessPicture1.h"

#include "platform/core/Convert.h"
#include "platform/core/Surface.h"
#include "platform/core/Yield.h"

#include <algorithm>
#include <limits>

namespace vorlet {

namespace {

// Packs a pixel stored as blue, green, red into the colour list's 0x00BBGGRR form. Bytes {0x10,
// 0x20, 0x30} give 0x00102030, so pixel colours compare directly with m_Pal entries and with
// colour values passed in.
std::uint32_t colorOf(const std::uint8_t* pixel) {
    return static_cast<std::uint32_t>(pixel[2]) | (static_cast<std::uint32_t>(pixel[1]) << 8) |
           (static_cast<std::uint32_t>(pixel[0]) << 16);
}

// A pixel of a buffer to write: the destination's own layout.
std::uint8_t* pixelOf(PictureBits& bits, std::int32_t x, std::int32_t y) {
    // The offset is the row times the described row length, plus the column times the bytes per
    // pixel. At 24 bits with 300-byte rows, (2, 1) is byte 306. There is no bounds check, so
    // callers keep x and y within the described width and height.
    return bits.Bits.data() + std::size_t(y) * std::size_t(bits.Info.bmWidthBytes) +
           std::size_t(x) * std::size_t(bits.bytesPerPixel);
}

// Red, green and blue must all be equal; a 32-bit image's fourth byte is not looked at.
bool isGrey(const std::uint8_t* p) { return p[2] == p[1] && p[1] == p[0]; }
bool isPure(const std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return p[2] == r && p[1] == g && p[0] == b;
}

// A channel plus its shift as a 16-bit value. A shift near the 16-bit limit
// would wrap round to a large negative value; it saturates instead, so a
// huge shift still means "as bright as it gets".
std::int16_t shifted(std::uint8_t channel, std::int16_t shift) {
    // The sum is taken in 32 bits, so only the upper end can leave the 16-bit range. 200 plus
    // 32767 is 32967, saturated to 32767, which clampedWork stores as 255. The lowest sum, -32768,
    // still fits, and clampedWork turns any negative value into 0.
    const std::int32_t sum = std::int32_t(channel) + shift;
    return static_cast<std::int16_t>(std::min<std::int32_t>(sum, std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

ProcessPicture1::ProcessPicture1() {
    // A size no picture has, so the first preparation always reads the image.
    m_Src.Info.bmWidth = m_Src.Info.bmHeight = -1;
    m_Dst.Info.bmWidth = m_Dst.Info.bmHeight = -1;
    m_Pal.fill(0);
}

void ProcessPicture1::get_palette(std::vector<std::uint32_t>& pal) const {
    // Only a shorter array is grown; entries past 256 in a longer array keep their values.
    if (pal.size() < m_Pal.size()) pal.resize(m_Pal.size());
    std::copy(m_Pal.begin(), m_Pal.end(), pal.begin());
}

void ProcessPicture1::set_palette(const std::vector<std::uint32_t>& pal) {
    // A shorter array overwrites only the first entries; the rest of the list keeps its values.
    const std::size_t n = std::min(pal.size(), m_Pal.size());
    std::copy(pal.begin(), pal.begin() + static_cast<std::ptrdiff_t>(n), m_Pal.begin());
}

bool ProcessPicture1::existe_en_pal(std::uint32_t color, std::int16_t lastIndex) const {
    // A negative lastIndex, such as the -1 passed before anything is stored, runs no loop and
    // answers false.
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
    // 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
    green = static_cast<std::uint8_t>((color >> 8) & 0xFF);
    blue = static_cast<std::uint8_t>((color >> 16) & 0xFF);
}

void ProcessPicture1::dropBuffers() {
    // The buffers keep one byte rather than none. With bytesPerPixel 0 and no prepared image, the
    // next operation must describe its picture again before any pixel is touched.
    m_Src.Bits.assign(1, 0);
    m_Dst.Bits.assign(1, 0);
    m_Src.bytesPerPixel = m_Dst.bytesPerPixel = 0;
    m_PreparedImage = 0;
}

// The reuse test needs the picture's scale size to equal the image's pixel size. A picture
// measured in other units is therefore described, and its buffers reallocated, on every call.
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
    // A handle that cannot be described leaves both descriptions empty. ReadBits then finds no
    // rows and WriteBits finds no prepared image.
    if (!getBitmapDescription(image, info)) {
        m_Src.Info = m_Dst.Info = BitmapDescription{};
        dropBuffers();
        return false;
    }
    m_Src.Info = info;
    m_Dst.Info = info;

    // Only 24- and 32-bit images pass, giving 3 or 4 bytes per pixel. Rows must hold at least the
    // width's pixels (100 pixels at 24 bits need 300 bytes), and the whole image may not exceed
    // kMaxBitmapBytes. An unusable image keeps its description but loses its buffers.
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
    // Both buffers cover the whole image and start zeroed, so in a 32-bit image the destination's
    // fourth bytes begin as 0.
    m_Src.Bits.assign(static_cast<std::size_t>(size), 0);
    m_Dst.Bits.assign(static_cast<std::size_t>(size), 0);
    m_Src.bytesPerPixel = m_Dst.bytesPerPixel = bytesPerPixel;
    // The image is recorded only after both buffers are in place; WriteBits compares against it.
    m_PreparedImage = image;
    return true;
}

bool ProcessPicture1::ReadBits(const Surface& picture) {
    // Never reads more than the buffer holds. The read succeeds only when exactly that many bytes
    // come back, so a short read ends the operation before any computation.
    const std::int64_t wanted =
        std::int64_t(m_Src.Info.bmWidthBytes) * std::int64_t(m_Src.Info.bmHeight);
    const std::int64_t count = std::min<std::int64_t>(wanted, static_cast<std::int64_t>(m_Src.Bits.size()));
    if (count <= 0) return false;
    return getBitmapBits(picture.Image(), count, m_Src.Bits.data()) == count;
}

bool ProcessPicture1::WriteBits(Surface& picture) {
    // Refuses an image that replaced the prepared one, since the buffer was sized for the old
    // image. It returns true with only a refresh when the description has no rows.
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

    // stored counts entries written to the list (at most 256); distinct counts colours not found
    // there. Once the list is full, every pixel outside it counts again, repeats included, which
    // only brings the stop at 260 sooner. An image of 257 colours still reaches 257 and answers
    // true; one of exactly 256 ends at 256 and answers false.
    std::int16_t stored = 0;
    std::int16_t distinct = 0;
    // Enough to answer the question: stop a little past 256.
    for (std::int32_t y = 0; y < m_Src.Info.bmHeight && distinct < 260; ++y) {
        // Pending events are handled before each row and each pixel, so a long scan does not block
        // the program. An event that runs another operation of this object there would replace the
        // buffers being scanned.
        DoEvents();
        for (std::int32_t x = 0; x < m_Src.Info.bmWidth && distinct < 260; ++x) {
            DoEvents();
            const std::uint8_t* p = m_Src.pixel(x, y);
            const std::uint32_t color = colorOf(p);
            if (!existe_en_pal(color, static_cast<std::int16_t>(stored - 1))) {
                if (stored < 256) m_Pal[static_cast<std::size_t>(stored++)] = color;
                ++distinct;
            }
        }
    }
    return distinct > 256;
}

void ProcessPicture1::Destroy_TheBits() { dropBuffers(); }


// Keeps out-of-range channel values from wrapping: -20 becomes 0 and 270 becomes 255.
std::uint8_t ProcessPicture1::clampedWork() const {
    if (m_Work < 0) return 0;
    if (m_Work >= 256) return 255;
    return static_cast<std::uint8_t>(m_Work);
}

template <typename Rule>
bool ProcessPicture1::transformPixels(Surface& picture, Rule rule) {
    // Source and destination are separate buffers, so a rule may read any source pixel (a mirror
    // reads the opposite one) without seeing results already written. Unlike the scans, this loop
    // handles no events.
    if (!PrepareBitmaps(picture)) return false;
    if (!ReadBits(picture)) return false;
    // Rules write blue, green and red only; a fourth byte goes back as the
    // destination buffer holds it.
    for (std::int32_t y = 0; y < m_Src.Info.bmHeight; ++y)
        for (std::int32_t x = 0; x < m_Src.Info.bmWidth; ++x) rule(x, y, pixelOf(m_Dst, x, y));
    return WriteBits(picture);
}

template <typename Test>
bool ProcessPicture1::everyPixel(Surface& picture, Test test) {
    if (!PrepareBitmaps(picture)) return false;
    if (!ReadBits(picture)) return false;
    // Clearing result ends both loops at the first failing pixel.
    bool result = true;
    for (std::int32_t y = 0; y < m_Src.Info.bmHeight && result; ++y) {
        DoEvents();
        for (std::int32_t x = 0; x < m_Src.Info.bmWidth && result; ++x) {
            DoEvents();
            if (!test(m_Src.pixel(x, y))) result = false;
        }
    }
    return result;
}

void ProcessPicture1::DrawThePalette(Surface& picture) {
    // Entry 37 sits in row 2, column 5: the box from (50, 20) to (59, 29).
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            picture.Box(float(10 * c), float(10 * r), float(10 * c + 9), float(10 * r + 9),
                        m_Pal[static_cast<std::size_t>(16 * r + c)]);
}

bool ProcessPicture1::Copy_Picture(Surface& source, Surface& destination) {
    if (destination.ScaleHeight() != source.ScaleHeight() ||
        destination.ScaleWidth() != source.ScaleWidth())
        return false;
    // Only the source is prepared, so m_Dst takes the source's description. The destination image
    // is then written directly rather than through WriteBits, which accepts only the prepared
    // image.
    if (!PrepareBitmaps(source)) return false;
    // Equal scale sizes do not make equal images (one picture may count in
    // twips, the other in pixels): the rows go over in the source's layout,
    // so the destination's image must have exactly that layout.
    BitmapDescription target;
    if (!getBitmapDescription(destination.Image(), target) ||
        target.bmWidth != m_Dst.Info.bmWidth || target.bmHeight != m_Dst.Info.bmHeight ||
        target.bmWidthBytes != m_Dst.Info.bmWidthBytes ||
        target.bmBitsPixel != m_Dst.Info.bmBitsPixel)
        return false;
    if (!ReadBits(source)) return false;
    for (std::int32_t y = 0; y < m_Src.Info.bmHeight; ++y)
        for (std::int32_t x = 0; x < m_Src.Info.bmWidth; ++x) {
            const std::uint8_t* in = m_Src.pixel(x, y);
            std::uint8_t* out = pixelOf(m_Dst, x, y);
            out[2] = in[2];
            out[1] = in[1];
            out[0] = in[0];
        }
    // The byte count is bounded as in WriteBits; the fourth byte of a 32-bit image goes over as
    // the destination buffer holds it.
    const std::int64_t wanted =
        std::int64_t(m_Dst.Info.bmWidthBytes) * std::int64_t(m_Dst.Info.bmHeight);
    const std::int64_t count = std::min<std::int64_t>(wanted, static_cast<std::int64_t>(m_Dst.Bits.size()));
    setBitmapBits(destination.Image(), count, m_Dst.Bits.data());
    destination.Refresh();
    return true;
}

bool ProcessPicture1::Flip_Picture_Vertical(Surface& picture) {
    // With height 4, destination row 0 takes source row 3 and row 3 takes row 0. m_MaxIndex is set
    // for every pixel, so a value the horizontal mirror left there never counts.
    return transformPixels(picture, [this](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        m_MaxIndex = m_Src.Info.bmHeight - 1;
        const std::uint8_t* in = m_Src.pixel(x, m_MaxIndex - y);
        out[2] = in[2];
        out[1] = in[1];
        out[0] = in[0];
    });
}

bool ProcessPicture1::Flip_Picture_Horizontal(Surface& picture) {
    // With width 5, column 1 takes column 3, column 0 takes column 4, and the middle column stays.
    return transformPixels(picture, [this](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        m_MaxIndex = m_Src.Info.bmWidth - 1;
        const std::uint8_t* in = m_Src.pixel(m_MaxIndex - x, y);
        out[2] = in[2];
        out[1] = in[1];
        out[0] = in[0];
    });
}

bool ProcessPicture1::Make_Pal_From_Pic(Surface& picture) {
    if (!PrepareBitmaps(picture)) return false;
    if (!ReadBits(picture)) return false;
    // Stops once 256 distinct colours are stored. Unlike is_more_than_256, it handles no events
    // and counts nothing beyond the list.
    std::int16_t stored = 0;
    for (std::int32_t y = 0; y < m_Src.Info.bmHeight && stored <= 255; ++y)
        for (std::int32_t x = 0; x < m_Src.Info.bmWidth && stored <= 255; ++x) {
            const std::uint32_t color = colorOf(m_Src.pixel(x, y));
            if (!existe_en_pal(color, static_cast<std::int16_t>(stored - 1)))
                m_Pal[static_cast<std::size_t>(stored++)] = color;
        }
    return true;
}

bool ProcessPicture1::is_greyscale(Surface& picture) {
    return everyPixel(picture, [](const std::uint8_t* p) { return isGrey(p); });
}

bool ProcessPicture1::is_greyscale_and_PRGB(Surface& picture) {
    return everyPixel(picture, [](const std::uint8_t* p) {
        // Besides grey, only exact pure red (255, 0, 0) or pure green (0, 255, 0) passes; pure
        // blue does not.
        return isGrey(p) || isPure(p, 255, 0, 0) || isPure(p, 0, 255, 0);
    });
}

bool ProcessPicture1::Make_Picture_GreyScale(Surface& picture) {
    return transformPixels(picture, [this](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        const std::uint8_t* in = m_Src.pixel(x, y);
        // The weights for red, green and blue sum to 1, so white stays 255 and black stays 0. Pure
        // red (255, 0, 0) gives about 56.6 before CInt turns it into the stored integer.
        m_Work = CInt(in[2] * 0.222 + in[1] * 0.707 + in[0] * 0.071);
        out[2] = out[1] = out[0] = clampedWork();
    });
}

bool ProcessPicture1::Make_Picture_GreyScale_PureRGB(Surface& picture, bool keepRed,
                                                     bool keepGreen, bool keepBlue) {
    return transformPixels(picture, [&, this](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        const std::uint8_t* in = m_Src.pixel(x, y);
        // A pixel is kept only when it is exactly the pure colour and that colour's flag is set.
        // (255, 1, 0), or an unflagged pure colour, goes grey by the same weights as
        // Make_Picture_GreyScale.
        if ((keepRed && isPure(in, 255, 0, 0)) || (keepGreen && isPure(in, 0, 255, 0)) ||
            (keepBlue && isPure(in, 0, 0, 255))) {
            out[2] = in[2];
            out[1] = in[1];
            out[0] = in[0];
            return;
        }
        m_Work = CInt(in[1] * 0.707 + in[2] * 0.222 + in[0] * 0.071);
        out[2] = out[1] = out[0] = clampedWork();
    });
}

bool ProcessPicture1::Make_Picture_Negative(Surface& picture) {
    return transformPixels(picture, [this](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        const std::uint8_t* in = m_Src.pixel(x, y);
        // Each channel becomes 255 minus itself: (10, 200, 255) becomes (245, 55, 0).
        out[2] = static_cast<std::uint8_t>(255 - in[2]);
        out[1] = static_cast<std::uint8_t>(255 - in[1]);
        out[0] = static_cast<std::uint8_t>(255 - in[0]);
    });
}

// The channel orders. Each takes the source channels (2 red, 1 green, 0
// blue) that become the new red, green and blue.
namespace {
// The source buffer is captured by reference, so the rule reads m_Src as it stands when
// transformPixels runs, after preparation and reading.
auto reorder(const PictureBits& src, int redFrom, int greenFrom, int blueFrom) {
    return [&src, redFrom, greenFrom, blueFrom](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        const std::uint8_t* in = src.pixel(x, y);
        const std::uint8_t r = in[redFrom], g = in[greenFrom], b = in[blueFrom];
        out[2] = r;
        out[1] = g;
        out[0] = b;
    };
}
constexpr int kRed = 2, kGreen = 1, kBlue = 0;
}  // namespace

bool ProcessPicture1::Change_RGB_to_BGR(Surface& picture) {
    // Red and blue trade places; green stays.
    return transformPixels(picture, reorder(m_Src, kBlue, kGreen, kRed));
}
bool ProcessPicture1::Change_RGB_to_BRG(Surface& picture) {
    // Red takes the old blue, green takes the old red and blue takes the old green: (10, 20, 30)
    // becomes (30, 10, 20).
    return transformPixels(picture, reorder(m_Src, kBlue, kRed, kGreen));
}
bool ProcessPicture1::Change_RGB_to_GBR(Surface& picture) {
    return transformPixels(picture, reorder(m_Src, kGreen, kBlue, kRed));
}
bool ProcessPicture1::Change_RGB_to_GRB(Surface& picture) {
    return transformPixels(picture, reorder(m_Src, kGreen, kRed, kBlue));
}
bool ProcessPicture1::Change_RGB_to_RBG(Surface& picture) {
    return transformPixels(picture, reorder(m_Src, kRed, kBlue, kGreen));
}

bool ProcessPicture1::Make_ColorShift(Surface& picture, std::int16_t redShift,
                                      std::int16_t greenShift, std::int16_t blueShift) {
    return transformPixels(picture, [&, this](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        const std::uint8_t* in = m_Src.pixel(x, y);
        // Each channel is shifted and clamped on its own: a channel of 250 with shift 20 gives
        // 255, and one of 10 with shift -30 gives 0.
        m_Work = shifted(in[0], blueShift);
        out[0] = clampedWork();
        m_Work = shifted(in[1], greenShift);
        out[1] = clampedWork();
        m_Work = shifted(in[2], redShift);
        out[2] = clampedWork();
    });
}

bool ProcessPicture1::Make_BlaBla(Surface& picture) {
    return transformPixels(picture, [this](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        const std::uint8_t* in = m_Src.pixel(x, y);
        // v + 50 is computed as int, so 230 gives 255 rather than wrapping to 24.
        const auto brighter = [](std::uint8_t v) {
            return static_cast<std::uint8_t>(std::min(255, v + 50));
        };
        out[2] = brighter(in[2]);
        out[1] = brighter(in[1]);
        // The grey test looks at the source pixel, and a grey pixel's blue is set to 0 rather than
        // left alone: (100, 100, 100) becomes red 150, green 150, blue 0.
        out[0] = isGrey(in) ? 0 : brighter(in[0]);
    });
}

bool ProcessPicture1::Make_ColorShift_bypass(Surface& picture, std::int16_t redShift,
                                             std::int16_t greenShift, std::int16_t blueShift,
                                             std::uint32_t keyColor, std::uint32_t replacement) {
    std::uint8_t newRed = 0, newGreen = 0, newBlue = 0;
    // The replacement is split once, before the scan; its low byte is red, as in the colour list.
    SplitColor(replacement, newRed, newGreen, newBlue);
    return transformPixels(picture, [&, this](std::int32_t x, std::int32_t y, std::uint8_t* out) {
        const std::uint8_t* in = m_Src.pixel(x, y);
        // A key with a high byte set matches no pixel: the whole value counts.
        const bool key = colorOf(in) == keyColor;
        // A key pixel takes the replacement's channels unshifted; other pixels shift as in
        // Make_ColorShift. With key 0x000000FF (pure red) and replacement 0x00FF0000, pure red
        // pixels become pure blue whatever the shifts.
        m_Work = key ? newBlue : shifted(in[0], blueShift);
        out[0] = clampedWork();
        m_Work = key ? newGreen : shifted(in[1], greenShift);
        out[1] = clampedWork();
        m_Work = key ? newRed : shifted(in[2], redShift);
        out[2] = clampedWork();
    });
}

}  // namespace vorlet
