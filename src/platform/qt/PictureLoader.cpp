#include "platform/qt/PictureLoader.h"

#include "platform/core/Bmp.h"
#include "platform/core/Bytes.h"
#include "platform/core/Gdi.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstdlib>

namespace vorlet::qt {

namespace {

// Whether an end-of-image marker follows the first start of scan. The
// decoder fills whatever a cut-short file lacks with grey and calls it a
// success; entropy-coded data stuffs every FF as FF 00, so a real end marker
// cannot be mistaken for data.
bool jpegReachesEndOfImage(const std::uint8_t* d, std::size_t n) {
    bool scanning = false;
    std::size_t p = 2;
    while (p + 1 < n) {
        if (d[p] != 0xFF) {
            ++p;
            continue;
        }
        const std::uint8_t m = d[p + 1];
        if (m == 0xFF) {  // fill
            ++p;
            continue;
        }
        if (m == 0xD9) return scanning;
        // A stuffed byte, a restart marker or TEM: no length follows.
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            p += 2;
            continue;
        }
        if (p + 3 >= n) return false;
        if (m == 0xDA) scanning = true;
        p += 2 + (std::size_t(d[p + 2]) << 8 | d[p + 3]);
    }
    return false;
}

}  // namespace

PicturePtr LoadPictureFromBytes(const std::uint8_t* data, std::size_t size, std::int32_t width,
                                std::int32_t height) {
    if (width <= 0 || height <= 0 || std::int64_t(width) * height * 4 > kMaxBitmapBytes) return nullptr;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
    QImageReader reader(&buffer);
    // The kind is decided by the bytes, not the name, and only the two kinds
    // the platform loads are taken.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    const bool bmp = format == "bmp";
    if (!bmp && format != "jpeg" && format != "jpg") return nullptr;

    // The decoder's own reading of the header must give the size the header
    // check allowed, before it takes any pixel memory: a file that hides a
    // larger picture from the check is refused. A BMP stored top row first
    // reports its height negative.
    QSize found = reader.size();
    if (bmp) found.setHeight(std::abs(found.height()));
    if (found != QSize(width, height)) return nullptr;
    Bytes plain;
    const BmpCheck check = bmp ? checkBmp(data, size, width, height, plain) : BmpCheck::AsItIs;
    if (check == BmpCheck::Refused || (!bmp && !jpegReachesEndOfImage(data, size))) return nullptr;

    QImage image;
    if (check == BmpCheck::Expanded) {
        QBuffer rows;
        rows.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(plain.data()),
                                             static_cast<qsizetype>(plain.size())));
        if (!rows.open(QIODevice::ReadOnly)) return nullptr;
        QImageReader plainReader(&rows, "bmp");
        if (!plainReader.read(&image)) return nullptr;
    } else if (!reader.read(&image)) {
        return nullptr;
    }
    if (image.isNull() || image.size() != found) return nullptr;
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

PicturePtr LoadPicture(const std::string& fileName, std::int32_t width, std::int32_t height) {
    Bytes data;
    if (!readFileBytes(fileName, data, std::uint64_t(kMaxBitmapBytes))) return nullptr;
    return LoadPictureFromBytes(data.data(), data.size(), width, height);
}

}  // namespace vorlet::qt
