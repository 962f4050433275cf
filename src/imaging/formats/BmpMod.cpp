/*
 * Reads the two BMP headers, from the start of a file or from bytes in memory, and hands back
 * width, height, bit count and compression only when they pass the checks. GetBmpInfo reads
 * kBmpHeadersSize bytes with readFileStart and passes them to GetBmpInfoFromBytes, so both paths
 * apply the same checks.
 */
#include "imaging/formats/BmpMod.h"

#include "imaging/formats/FileStart.h"
#include "platform/core/Bmp.h"

namespace vorlet {

bool GetBmpInfoFromBytes(const std::uint8_t* data, std::size_t size, std::int32_t& Width,
                         std::int32_t& Height, std::int16_t& BitCount, std::int16_t& Compression) {
    // Set before any check, so every early return leaves all four outputs at -1.
    Width = Height = -1;
    BitCount = Compression = -1;
    BmpHeaders h;
    if (!readWholeBmpHeaders(data, size, h)) return false;
    const BmpFileHeader& f = h.file;
    const BmpInfoHeader& i = h.info;
    if (f.type[0] != 'B' || f.type[1] != 'M') return false;
    if (f.pixelOffset < std::int32_t(kBmpHeadersSize) || i.size != kBmpInfoHeaderSize || i.height <= 0 ||
        i.width <= 0 || i.planes != 1 || !(i.imageSize < f.fileSize)) {
        return false;
    }
    Width = i.width;
    Height = i.height;
    BitCount = static_cast<std::int16_t>(i.bitCount);
    // Masked to the low 16 bits so the value fits the 16-bit output.
    Compression = static_cast<std::int16_t>(i.compression & 0xFFFF);
    return true;
}

bool GetBmpInfo(const std::string& FileName, std::int32_t& Width, std::int32_t& Height,
                std::int16_t& BitCount, std::int16_t& Compression) {
    Width = Height = -1;
    BitCount = Compression = -1;
    Bytes head;
    if (!readFileStart(FileName, kBmpHeadersSize, head)) return false;
    return GetBmpInfoFromBytes(head.data(), head.size(), Width, Height, BitCount, Compression);
}

}  // namespace vorlet
