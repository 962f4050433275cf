#include "imaging/mDither8bpp.h"

#include "imaging/cDIB.h"
#include "imaging/cPal8bpp.h"
#include "platform/core/Convert.h"
#include "platform/core/IndexedPicture.h"
#include "platform/core/Picture.h"
#include "platform/core/Surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vorlet {

namespace {

// The 4 x 4 Bayer matrix plus one, by row j (from memory row y), column i (from x).
constexpr std::int32_t kBayer16[4][4] = {
    {1, 9, 3, 11},
    {13, 5, 15, 7},
    {4, 12, 2, 10},
    {16, 8, 14, 6},
};
// The same matrix scaled to the colour cube's step of 51.
constexpr std::int32_t kBayer51[4][4] = {
    {3, 29, 10, 35},
    {41, 16, 48, 22},
    {13, 38, 6, 32},
    {51, 26, 45, 19},
};

// The sample the palette is built from fits this box.
constexpr std::int32_t kSampleBox = 150;

}  // namespace

mDither8bpp::mDither8bpp() {
    BuildDitherTables();
    m_PaletteMode = 1;
}

void mDither8bpp::BuildDitherTables() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            m_Bayer16[i][j] = kBayer16[j][i];
            m_Bayer51[i][j] = kBayer51[j][i];
        }
    for (std::int32_t t = -8; t <= 262; ++t)
        m_Quant16[static_cast<std::size_t>(t + 8)] = std::clamp(CLng(t / 17.0), 0, 15);
    for (std::int32_t t = -51; t <= 280; ++t)
        m_Quant6[static_cast<std::size_t>(t + 51)] = std::clamp(CLng(t / 51.0), 0, 5);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) m_Cube6[r][g][b] = static_cast<std::uint8_t>(r + 6 * g + 36 * b);
}

bool mDither8bpp::transform_to_8bit(Surface& source, Surface& destination, PaletteSample sample,
                                    IndexedPicture* kept) {
    if (kept) kept->clear();
    const std::int32_t width = CLng(source.Width());
    const std::int32_t height = CLng(source.Height());
    if (!capture(source, width, height)) return false;

    const std::int32_t scaleWidth = CLng(source.ScaleWidth());
    const std::int32_t scaleHeight = CLng(source.ScaleHeight());
    // The capture of a whole picture drawn back where it came from at its own
    // size would change nothing.
    const bool wholePicture = width == scaleWidth && height == scaleHeight &&
                              source.widthPixels() == width && source.heightPixels() == height;
    if (!wholePicture) m_Capture.Stretch(source.hDC(), 0, 0, scaleWidth, scaleHeight, 0, 0, 0, 0, kSrcCopy);

    // Without an 8-bit result there is nothing to draw back; leave the picture.
    if (!ConvertTo8bpp(m_Capture, m_Result, sample)) return false;

    m_Result.Stretch(destination.hDC(), 0, 0, scaleWidth, scaleHeight, 0, 0, 0, 0, kSrcCopy);
    destination.Refresh();
    // Drawn one to one, every pixel is exactly its index's colour-table entry.
    if (kept && m_Result.Width() == scaleWidth && m_Result.Height() == scaleHeight &&
        destination.widthPixels() == scaleWidth && destination.heightPixels() == scaleHeight)
        keepIndexed(m_Result, *kept);
    return true;
}

bool mDither8bpp::capture(Surface& source, std::int32_t width, std::int32_t height) {
    // The bitmap of the last capture serves again when it has the size and
    // the source's image fills it whole, so that nothing of the last picture
    // stays: the copy then gives what a new, cleared bitmap would hold.
    const bool filled = width > 0 && height > 0 && source.widthPixels() >= width && source.heightPixels() >= height;
    if (!filled || !sameBitmap(m_Capture, width, height, 32))
        return m_Capture.CreateFromHdc(source.hDC(), width, height);
    bitBlt(m_Capture.hDIBDC(), 0, 0, width, height, source.hDC(), 0, 0, kSrcCopy);
    return true;
}

bool mDither8bpp::sameBitmap(const cDIB& dib, std::int32_t width, std::int32_t height, std::int32_t bpp) {
    return dib.hDIB() != 0 && dib.Width() == width && dib.Height() == height && dib.Bpp() == bpp;
}

void mDither8bpp::keepIndexed(const cDIB& result, IndexedPicture& kept) const {
    const std::int32_t w = result.Width(), h = result.Height();
    kept.width = w;
    kept.height = h;
    kept.indices.reserve(std::size_t(w) * std::size_t(h));
    // Palette entry to kept colour, -1 until the entry first appears.
    std::array<std::int16_t, 256> order;
    order.fill(-1);
    for (std::int32_t y = 0; y < h; ++y) {
        // Each row's entries are appended, then turned into kept colours
        // where they lie: each index is written once.
        const std::uint8_t* row =
            result.lpBits() + std::size_t(h - 1 - y) * std::size_t(result.BytesPerScanline());
        kept.indices.insert(kept.indices.end(), row, row + w);
        std::uint8_t* out = kept.indices.data() + kept.indices.size() - std::size_t(w);
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint8_t entry = out[x];
            if (order[entry] < 0) {
                order[entry] = static_cast<std::int16_t>(kept.colors.size());
                const std::uint8_t* e = m_Pal.data() + 4 * std::size_t(entry);
                kept.colors.push_back(RgbQuad{e[0], e[1], e[2], 0});
            }
            out[x] = static_cast<std::uint8_t>(order[entry]);
        }
    }
}

