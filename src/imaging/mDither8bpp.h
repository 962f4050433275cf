#pragma once
// Reduction of a picture surface to at most 256 colours: an octree palette
// built from a copy shrunk to fit 150 x 150 pixels, then a 4 x 4 ordered
// dither at 16 levels per channel through a 16 x 16 x 16 table of nearest
// palette indices. Also writes a surface as a 32-bit BMP file.

#include "imaging/cDIB.h"

#include <array>
#include <cstdint>
#include <string>

namespace vorlet {

class Surface;
class cPal8bpp;
struct IndexedPicture;

class mDither8bpp {
public:
    // Which pixels the octree palette is built from. A picture is well served
    // by a sample that fits 150 x 150; a picture whose every pixel is a
    // different colour that must be kept (the import's collected colours) is
    // not, since shrinking drops whole rows of it.
    enum class PaletteSample { FitIn150, EveryPixel };

    mDither8bpp();

    // False when the source cannot be captured; the surfaces are then untouched.
    // With `kept`, the reduced picture drawn onto the destination is also
    // given as its palette's colours and an index per pixel; `kept` stays
    // empty when the result is drawn at another size than it was made.
    bool transform_to_8bit(Surface& source, Surface& destination,
                           PaletteSample sample = PaletteSample::FitIn150,
                           IndexedPicture* kept = nullptr);
    // True only when the whole file was written.
    bool save_bmp(const std::string& fileName, Surface& surface);

private:
    // A view over a bitmap's pixel memory; element (x, y) is pixel x of memory row y.
    struct PixelView {
        std::uint8_t* bits = nullptr;
        std::int32_t rowBytes = 0;  // distance between memory rows
        std::int32_t width = 0;     // elements per row
        std::int32_t height = 0;
    };

    void BuildDitherTables();
    // The source surface's picture, at its outer size, into m_Capture.
    bool capture(Surface& source, std::int32_t width, std::int32_t height);
    bool ConvertTo8bpp(const cDIB& source, cDIB& result, PaletteSample sample);
    // The pixels the octree palette is built from: `source` itself, or
    // m_Sample holding it shrunk to fit the sample box.
    const cDIB& paletteSample(const cDIB& source, PaletteSample sample);
    static bool sameBitmap(const cDIB& dib, std::int32_t width, std::int32_t height, std::int32_t bpp);
    void BuildLut16(const cPal8bpp& palette);
    void DitherToCube();
    void DitherToLut();
    template <class Level, class Index>
    void ditherPass(const std::int32_t (&bayer)[4][4], std::int32_t centre, Level level, Index index);
    // The 8-bit result, memory row 0 the bottom one, as colours of m_Pal in
    // the order they first appear from the top row, and indices into them.
    void keepIndexed(const cDIB& result, IndexedPicture& kept) const;
    static PixelView MapDib8Pixels(const cDIB& dib);
    static PixelView MapDib32Pixels(const cDIB& dib);

    std::int32_t quant16(std::int32_t t) const { return m_Quant16[static_cast<std::size_t>(t + 8)]; }
    std::int32_t quant6(std::int32_t t) const { return m_Quant6[static_cast<std::size_t>(t + 51)]; }

    std::int32_t m_PaletteMode = 1;
    std::array<std::uint8_t, 1024> m_Pal{};
    PixelView m_SrcPixels;
    PixelView m_DstPixels;
    std::int32_t m_XMax = -1;
    std::int32_t m_YMax = -1;
    std::int32_t m_Bayer16[4][4] = {};  // [i][j]: i the column (from x), j the row (from memory y)
    std::int32_t m_Bayer51[4][4] = {};
    std::array<std::int32_t, 271> m_Quant16{};  // t = -8 .. 262
    std::array<std::int32_t, 332> m_Quant6{};   // t = -51 .. 280
    std::uint8_t m_Cube6[6][6][6] = {};
    std::uint8_t m_Lut16[16][16][16] = {};
    // The bitmaps of a conversion, kept for the next one: an import reduces
    // picture after picture of one size.
    cDIB m_Capture;
    cDIB m_Sample;
    cDIB m_Result;

    friend struct mDither8bppTestAccess;
};

}  // namespace vorlet
