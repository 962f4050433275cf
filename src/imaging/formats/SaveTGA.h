#pragma once
// TGA writer: the picture shown in a picture surface as a 24-bit true-colour
// TGA file, bottom row first, stored (image type 2) or run-length encoded
// (image type 10).

#include "platform/core/Surface.h"

#include <cstdint>
#include <string>

namespace vorlet {

class SaveTGA {
public:
    // Writes the surface's current picture at its inner size in pixels,
    // replacing any file of that name. True when the file was written; on any
    // failure (a size the format cannot hold, a name that cannot be written)
    // nothing is left behind and an existing file is kept as it was. The
    // surface's and its container's scale units are unchanged afterwards.
    bool SaveTGAinFile(const std::string& FileName, Surface& Pic, bool Compressed);

private:
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    bool m_Compressed = false;
};

}  // namespace vorlet
