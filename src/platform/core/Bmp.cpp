#include "platform/core/Bmp.h"

#include <algorithm>
#include <bit>

namespace vorlet {

namespace {

enum class HeadersRead { CutShort, AllButImportantColours, Whole };

HeadersRead readHeaders(const std::uint8_t* data, std::size_t size, BmpHeaders& headers) {
    headers = {};
    BmpFileHeader& f = headers.file;
    BmpInfoHeader& i = headers.info;
    ByteReader r(data, size);
    if (!r.read(f.type, 2) || !r.readI32(f.fileSize) || !r.readU16(f.reserved1) || !r.readU16(f.reserved2) ||
        !r.readI32(f.pixelOffset) || !r.readU32(i.size))
        return HeadersRead::CutShort;
    if (i.size == kBmpCoreHeaderSize) {
        std::uint16_t width = 0, height = 0;
        if (!r.readU16(width) || !r.readU16(height) || !r.readU16(i.planes) || !r.readU16(i.bitCount))
            return HeadersRead::CutShort;
        i.width = width;
        i.height = height;
        return HeadersRead::Whole;
    }
    if (!r.readI32(i.width) || !r.readI32(i.height) || !r.readU16(i.planes) || !r.readU16(i.bitCount) ||
        !r.readU32(i.compression) || !r.readI32(i.imageSize) || !r.readU32(i.xPixelsPerMetre) ||
        !r.readU32(i.yPixelsPerMetre) || !r.readU32(i.coloursUsed))
        return HeadersRead::CutShort;
    return r.readU32(i.coloursImportant) ? HeadersRead::Whole : HeadersRead::AllButImportantColours;
}

}  // namespace

bool readBmpHeaders(const std::uint8_t* data, std::size_t size, BmpHeaders& headers) {
    return readHeaders(data, size, headers) != HeadersRead::CutShort;
}

bool readWholeBmpHeaders(const std::uint8_t* data, std::size_t size, BmpHeaders& headers) {
    return readHeaders(data, size, headers) == HeadersRead::Whole;
}

void writeBmpHeaders(const BmpHeaders& headers, std::uint8_t* out) {
    const BmpFileHeader& f = headers.file;
    const BmpInfoHeader& i = headers.info;
    ByteWriter w;
    w.raw(f.type, 2);
    w.i32(f.fileSize);
    w.u16(f.reserved1);
    w.u16(f.reserved2);
    w.i32(f.pixelOffset);
    w.u32(i.size);
    w.i32(i.width);
    w.i32(i.height);
    w.u16(i.planes);
    w.u16(i.bitCount);
    w.u32(i.compression);
    w.i32(i.imageSize);
    w.u32(i.xPixelsPerMetre);
    w.u32(i.yPixelsPerMetre);
    w.u32(i.coloursUsed);
    w.u32(i.coloursImportant);
    std::copy(w.bytes().begin(), w.bytes().end(), out);
}

BmpInfoHeader plainBmpInfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
    BmpInfoHeader info;
    info.size = std::uint32_t(kBmpInfoHeaderSize);
    info.width = width;
    info.height = height;
    info.planes = 1;
    info.bitCount = bitCount;
    info.compression = kBmpRgb;
    return info;
}

BmpHeaders bmpHeaders(const BmpInfoHeader& info, std::size_t tableBytes, std::size_t pixelBytes) {
    BmpHeaders headers;
    headers.file.type[0] = 'B';
    headers.file.type[1] = 'M';
    headers.file.pixelOffset = std::int32_t(kBmpHeadersSize + tableBytes);
    headers.file.fileSize = std::int32_t(kBmpHeadersSize + tableBytes + pixelBytes);
    headers.info = info;
    return headers;
}

