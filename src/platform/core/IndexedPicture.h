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
// position of its file list, in list order. Each pass walks them along the
// list from the first.
class KeptPictures {
public:
    // One empty picture for each of `positions` (in increasing order), each
    // with room for `pixels` indices. The room is taken here, all at once,
    // before the pictures' working memory comes and goes: taken picture by
    // picture, the two would interleave and leave the memory in pieces.
    KeptPictures(const std::vector<int>& positions, std::size_t pixels) {
        kept_.resize(positions.size());
        for (std::size_t k = 0; k < positions.size(); ++k) {
            kept_[k].position = positions[k];
            kept_[k].picture.indices.reserve(pixels);
        }
    }

    // Starts a pass at the first picture.
    void startPass() { cursor_ = 0; }
    // The picture kept for `position`, or null when there is none; a pass
    // asks for its positions in increasing order.
    IndexedPicture* at(int position) {
        while (cursor_ < kept_.size() && kept_[cursor_].position < position) ++cursor_;
        if (cursor_ < kept_.size() && kept_[cursor_].position == position) return &kept_[cursor_].picture;
        return nullptr;
    }

private:
    struct Kept {
        int position = 0;
        IndexedPicture picture;
    };
    std::vector<Kept> kept_;
    std::size_t cursor_ = 0;
};

}  // namespace vorlet
