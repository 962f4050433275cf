#include "platform/qt/PictureLoader.h"

#include "platform/core/Gdi.h"

#include <QImage>
#include <QImageReader>

#include <cstring>

namespace vorlet::qt {

PicturePtr LoadPicture(const std::string& fileName) {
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
