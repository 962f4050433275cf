#pragma once
// Pixel work on a picture surface's image: one source and one destination
// buffer of the image's pixels (blue, green, red and, in a 32-bit image, a
// fourth byte; top row first), each with the description of the image it was
// sized for, and a list of 256 colour values. Every operation prepares the
// buffers for the picture, copies the image's pixels in, computes and, when it
// changes the picture, copies the destination buffer back.

#include "platform/core/Gdi.h"
#include "platform/core/PictureBits.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vorlet {

class Surface;

class ProcessPicture1 {
public:
    ProcessPicture1();

    // The colour list, 256 values 0x00BBGGRR. A shorter array is grown to 256;
    // `set_palette` takes as many values as the array holds, up to 256.
    void get_palette(std::vector<std::uint32_t>& pal) const;
    void set_palette(const std::vector<std::uint32_t>& pal);
    // Whether `color` is among entries 0 to `lastIndex` (at most 255) of the list.
    bool existe_en_pal(std::uint32_t color, std::int16_t lastIndex) const;
    void init_pal(std::uint32_t color);

    // True when the picture holds more than 256 distinct colours. Leaves its
    // first distinct colours (up to 256) in the colour list, in scan order.
    bool is_more_than_256(Surface& picture);

    // Draws the colour list as 16 x 16 swatches of 10 x 10 units (the
    // picture's own scale), entry 16r + c at row r, column c. The picture is
    // neither cleared nor refreshed.
    void DrawThePalette(Surface& picture);
    // Copies the source's pixels into the destination. False, writing
    // nothing, when the two differ in scale size or in their images' layout.
    bool Copy_Picture(Surface& source, Surface& destination);
    bool Flip_Picture_Vertical(Surface& picture);
    bool Flip_Picture_Horizontal(Surface& picture);
    // Fills the colour list with the picture's first distinct colours (up to
    // 256) in scan order; later entries keep their values.
    bool Make_Pal_From_Pic(Surface& picture);
    // Whether every pixel is grey; the second also lets pure red and pure
    // green pass. Both yield before each row and each pixel they test.
    bool is_greyscale(Surface& picture);
    bool is_greyscale_and_PRGB(Surface& picture);
    bool Make_Picture_GreyScale(Surface& picture);
    // Grey, except pure red, green or blue pixels whose flag is set.
    bool Make_Picture_GreyScale_PureRGB(Surface& picture, bool keepRed, bool keepGreen,
                                        bool keepBlue);
    bool Make_Picture_Negative(Surface& picture);
    bool Change_RGB_to_BGR(Surface& picture);
    bool Change_RGB_to_BRG(Surface& picture);
    bool Change_RGB_to_GBR(Surface& picture);
    bool Change_RGB_to_GRB(Surface& picture);
    bool Change_RGB_to_RBG(Surface& picture);
    // Adds a shift to each channel, clamped to 0..255.
    bool Make_ColorShift(Surface& picture, std::int16_t redShift, std::int16_t greenShift,
                         std::int16_t blueShift);
    // Brightens red and green by 50; blue too, except that grey pixels lose it.
    bool Make_BlaBla(Surface& picture);
    // As Make_ColorShift, but pixels of exactly `keyColor` become `replacement`.
    bool Make_ColorShift_bypass(Surface& picture, std::int16_t redShift, std::int16_t greenShift,
                                std::int16_t blueShift, std::uint32_t keyColor,
                                std::uint32_t replacement);

    void Destroy_TheBits();

private:
    static void SplitColor(std::uint32_t color, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
    bool ReadBits(const Surface& picture);
    bool WriteBits(Surface& picture);
    bool PrepareBitmaps(const Surface& picture);
    void dropBuffers();
    // Prepares and reads the picture, sets every destination pixel's blue,
    // green and red from the source by `rule`, and writes the result back.
    template <typename Rule>
    bool transformPixels(Surface& picture, Rule rule);
    // A scan of the pixels that stops at the first one failing `test`.
    template <typename Test>
    bool everyPixel(Surface& picture, Test test);
    // Stores m_Work as a channel byte, clamped to 0..255.
    std::uint8_t clampedWork() const;

    PictureBits m_Src;
    PictureBits m_Dst;
    std::array<std::uint32_t, 256> m_Pal{};
    // The channel value being computed for one pixel, before it is clamped.
    std::int16_t m_Work = 0;
    // Last row (vertical mirror) or last column (horizontal mirror).
    std::int32_t m_MaxIndex = 0;
    // The image the buffers were last sized for; 0 while they hold nothing.
    GdiHandle m_PreparedImage = 0;

    friend struct ProcessPicture1TestAccess;
};

}  // namespace vorlet
