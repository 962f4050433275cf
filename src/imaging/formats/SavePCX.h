#pragma once
// PCX writer: the picture shown in a picture surface as a 24-bit PCX file of
// three planes, version 5, stored or run-length encoded.

#include "platform/core/Surface.h"

#include <cstdint>
#include <string>

namespace vorlet {

class SavePCX {
public:
    // Writes the surface's current picture at its inner size in pixels,
    // replacing any file of that name. True when the file was written; on any
    // failure (a size the format cannot hold, a name that cannot be written)
    // nothing is left behind and an existing file is kept as it was. The
    // surface's and its container's scale units are unchanged afterwards.
    bool SavePCXinFile(const std::string& FileName, Surface& Pic, bool Compressed);

private:
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    bool m_Compressed = false;
};

}  // namespace vorlet
