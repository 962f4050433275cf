#include "platform/qt/PictureLoader.h"

#include "platform/core/BmpColourMasks.h"
#include "platform/core/BmpRunLength.h"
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

// A run-length BMP as the same picture in plain rows of the same depth and
// palette: the decoder reads the rest of an absolute run that reaches past
// its row's end as codes, and leaves the pixels a stream skips as whatever
// memory held, so the stream is expanded here where both are defined.
bool expandRunLengthBmp(const std::uint8_t* data, std::size_t size, const BmpLayout& b,
                        Bytes& plain) {
    const bool fourBit = b.compression == kRle4;
    if (b.infoSize < 40 || b.bitCount != (fourBit ? 4 : 8)) return false;
    Bytes indices;
    if (!expandRunLength(data + b.offBits, size - b.offBits, std::int32_t(b.width),
                         std::int32_t(b.height), fourBit, indices))
        return false;
    const std::size_t width = std::size_t(b.width), height = std::size_t(b.height);
    const std::size_t stride = (width * b.bitCount + 31) / 32 * 4;
    plain.assign(data, data + b.offBits);
    plain.resize(b.offBits + stride * height, 0);
    encodeI32(plain.data() + 2, std::int32_t(plain.size()));
    encodeI32(plain.data() + 30, std::int32_t(kRgb));
    encodeI32(plain.data() + 34, std::int32_t(stride * height));
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* from = indices.data() + y * width;
        std::uint8_t* row = plain.data() + b.offBits + y * stride;
        if (fourBit) {
            for (std::size_t x = 0; x < width; ++x) row[x / 2] |= std::uint8_t(from[x] << (x % 2 ? 0 : 4));
        } else {
            std::copy(from, from + width, row);
        }
    }
    return true;
}

// A picture of 16 or 32 bits whose colour masks (compression 3) are wider
// than 8 bits, as the same picture in plain 32-bit rows: the decoder shows
// every pixel of such masks black. The masks follow a 40-byte info header and
// lie at the same place inside a longer one. False when the masks are all 8
// bits or fewer, which the decoder reads itself.
bool expandWideColourMasks(const std::uint8_t* data, std::size_t size, const BmpLayout& b, Bytes& plain) {
    if (b.compression != kBitFields || (b.bitCount != 16 && b.bitCount != 32) || b.infoSize < 40) return false;
    constexpr std::size_t kHeaders = 14 + 40;
    ColourMasks masks{};
    ByteReader r(data, size);
    if (!r.seek(kHeaders) || !r.readU32(masks[0]) || !r.readU32(masks[1]) || !r.readU32(masks[2]))
        return false;
    if (!colourMasksWiderThan8Bits(masks)) return false;
    const std::size_t width = std::size_t(b.width), height = std::size_t(b.height);
    const std::size_t rowsSize = width * height * 4;
    plain.assign(kHeaders + rowsSize, 0);
    std::copy(data, data + kHeaders, plain.begin());
    encodeI32(plain.data() + 2, std::int32_t(plain.size()));
    encodeI32(plain.data() + 10, std::int32_t(kHeaders));
    encodeI32(plain.data() + 14, 40);
    encodeI16(plain.data() + 28, 32);
    encodeI32(plain.data() + 30, std::int32_t(kRgb));
    encodeI32(plain.data() + 34, std::int32_t(rowsSize));
    encodeI32(plain.data() + 46, 0);  // no colour table
    encodeI32(plain.data() + 50, 0);
    expandColourMasks(data + b.offBits, std::int32_t(width), std::int32_t(height), b.bitCount, masks,
                      plain.data() + kHeaders);
    return true;
}

enum class BmpCheck { Refused, AsItIs, Expanded };

// Whether every pixel and every colour the decoder will hand back comes from
// the file; a run-length file, and one whose colour masks are wider than the
// decoder reads, is expanded into `plain` on the way. A header too short or
// odd to read is left to the decoder, which refuses it.
BmpCheck checkBmp(const std::uint8_t* data, std::size_t size, std::int32_t width,
                  std::int32_t height, Bytes& plain) {
    BmpLayout b;
    if (!readBmpLayout(data, size, b)) return BmpCheck::AsItIs;
    if (b.width <= 0 || b.height <= 0 || b.bitCount == 0) return BmpCheck::AsItIs;
    if (b.width != width || b.height != height) return BmpCheck::Refused;

    // The colour masks and the colour table lie between the headers and the
    // pixels. The decoder reads them in turn and takes the pixels from
    // wherever it then stands when the pixel offset points back into them,
    // so an offset short of their end (or past the file) means colours or
    // pixels read from beyond the file, never written. Only pictures of 8
    // bits and fewer have a table the decoder reads; above that a count of
    // colours names at most a table it passes over.
    std::uint64_t headersEnd = 14 + std::uint64_t(b.infoSize);
    if (b.infoSize == 40 && b.compression == kBitFields) headersEnd += 12;
    if (b.infoSize == 40 && b.compression == kAlphaBitFields) headersEnd += 16;
    if (b.bitCount <= 8) {
        const std::uint64_t entries = b.colorsUsed == 0 ? std::uint64_t(1) << b.bitCount : b.colorsUsed;
        headersEnd += entries * (b.infoSize == 12 ? 3 : 4);
    }
    if (headersEnd > b.offBits || b.offBits > size) return BmpCheck::Refused;

    switch (b.compression) {
    case kRgb:
    case kBitFields:
    case kAlphaBitFields: {
        // The rows' length follows from the header: a file that stops short
        // of it would leave the missing rows undefined.
        const std::int64_t stride = (b.width * b.bitCount + 31) / 32 * 4;
        if (std::int64_t(size) < std::int64_t(b.offBits) + stride * b.height) return BmpCheck::Refused;
        return expandWideColourMasks(data, size, b, plain) ? BmpCheck::Expanded : BmpCheck::AsItIs;
    }
    case kRle8:
    case kRle4:
        return expandRunLengthBmp(data, size, b, plain) ? BmpCheck::Expanded : BmpCheck::Refused;
    default:
        return BmpCheck::Refused;  // a layout whose pixels we cannot account for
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
