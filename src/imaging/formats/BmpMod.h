#pragma once
// BMP header reader: the size and bit count of a Windows BMP file with a
// 40-byte info header, read without decoding the picture.

#include "platform/core/Bytes.h"

#include <cstdint>
#include <string>

namespace vorlet {

struct BmpFileHdr {
    char bfType[2] = {};
    std::int32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0, bfReserved2 = 0;
    std::int32_t bfOffBits = 0;
};

struct BmpInfoHdr {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0, biHeight = 0;
    std::uint16_t biPlanes = 0, biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::int32_t biSizeImage = 0;
    std::uint32_t biXPelsPerMeter = 0, biYPelsPerMeter = 0, biClrUsed = 0, biClrImportant = 0;
};

// All four outputs are -1 unless the file is accepted: "BM", pixel offset of
// at least 54, a 40-byte info header, a positive (bottom-up) height and width,
// one plane, and an image size below the file size. A file shorter than the
// two headers, or one that cannot be read, is not accepted. Compression keeps
// the low 16 bits of the header's value.
bool GetBmpInfo(const std::string& FileName, std::int32_t& Width, std::int32_t& Height,
                std::int16_t& BitCount, std::int16_t& Compression);

// The same checks on the first bytes of a file.
bool GetBmpInfoFromBytes(const std::uint8_t* data, std::size_t size, std::int32_t& Width,
                         std::int32_t& Height, std::int16_t& BitCount, std::int16_t& Compression);

}  // namespace vorlet
