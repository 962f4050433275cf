#pragma once
// Picture loading by the platform: decodes a BMP or JPEG file into a picture
// that a surface can take as its background. Nothing is returned for a file
// that is missing, is of another kind, is too large to hold, is not of the
// size its header check found, or whose pixels would not all come from the
// file, so a file that failed is never drawn and a file gives the same
// picture every time.

#include "platform/core/Picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlet::qt {

// Null unless the file is a BMP or JPEG picture of exactly `width` x `height`
// pixels (the size its header check reported) that decodes completely.
PicturePtr LoadPicture(const std::string& fileName, std::int32_t width, std::int32_t height);

// The same for a file already in memory.
PicturePtr LoadPictureFromBytes(const std::uint8_t* data, std::size_t size, std::int32_t width,
                                std::int32_t height);

}  // namespace vorlet::qt
