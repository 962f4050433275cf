#pragma once
// BMP header reader: the size and bit count of a Windows BMP file with a
// 40-byte info header, read without decoding the picture.

#include "platform/core/Bytes.h"

#include <cstdint>
#include <string>

namespace vorlet {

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
