#include "imaging/formats/BmpMod.h"

#include "imaging/formats/FileStart.h"

namespace vorlet {

namespace {
constexpr std::size_t kBmpHeadersSize = 14 + 40;
}

bool GetBmpInfoFromBytes(const std::uint8_t* data, std::size_t size, std::int32_t& Width,
                         std::int32_t& Height, std::int16_t& BitCount, std::int16_t& Compression) {
    Width = Height = -1;
    BitCount = Compression = -1;
    ByteReader r(data, size);
    BmpFileHdr f;
    BmpInfoHdr i;
    bool ok = r.read(f.bfType, 2) && r.readI32(f.bfSize) && r.readU16(f.bfReserved1) &&
              r.readU16(f.bfReserved2) && r.readI32(f.bfOffBits) && r.readU32(i.biSize) &&
              r.readI32(i.biWidth) && r.readI32(i.biHeight) && r.readU16(i.biPlanes) &&
              r.readU16(i.biBitCount) && r.readU32(i.biCompression) && r.readI32(i.biSizeImage) &&
              r.readU32(i.biXPelsPerMeter) && r.readU32(i.biYPelsPerMeter) &&
              r.readU32(i.biClrUsed) && r.readU32(i.biClrImportant);
    if (!ok) return false;
    if (f.bfType[0] != 'B' || f.bfType[1] != 'M') return false;
    if (f.bfOffBits < 54 || i.biSize != 40 || i.biHeight <= 0 || i.biWidth <= 0 ||
        i.biPlanes != 1 || !(i.biSizeImage < f.bfSize)) {
        return false;
    }
    Width = i.biWidth;
    Height = i.biHeight;
    BitCount = static_cast<std::int16_t>(i.biBitCount);
    Compression = static_cast<std::int16_t>(i.biCompression & 0xFFFF);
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
