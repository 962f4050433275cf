#pragma once
// A picture of at most 256 colours as its colours and one index into them per
// pixel. The import keeps each picture in this form between its two passes,
// so a frame is made without the picture being loaded and reduced again.

#include "platform/core/Gdi.h"

#include <cstddef>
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

// The pictures an import keeps between its passes, one for each selected
// entry of its file list, in list order.
class KeptPictures {
public:
    // `count` empty pictures, each with room for `pixels` indices. The room
    // is taken here, all at once, before the pictures' working memory comes
    // and goes: taken picture by picture, the two would interleave and leave
    // the memory in pieces.
    KeptPictures(std::size_t count, std::size_t pixels) : pictures_(count) {
        for (IndexedPicture& picture : pictures_) picture.indices.reserve(pixels);
    }

    std::size_t size() const { return pictures_.size(); }
    IndexedPicture& operator[](std::size_t k) { return pictures_[k]; }

private:
    std::vector<IndexedPicture> pictures_;
};

}  // namespace vorlet
