#pragma once
// Picture loading by the platform: decodes a BMP or JPEG file into a picture
// that a surface can take as its background. Nothing is returned for a file
// that is missing, is of another kind, is too large to hold, or that the
// decoder refuses, so a file that failed is never drawn.

#include "platform/core/Picture.h"

#include <string>

namespace vorlet::qt {

// Null when the file is not a BMP or JPEG picture that decodes.
PicturePtr LoadPicture(const std::string& fileName);

}  // namespace vorlet::qt
