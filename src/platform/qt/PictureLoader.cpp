#include "platform/qt/PictureLoader.h"

#include "platform/core/Bytes.h"
#include "platform/core/Gdi.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vorlet::qt {

namespace {

// Qt's BMP decoder stops at the end of the file and still reports success,
// leaving the rows it never read as uninitialised memory. For the uncompressed
// layouts the pixel data's length follows from the header, so a file that
// stops short of it is refused like any other corrupt picture.
bool bmpRowsAreCutShort(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::uint8_t head[64] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    ByteReader r(head, std::size_t(in.gcount()));  // a short header is left to the decoder
    std::uint32_t offBits = 0, infoSize = 0;
    if (!r.seek(10) || !r.readU32(offBits) || !r.readU32(infoSize)) return false;
    std::int64_t width = 0, height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    if (infoSize == 12) {
        std::uint16_t w = 0, h = 0, planes = 0;
        if (!r.readU16(w) || !r.readU16(h) || !r.readU16(planes) || !r.readU16(bitCount))
            return false;
        width = w;
        height = h;
    } else {
        std::int32_t w = 0, h = 0;
        std::uint16_t planes = 0;
        if (!r.readI32(w) || !r.readI32(h) || !r.readU16(planes) || !r.readU16(bitCount) ||
            !r.readU32(compression))
            return false;
        width = w;
        height = h < 0 ? -std::int64_t(h) : h;
    }
    constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return false;
    if (width <= 0 || height <= 0 || bitCount == 0) return false;
    const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
    const std::int64_t start = std::max<std::int64_t>(offBits, 14 + std::int64_t(infoSize));
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    if (ec) return false;
    return std::int64_t(size) < start + stride * height;
}

}  // namespace

PicturePtr LoadPicture(const std::string& fileName) {
    // Qt's reader opens the file in the ordinary, waiting way, which hangs on a
    // FIFO: only a regular file goes further.
    if (!fileExists(fileName)) return nullptr;
    QImageReader reader(QString::fromStdString(fileName));
    // The kind is decided by the bytes, not the name, and only the two kinds
    // the platform loads are taken.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "bmp" && format != "jpeg" && format != "jpg") return nullptr;

    // The size is checked before any pixel memory is taken.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return nullptr;
    if (std::int64_t(size.width()) * size.height() * 4 > kMaxBitmapBytes) return nullptr;
    // After the size check, so the row arithmetic there stays small.
    if (format == "bmp" && bmpRowsAreCutShort(fileName)) return nullptr;

    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != size) return nullptr;
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return nullptr;

    const std::int32_t w = image.width();
    const std::int32_t h = image.height();
    std::uint8_t* bits = nullptr;
    // Top row first, 4 bytes a pixel: blue, green, red, 0.
    const GdiHandle bitmap = createDibSection(w, -h, 32, &bits);
    if (!bitmap || !bits) return nullptr;
    for (std::int32_t y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint8_t* dst = bits + std::size_t(y) * std::size_t(w) * 4;
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint32_t argb = src[x];
            dst[4 * x + 0] = std::uint8_t(argb);
            dst[4 * x + 1] = std::uint8_t(argb >> 8);
            dst[4 * x + 2] = std::uint8_t(argb >> 16);
            dst[4 * x + 3] = 0;
        }
    }
    PicturePtr picture = makePicture(bitmap, true);
    if (!picture) deleteObject(bitmap);
    return picture;
}

}  // namespace vorlet::qt
