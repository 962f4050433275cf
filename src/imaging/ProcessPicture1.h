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

    void Destroy_TheBits();

private:
    static void SplitColor(std::uint32_t color, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
    bool ReadBits(const Surface& picture);
    bool WriteBits(Surface& picture);
    bool PrepareBitmaps(const Surface& picture);
    void dropBuffers();

    PictureBits m_Src;
    PictureBits m_Dst;
    std::array<std::uint32_t, 256> m_Pal{};
    // The image the buffers were last sized for; 0 while they hold nothing.
    GdiHandle m_PreparedImage = 0;

    friend struct ProcessPicture1TestAccess;
};

}  // namespace vorlet
