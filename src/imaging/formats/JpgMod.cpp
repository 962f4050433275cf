#include "imaging/formats/JpgMod.h"

#include "imaging/formats/FileStart.h"

#include <cstring>

namespace vorlet {

bool GetJpgSizeFromBytes(const std::uint8_t* data, std::size_t size, std::int32_t& Width,
                         std::int32_t& Height) {
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return false;
    // Every byte a marker needs must be inside the file; a marker cut off by
    // the end of the file ends the scan without a size.
    auto has = [size](std::size_t last) { return last < size; };
    std::size_t p = 2;
    while (p < size) {
        if (data[p] != 0xFF) {
            ++p;
            continue;
        }
        // Any run of FF before a marker is fill: the marker is the byte after
        // the last of them.
        if (!has(p + 1)) return false;
        if (data[p + 1] == 0xFF) {
            ++p;
            continue;
        }
        if (!has(p + 3)) return false;
        const std::uint8_t m = data[p + 1];
        const std::size_t L = std::size_t(data[p + 2]) * 256 + data[p + 3];
        if (m == 0) {
            ++p;  // a stuffed FF 00
            continue;
        }
        if (m == 0xE0) {
            if (!has(p + 7) || std::memcmp(data + p + 4, "JFIF", 4) != 0) return false;
        } else if (m == 0xC0) {
            if (!has(p + 8)) return false;
            const std::int32_t h = data[p + 5] * 256 + data[p + 6];
            const std::int32_t w = data[p + 7] * 256 + data[p + 8];
            if (w == 0 || h == 0) return false;
            Width = w;
            Height = h;
            return true;
        } else if (m == 0xDA) {
            return false;
        }
        p += 2 + L;
    }
    return false;
}

bool GetJpgSize(const std::string& FileName, std::int32_t& Width, std::int32_t& Height) {
    Bytes data;
    if (!readFileBytes(FileName, data, kMaxPictureFileBytes)) return false;
    return GetJpgSizeFromBytes(data.data(), data.size(), Width, Height);
}

}  // namespace vorlet