bool expandRunLength(const std::uint8_t* s, std::size_t size, std::int32_t width,
                     std::int32_t height, bool fourBit, Bytes& indices) {
    indices.assign(width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0, 0);
    if (indices.empty()) return false;
    // x may run past the row's end: what lands there is dropped.
    std::int64_t x = 0, y = 0;
    std::size_t i = 0;
    const auto put = [&](std::uint8_t index) {
        if (x < width) indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = index;
        ++x;
    };
    const auto lastPixelWritten = [&] { return y >= height || (y == height - 1 && x >= width); };

    while (y < height) {
        if (size - i < 2) return lastPixelWritten();
        const std::uint8_t count = s[i], code = s[i + 1];
        i += 2;
        if (count > 0) {  // `count` pixels of one index, or of two taking turns
            for (int k = 0; k < count; ++k)
                put(fourBit ? std::uint8_t(k % 2 ? code & 0x0F : code >> 4) : code);
            continue;
        }
        switch (code) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of bitmap
            return true;
        case 2:  // delta: right and up by the next two bytes
            if (size - i < 2) return lastPixelWritten();
            x += s[i];
            y += s[i + 1];
            i += 2;
            break;
        default: {  // absolute: `code` indices, padded to a 16-bit boundary
            // Taken pixel by pixel: data may end inside the run as long as
            // every pixel it still owes lies past the row's end.
            const std::size_t bytes = fourBit ? (code + 1u) / 2 : code;
            for (int k = 0; k < code; ++k) {
                const std::size_t at = i + (fourBit ? std::size_t(k) / 2 : std::size_t(k));
                if (at >= size) {
                    if (x < width) return false;
                    break;
                }
                put(fourBit ? std::uint8_t(k % 2 ? s[at] & 0x0F : s[at] >> 4) : s[at]);
            }
            i = std::min(size, i + ((bytes + 1) & ~std::size_t(1)));
            break;
        }
        }
    }
    return true;
}

namespace {

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;  // bits from the lowest set bit to the highest

    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        width = std::bit_width(m >> shift);
    }
    std::uint8_t value(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        return std::uint8_t(width > 8 ? v >> (width - 8) : v << (8 - width));
    }
};

}  // namespace

bool colourMasksWiderThan8Bits(const ColourMasks& masks) {
    for (std::uint32_t m : masks)
        if (Channel(m).width > 8) return true;
    return false;
}

void expandColourMasks(const std::uint8_t* rows, std::int32_t width, std::int32_t height, int bitCount,
                       const ColourMasks& masks, std::uint8_t* out) {
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const std::size_t w = std::size_t(width), bytes = std::size_t(bitCount) / 8;
    const std::size_t stride = std::size_t(bmpRowBytes(width, bitCount));
    for (std::size_t y = 0; y < std::size_t(height); ++y) {
        const std::uint8_t* from = rows + y * stride;
        for (std::size_t x = 0; x < w; ++x, from += bytes, out += 4) {
            std::uint32_t pixel = 0;
            for (std::size_t k = 0; k < bytes; ++k) pixel |= std::uint32_t(from[k]) << (8 * k);
            out[0] = blue.value(pixel);
            out[1] = green.value(pixel);
            out[2] = red.value(pixel);
            out[3] = 0;
        }
    }
}

