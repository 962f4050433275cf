#pragma once
// JPEG size reader: a marker scan that finds the size in a baseline frame
// header, stepping over the segments before it and the fill bytes (runs of
// FF) that may stand before any marker.

#include "platform/core/Bytes.h"

#include <cstdint>
#include <string>

namespace vorlet {

// True when a baseline frame header (SOF0) with a non-zero size is found
// before the start of scan; Width and Height are written only then. Every
// APP0 segment met before it must read "JFIF". A file that cannot be read, or
// whose markers run past its end, gives false.
bool GetJpgSize(const std::string& FileName, std::int32_t& Width, std::int32_t& Height);

// The same scan over bytes in memory.
bool GetJpgSizeFromBytes(const std::uint8_t* data, std::size_t size, std::int32_t& Width,
                         std::int32_t& Height);

}  // namespace vorlet
