#pragma once
// A picture of at most 256 colours as its colours and one index into them per
// pixel. The import keeps each picture in this form between its two passes,
// so a frame is made without the picture being loaded and reduced again.

#include "platform/core/Gdi.h"

#include <cstdint>
#include <vector>

namespace vorlet {

struct IndexedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // In the order they first appear, top row first and each row left to
    // right; a colour a reduced picture's palette holds twice may appear twice.
    std::vector<RgbQuad> colors;
    // One per pixel, top row first.
    std::vector<std::uint8_t> indices;

    bool empty() const { return indices.empty(); }
    // Empties the picture, keeping its memory for the next one.
    void clear() {
        width = height = 0;
        colors.clear();
        indices.clear();
    }
};

}  // namespace vorlet
