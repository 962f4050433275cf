#include "platform/qt/PictureLoader.h"

#include "platform/core/Bytes.h"
#include "platform/core/Gdi.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>

namespace vorlet::qt {

namespace {

// What a BMP's headers say about where its colours and pixels lie.
struct BmpLayout {
    std::uint32_t offBits = 0;
    std::uint32_t infoSize = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint16_t bitCount = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, whichever way they run
};

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

bool readBmpLayout(const std::uint8_t* data, std::size_t size, BmpLayout& b) {
    ByteReader r(data, size);
    if (!r.seek(10) || !r.readU32(b.offBits) || !r.readU32(b.infoSize)) return false;
    if (b.infoSize == 12) {
        std::uint16_t w = 0, h = 0, planes = 0;
        if (!r.readU16(w) || !r.readU16(h) || !r.readU16(planes) || !r.readU16(b.bitCount))
            return false;
        b.width = w;
        b.height = h;
        return true;
    }
    std::int32_t w = 0, h = 0;
    std::uint16_t planes = 0;
    std::uint32_t sizeImage = 0, xDensity = 0, yDensity = 0;
    if (!r.readI32(w) || !r.readI32(h) || !r.readU16(planes) || !r.readU16(b.bitCount) ||
        !r.readU32(b.compression) || !r.readU32(sizeImage) || !r.readU32(xDensity) ||
        !r.readU32(yDensity) || !r.readU32(b.colorsUsed))
        return false;
    b.width = w;
    b.height = h < 0 ? -std::int64_t(h) : h;
    return true;
}

// Walks a run-length stream as the decoder reads it and answers whether it
// writes every pixel before it ends. The decoder leaves the pixels that a
// stream skips (by a delta, an early end of line or end of bitmap, or simply
// by stopping) as whatever memory held, so such a file cannot be shown the
// same way twice. A run that reaches past the end of its row is refused as
// well: the decoder cuts it short and then reads the rest of its data as
// codes, so the stream no longer means what it says.
bool runLengthWritesEveryPixel(const std::uint8_t* p, std::size_t n, std::int64_t width,
                               std::int64_t height, bool fourBit) {
    std::int64_t x = 0, y = 0;
    std::size_t i = 0;
    auto lastRowFull = [&] { return y == height - 1 && x >= width; };
    while (y < height) {
        if (n - i < 2) return lastRowFull();
        const std::uint8_t count = p[i], code = p[i + 1];
        i += 2;
        if (count > 0) {
            if (x + count > width) return false;
            x += count;
            continue;
        }
        switch (code) {
        case 0:  // end of line
            if (x < width) return false;
            x = 0;
            ++y;
            break;
        case 1:  // end of bitmap
            return lastRowFull();
        case 2:  // delta: the pixels it jumps over stay unwritten
            if (n - i < 2) return false;
            if (p[i] != 0 || p[i + 1] != 0) return false;
            i += 2;
            break;
        default: {  // absolute: `code` pixels follow, padded to a 16-bit boundary
            const std::size_t bytes = fourBit ? (code + 1u) / 2 : code;
            if (n - i < bytes || x + code > width) return false;
            i = std::min(n, i + ((bytes + 1) & ~std::size_t(1)));
            x += code;
            break;
        }
        }
    }
    return true;
}

// Whether every pixel and every colour the decoder will hand back comes from
// the file. A header too short or odd to read is left to the decoder, which
// refuses it.
bool bmpIsDefinedThroughout(const std::uint8_t* data, std::size_t size) {
    BmpLayout b;
    if (!readBmpLayout(data, size, b)) return true;
    if (b.width <= 0 || b.height <= 0 || b.bitCount == 0) return true;

    // The colour masks and the colour table lie between the headers and the
    // pixels. The decoder reads them in turn and takes the pixels from
    // wherever it then stands when the pixel offset points back into them,
    // so an offset short of their end (or past the file) means colours or
    // pixels read from beyond the file, never written.
    std::uint64_t headersEnd = 14 + std::uint64_t(b.infoSize);
    if (b.infoSize == 40 && b.compression == kBitFields) headersEnd += 12;
    if (b.infoSize == 40 && b.compression == kAlphaBitFields) headersEnd += 16;
    const std::uint64_t entries =
        b.bitCount <= 8 && b.colorsUsed == 0 ? std::uint64_t(1) << b.bitCount : b.colorsUsed;
    headersEnd += entries * (b.infoSize == 12 ? 3 : 4);
    if (headersEnd > b.offBits || b.offBits > size) return false;

    switch (b.compression) {
    case kRgb:
    case kBitFields:
    case kAlphaBitFields: {
        // The rows' length follows from the header: a file that stops short
        // of it would leave the missing rows undefined.
        const std::int64_t stride = (b.width * b.bitCount + 31) / 32 * 4;
        return std::int64_t(size) >= std::int64_t(b.offBits) + stride * b.height;
    }
    case kRle8:
    case kRle4:
        return runLengthWritesEveryPixel(data + b.offBits, size - b.offBits, b.width, b.height,
                                         b.compression == kRle4);
    default:
        return false;  // a layout whose pixels we cannot account for
    }
}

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
    if (bmp ? !bmpIsDefinedThroughout(data, size) : !jpegReachesEndOfImage(data, size)) return nullptr;

    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != found) return nullptr;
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