namespace {

// A file's headers with what the checks below take from them.
struct Layout {
    BmpHeaders headers;
    std::uint32_t pixelOffset = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, whichever way they run
};

// A run-length BMP as the same picture in plain rows of the same depth and
// palette: the decoder reads the rest of an absolute run that reaches past
// its row's end as codes, and leaves the pixels a stream skips as whatever
// memory held, so the stream is expanded here where both are defined.
bool expandRunLengthFile(const std::uint8_t* data, std::size_t size, const Layout& b, Bytes& plain) {
    const BmpInfoHeader& info = b.headers.info;
    const bool fourBit = info.compression == kBmpRle4;
    if (info.size < kBmpInfoHeaderSize || info.bitCount != (fourBit ? 4 : 8)) return false;
    Bytes indices;
    if (!expandRunLength(data + b.pixelOffset, size - b.pixelOffset, std::int32_t(b.width),
                         std::int32_t(b.height), fourBit, indices))
        return false;
    const std::size_t width = std::size_t(b.width), height = std::size_t(b.height);
    const std::size_t stride = std::size_t(bmpRowBytes(b.width, info.bitCount));
    plain.assign(data, data + b.pixelOffset);
    plain.resize(b.pixelOffset + stride * height, 0);
    BmpHeaders plainHeaders = b.headers;
    plainHeaders.file.fileSize = std::int32_t(plain.size());
    plainHeaders.info.compression = kBmpRgb;
    plainHeaders.info.imageSize = std::int32_t(stride * height);
    writeBmpHeaders(plainHeaders, plain.data());
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* from = indices.data() + y * width;
        std::uint8_t* row = plain.data() + b.pixelOffset + y * stride;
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
bool expandWideColourMasks(const std::uint8_t* data, std::size_t size, const Layout& b, Bytes& plain) {
    const BmpInfoHeader& info = b.headers.info;
    if (info.compression != kBmpBitFields || (info.bitCount != 16 && info.bitCount != 32) ||
        info.size < kBmpInfoHeaderSize)
        return false;
    ColourMasks masks{};
    ByteReader r(data, size);
    if (!r.seek(kBmpHeadersSize) || !r.readU32(masks[0]) || !r.readU32(masks[1]) || !r.readU32(masks[2]))
        return false;
    if (!colourMasksWiderThan8Bits(masks)) return false;
    const std::size_t width = std::size_t(b.width), height = std::size_t(b.height);
    const std::size_t rowsSize = width * height * 4;
    plain.assign(kBmpHeadersSize + rowsSize, 0);
    BmpHeaders plainHeaders = b.headers;
    plainHeaders.file.fileSize = std::int32_t(plain.size());
    plainHeaders.file.pixelOffset = std::int32_t(kBmpHeadersSize);
    plainHeaders.info.size = std::uint32_t(kBmpInfoHeaderSize);
    plainHeaders.info.bitCount = 32;
    plainHeaders.info.compression = kBmpRgb;
    plainHeaders.info.imageSize = std::int32_t(rowsSize);
    plainHeaders.info.coloursUsed = 0;  // no colour table
    plainHeaders.info.coloursImportant = 0;
    writeBmpHeaders(plainHeaders, plain.data());
    expandColourMasks(data + b.pixelOffset, std::int32_t(width), std::int32_t(height), info.bitCount, masks,
                      plain.data() + kBmpHeadersSize);
    return true;
}

}  // namespace

BmpCheck checkBmp(const std::uint8_t* data, std::size_t size, std::int32_t width, std::int32_t height,
                  Bytes& plain) {
    Layout b;
    // Headers too short or odd to read are the decoder's to refuse.
    if (!readBmpHeaders(data, size, b.headers)) return BmpCheck::AsItIs;
    const BmpInfoHeader& info = b.headers.info;
    b.pixelOffset = std::uint32_t(b.headers.file.pixelOffset);
    b.width = info.width;
    b.height = info.height < 0 ? -std::int64_t(info.height) : info.height;
    if (b.width <= 0 || b.height <= 0 || info.bitCount == 0) return BmpCheck::AsItIs;
    if (b.width != width || b.height != height) return BmpCheck::Refused;

    // The colour masks and the colour table lie between the headers and the
    // pixels. The decoder reads them in turn and takes the pixels from
    // wherever it then stands when the pixel offset points back into them,
    // so an offset short of their end (or past the file) means colours or
    // pixels read from beyond the file, never written. Only pictures of 8
    // bits and fewer have a table the decoder reads; above that a count of
    // colours names at most a table it passes over.
    std::uint64_t headersEnd = kBmpFileHeaderSize + std::uint64_t(info.size);
    // Three masks of 4 bytes, four with alpha, follow a 40-byte info header;
    // a longer one holds them.
    if (info.size == kBmpInfoHeaderSize && info.compression == kBmpBitFields) headersEnd += 3 * 4;
    if (info.size == kBmpInfoHeaderSize && info.compression == kBmpAlphaBitFields) headersEnd += 4 * 4;
    if (info.bitCount <= 8) {
        const std::uint64_t entries =
            info.coloursUsed == 0 ? std::uint64_t(1) << info.bitCount : info.coloursUsed;
        // A core header's entries lack the fourth byte.
        headersEnd += entries * (info.size == kBmpCoreHeaderSize ? 3 : 4);
    }
    if (headersEnd > b.pixelOffset || b.pixelOffset > size) return BmpCheck::Refused;

    switch (info.compression) {
    case kBmpRgb:
    case kBmpBitFields:
    case kBmpAlphaBitFields: {
        // The rows' length follows from the header: a file that stops short
        // of it would leave the missing rows undefined.
        const std::int64_t stride = bmpRowBytes(b.width, info.bitCount);
        if (std::int64_t(size) < std::int64_t(b.pixelOffset) + stride * b.height) return BmpCheck::Refused;
        return expandWideColourMasks(data, size, b, plain) ? BmpCheck::Expanded : BmpCheck::AsItIs;
    }
    case kBmpRle8:
    case kBmpRle4:
        return expandRunLengthFile(data, size, b, plain) ? BmpCheck::Expanded : BmpCheck::Refused;
    default:
        return BmpCheck::Refused;  // a layout whose pixels we cannot account for
    }
}

}  // namespace vorlet
