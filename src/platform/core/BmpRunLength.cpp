#include "platform/core/BmpRunLength.h"

#include <algorithm>

namespace vorlet {

bool expandRunLength(const std::uint8_t* s, std::size_t size, std::int32_t width,
                     std::int32_t height, bool fourBit, Bytes& indices) {
    indices.assign(width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0, 0);
    if (indices.empty()) return false;
    // x may run past the row's end: what lands there is dropped.
    std::int64_t x = 0, y = 0;
    std::size_t i = 0;
    const auto put = [&](std::uint8_t index) {
        if (x < width) indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = index;
        ++x;
    };
    const auto lastPixelWritten = [&] { return y >= height || (y == height - 1 && x >= width); };

    while (y < height) {
        if (size - i < 2) return lastPixelWritten();
        const std::uint8_t count = s[i], code = s[i + 1];
        i += 2;
        if (count > 0) {  // `count` pixels of one index, or of two taking turns
            for (int k = 0; k < count; ++k)
                put(fourBit ? std::uint8_t(k % 2 ? code & 0x0F : code >> 4) : code);
            continue;
        }
        switch (code) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of bitmap
            return true;
        case 2:  // delta: right and up by the next two bytes
            if (size - i < 2) return lastPixelWritten();
            x += s[i];
            y += s[i + 1];
            i += 2;
            break;
        default: {  // absolute: `code` indices, padded to a 16-bit boundary
            // Taken pixel by pixel: data may end inside the run as long as
            // every pixel it still owes lies past the row's end.
            const std::size_t bytes = fourBit ? (code + 1u) / 2 : code;
            for (int k = 0; k < code; ++k) {
                const std::size_t at = i + (fourBit ? std::size_t(k) / 2 : std::size_t(k));
                if (at >= size) {
                    if (x < width) return false;
                    break;
                }
                put(fourBit ? std::uint8_t(k % 2 ? s[at] & 0x0F : s[at] >> 4) : s[at]);
            }
            i = std::min(size, i + ((bytes + 1) & ~std::size_t(1)));
            break;
        }
        }
    }
    return true;
}

}  // namespace vorlet