bool mDither8bpp::ConvertTo8bpp(const cDIB& source, cDIB& result, PaletteSample sample) {
    if (source.hDIB() == 0 || source.Bpp() != 32) return false;

    cPal8bpp palette;
    if (m_PaletteMode == 1) {
        // The palette comes from a copy shrunk to fit the sample box, or from
        // the picture itself when it fits the box or every pixel counts.
        palette.CreateOptimal(paletteSample(source, sample), 256, 8, 1.0f, 1.0f, 1.0f);
        BuildLut16(palette);
    } else {
        palette.CreateHalftone(4);
    }

    if (const std::uint8_t* table = palette.lpPalette())
        std::memcpy(m_Pal.data(), table, m_Pal.size());
    else
        m_Pal.fill(0);
    const std::vector<std::uint8_t> pal(m_Pal.begin(), m_Pal.end());

    // A result of the size from before serves again: the dither sets every
    // pixel, and the rows' padding it leaves was cleared when it was made.
    if (!sameBitmap(result, source.Width(), source.Height(), 8) &&
        !result.Create(source.Width(), source.Height(), 8))
        return false;
    result.SetPalette(pal);

    m_SrcPixels = MapDib32Pixels(source);
    m_DstPixels = MapDib8Pixels(result);
    m_XMax = source.Width() - 1;
    m_YMax = source.Height() - 1;

    if (m_PaletteMode == 0)
        DitherToCube();
    else
        DitherToLut();

    m_SrcPixels = PixelView{};
    m_DstPixels = PixelView{};
    return true;
}

const cDIB& mDither8bpp::paletteSample(const cDIB& source, PaletteSample sample) {
    if (sample != PaletteSample::FitIn150) return source;
    std::int32_t left = 0, top = 0, fitWidth = 0, fitHeight = 0;
    source.GetBestFitInfo(kSampleBox, kSampleBox, left, top, fitWidth, fitHeight, false);
    if (fitWidth == source.Width() && fitHeight == source.Height()) return source;
    // Rows and columns dropped by the nearest-neighbour stretch; the bitmap
    // of the last sample serves again at the same size, since the stretch
    // covers it whole.
    if (!sameBitmap(m_Sample, fitWidth, fitHeight, 32) && !m_Sample.Create(fitWidth, fitHeight, 32))
        return source;  // without a sample, the full picture still gives a palette
    source.Stretch(m_Sample.hDIBDC(), 0, 0, fitWidth, fitHeight, 0, 0, source.Width(), source.Height(), kSrcCopy);
    return m_Sample;
}

void mDither8bpp::BuildLut16(const cPal8bpp& palette) {
    // m_Lut16[r][g][b] = ClosestIndex(17 r, 17 g, 17 b) for every level.
    palette.ClosestIndexGrid16(17, m_Lut16);
}

// One ordered-dither pass over the attached views: each channel, offset by
// `centre` minus the pattern's value at (x mod 4, memory row mod 4), goes
// through `level`, and `index` turns the three levels into the result byte.
// The pattern's phase is fixed at memory row 0, x 0: the picture's
// bottom-left pixel.
template <class Level, class Index>
void mDither8bpp::ditherPass(const std::int32_t (&bayer)[4][4], std::int32_t centre, Level level,
                             Index index) {
    std::int32_t j = 0;
    for (std::int32_t y = 0; y <= m_YMax; ++y) {
        const std::uint8_t* src = m_SrcPixels.bits + static_cast<std::size_t>(y) * m_SrcPixels.rowBytes;
        std::uint8_t* dst = m_DstPixels.bits + static_cast<std::size_t>(y) * m_DstPixels.rowBytes;
        std::int32_t i = 0;
        for (std::int32_t x = 0; x <= m_XMax; ++x) {
            const std::int32_t d = bayer[i][j];
            if (++i == 4) i = 0;
            const std::uint8_t* p = src + 4 * x;
            const std::int32_t blue = level(p[0] + centre - d);
            const std::int32_t green = level(p[1] + centre - d);
            const std::int32_t red = level(p[2] + centre - d);
            dst[x] = index(red, green, blue);
        }
        if (++j == 4) j = 0;
    }
}

void mDither8bpp::DitherToLut() {
    ditherPass(m_Bayer16, 8, [this](std::int32_t t) { return quant16(t); },
               [this](std::int32_t r, std::int32_t g, std::int32_t b) { return m_Lut16[r][g][b]; });
}

void mDither8bpp::DitherToCube() {
    ditherPass(m_Bayer51, 26, [this](std::int32_t t) { return quant6(t); },
               [this](std::int32_t r, std::int32_t g, std::int32_t b) { return m_Cube6[r][g][b]; });
}

mDither8bpp::PixelView mDither8bpp::MapDib8Pixels(const cDIB& dib) {
    PixelView view;
    view.bits = dib.lpBits();
    view.rowBytes = dib.BytesPerScanline();
    view.width = dib.BytesPerScanline();
    view.height = dib.Height();
    return view;
}

mDither8bpp::PixelView mDither8bpp::MapDib32Pixels(const cDIB& dib) {
    PixelView view;
    view.bits = dib.lpBits();
    view.rowBytes = 4 * dib.Width();
    view.width = dib.Width();
    view.height = dib.Height();
    return view;
}

bool mDither8bpp::save_bmp(const std::string& fileName, Surface& surface) {
    cDIB capture;
    if (!capture.CreateFromHdc(surface.hDC(), CLng(surface.Width()), CLng(surface.Height()))) return false;
    return capture.Save(fileName);
}

}  // namespace vorlet
