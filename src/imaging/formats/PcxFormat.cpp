/*
 * Holds the PCX format logic, working only on byte buffers. decodePcx parses the header, checks it
 * with pcxHeaderAccepted, and expands the run-length body with decodePcxRle or uses the stored
 * body as it is. It then writes bottom-up rows in one of five layouts picked by pcxLayout.
 * buildPcxFile works the other way: it splits Blue, Green, Red rows into red, green and blue plane
 * lines, writes the header, and optionally codes the planes with encodePcxRle.
 */
#include "imaging/formats/PcxFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vorlet {

bool readPcxHeader(const std::uint8_t* data, std::size_t size, PCXHeader& h) {
    ByteReader r(data, size);
    // The fields add up to exactly 128 bytes (4 single bytes, 6 shorts, 48, 2 bytes, 4 shorts,
    // 54), so after this check the unchecked reads below all succeed.
    if (size < kPcxHeaderSize) return false;
    r.readU8(h.Manufacturer);
    r.readU8(h.Version);
    r.readU8(h.Encoding);
    r.readU8(h.BitsPerPixel);
    r.readI16(h.Xmin);
    r.readI16(h.Ymin);
    r.readI16(h.Xmax);
    r.readI16(h.Ymax);
    r.readI16(h.HDpi);
    r.readI16(h.VDpi);
    r.read(h.ColorMap, sizeof h.ColorMap);
    r.readU8(h.Reserved);
    r.readU8(h.NPlanes);
    r.readI16(h.BytesPerLine);
    r.readI16(h.PaletteInfo);
    r.readI16(h.HScreenSize);
    r.readI16(h.VScreenSize);
    // Same field order as writePcxHeader, so a written header reads back unchanged.
    return r.read(h.Filler, sizeof h.Filler);
}

void writePcxHeader(const PCXHeader& h, ByteWriter& w) {
    w.u8(h.Manufacturer);
    w.u8(h.Version);
    w.u8(h.Encoding);
    w.u8(h.BitsPerPixel);
    w.i16(h.Xmin);
    w.i16(h.Ymin);
    w.i16(h.Xmax);
    w.i16(h.Ymax);
    w.i16(h.HDpi);
    w.i16(h.VDpi);
    w.raw(h.ColorMap, sizeof h.ColorMap);
    w.u8(h.Reserved);
    w.u8(h.NPlanes);
    w.i16(h.BytesPerLine);
    w.i16(h.PaletteInfo);
    w.i16(h.HScreenSize);
    w.i16(h.VScreenSize);
    w.raw(h.Filler, sizeof h.Filler);
}

namespace {

bool fitsInt16(std::int32_t v) { return v >= -32768 && v <= 32767; }

// One edge pair to a size, step by step in 16 bits as the format's own
// arithmetic does.
bool extent(std::int16_t lo, std::int16_t hi, std::int32_t& size) {
    std::int32_t d = std::int32_t(hi) - lo;
    // Both the difference and the size must fit 16 bits. With Xmin 1 and Xmax 640, d = 639 and the
    // size is 640. With Xmin -32768 and Xmax 32767, d = 65535 and the size is refused. With d =
    // 32767, d + 1 overflows and it is refused too.
    if (!fitsInt16(d) || !fitsInt16(d + 1)) return false;
    size = d + 1;
    return true;
}

}  // namespace

// A reversed edge pair gives a zero or negative size here; only pcxHeaderAccepted rejects it.
bool pcxPictureSize(const PCXHeader& h, std::int32_t& width, std::int32_t& height) {
    std::int32_t w = 0, hh = 0;
    if (!extent(h.Xmin, h.Xmax, w) || !extent(h.Ymin, h.Ymax, hh)) return false;
    width = w;
    height = hh;
    return true;
}

PcxLayout pcxLayout(const PCXHeader& h) {
    if (h.BitsPerPixel == 1 && h.NPlanes == 1) return PcxLayout::Mono;
    if (h.BitsPerPixel == 1 && h.NPlanes == 4) return PcxLayout::Planar4;
    if (h.BitsPerPixel == 4 && h.NPlanes == 1) return PcxLayout::Packed4;
    if (h.BitsPerPixel == 8 && h.NPlanes == 1) return PcxLayout::Indexed8;
    if (h.BitsPerPixel == 8 && h.NPlanes == 3) return PcxLayout::Rgb24;
    return PcxLayout::Unsupported;
}

bool pcxHeaderAccepted(const PCXHeader& h) {
    if (h.Manufacturer != 10 || h.Encoding >= 2) return false;
    if (h.Version != 0 && h.Version != 2 && h.Version != 3 && h.Version != 5) return false;
    std::int32_t w = 0, hh = 0;
    if (!pcxPictureSize(h, w, hh)) return false;
    const PcxLayout layout = pcxLayout(h);
    if (layout == PcxLayout::Unsupported) return false;
    // Four planes are decoded a multiple of 4 pixels wide.
    const std::int32_t decodedWidth = layout == PcxLayout::Planar4 ? (w + 3) / 4 * 4 : w;
    if (!pictureSizeAllowed(w, hh) || !pictureSizeAllowed(decodedWidth, hh)) return false;
    // A plane line must hold the width's pixels, and a whole scan line must
    // stay within the 16-bit length the format's readers work with.
    if (std::int64_t(h.BytesPerLine) * 8 < std::int64_t(w) * h.BitsPerPixel) return false;
    return std::int32_t(h.NPlanes) * h.BytesPerLine <= 32767;
}

Bytes decodePcxRle(const std::uint8_t* data, std::size_t size, std::size_t wanted) {
    Bytes out;
    // Two input bytes give at most 63 output bytes, so the header's promise
    // is only trusted as far as the input could reach.
    const std::size_t reachable = size <= SIZE_MAX / 32 ? size * 32 : SIZE_MAX;
    // Bounds the reservation so a header with a huge size cannot allocate far more memory than the
    // input could ever produce.
    out.reserve(std::min(wanted, reachable));
    std::size_t i = 0;
    while (i < size && out.size() < wanted) {
        std::uint8_t b = data[i++];
        if (b >= 0xC0) {
            // A count byte of 0xC0 still takes its value byte but repeats it zero times.
            if (i >= size) break;  // a count with no byte to repeat
            std::uint8_t value = data[i++];
            // A run is cut at `wanted`, so the output never grows past it.
            std::size_t n = std::min<std::size_t>(b - 0xC0, wanted - out.size());
            out.insert(out.end(), n, value);
        } else {
            out.push_back(b);
        }
    }
    return out;
}

namespace {

// Scan line y of the file (top line first) goes to bitmap row H - 1 - y, so the
// rows are handed over bottom row first.
void copyRowsFlipped(const std::uint8_t* src, std::size_t lineBytes, std::size_t take,
                     DecodedPicture& out) {
    const std::size_t stride = out.stride();
    // Only the first plane line's bytes are taken, capped at the row stride; the rest of the row
    // stays 0.
    const std::size_t n = std::min(take, stride);
    out.bits.assign(stride * out.height, 0);
    for (std::int32_t y = 0; y < out.height; ++y) {
        std::memcpy(&out.bits[stride * (out.height - 1 - y)], src + lineBytes * y, n);
    }
}

}  // namespace

bool decodePcx(const std::uint8_t* data, std::size_t size, DecodedPicture& out) {
    PCXHeader h;
    if (!readPcxHeader(data, size, h) || !pcxHeaderAccepted(h)) return false;
    std::int32_t W = 0, H = 0;
    // Cannot fail here, because pcxHeaderAccepted already checked the size.
    pcxPictureSize(h, W, H);
    const PcxLayout layout = pcxLayout(h);
    const std::size_t bpl = static_cast<std::size_t>(h.BytesPerLine);
    const std::size_t lineBytes = bpl * h.NPlanes;
    // For example, BytesPerLine 80 with 4 planes and 480 lines wants 153600 bytes.
    const std::size_t wanted = lineBytes * static_cast<std::size_t>(H);

    const std::uint8_t* body = data + kPcxHeaderSize;
    // readPcxHeader guarantees at least 128 bytes, so this does not wrap.
    const std::size_t bodySize = size - kPcxHeaderSize;
    Bytes decoded;
    const std::uint8_t* px = body;
    if (h.Encoding == 1) {
        decoded = decodePcxRle(body, bodySize, wanted);
        // RLE data that stops before the last scan line fails the load rather than leaving black
        // rows.
        if (decoded.size() < wanted) return false;
        px = decoded.data();
    } else if (bodySize < wanted) {
        return false;
    }

    DecodedPicture pic;
    pic.height = H;
    pic.topDown = false;
    switch (layout) {
    case PcxLayout::Mono:
        pic.depth = 1;
        pic.width = W;
        pic.palette = {0, 0, 0, 255, 255, 255};
        copyRowsFlipped(px, lineBytes, bpl, pic);
        break;
    case PcxLayout::Packed4:
        pic.depth = 4;
        pic.width = W;
        pic.palette.assign(h.ColorMap, h.ColorMap + 48);
        copyRowsFlipped(px, lineBytes, bpl, pic);
        break;
    case PcxLayout::Planar4: {
        // Four 1-bit planes merge into 4-bit pixels, plane k giving value bit k.
        // The rows are made a multiple of 4 pixels wide; only the picture's own
        // width is ever drawn.
        pic.depth = 4;
        pic.width = (W + 3) / 4 * 4;
        pic.palette.assign(h.ColorMap, h.ColorMap + 48);
        const std::size_t stride = pic.stride();
        pic.bits.assign(stride * H, 0);
        for (std::int32_t y = 0; y < H; ++y) {
            const std::uint8_t* line = px + lineBytes * y;
            std::uint8_t* row = &pic.bits[stride * (H - 1 - y)];
            for (std::int32_t x = 0; x < pic.width; ++x) {
                const std::size_t byte = static_cast<std::size_t>(x) / 8;
                // Pixel 0 is the top bit of byte 0 in each plane.
                const int bit = 7 - x % 8;
                int value = 0;
                for (int k = 0; k < 4; ++k) value |= ((line[bpl * k + byte] >> bit) & 1) << k;
                // Even pixels take the high nibble: pixel 0 with value 5 sets row[0] to 0x50.
                row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? value << 4 : value);
            }
        }
        break;
    }
    case PcxLayout::Indexed8: {
        pic.depth = 8;
        pic.width = W;
        // The palette is taken from the last 768 bytes of the whole file when a byte of 12 comes
        // just before them; it does not depend on where the RLE stream ended. Otherwise a grey
        // ramp is used.
        if (size >= 769 && data[size - 769] == 12) {
            pic.palette.assign(data + size - 768, data + size);
        } else {
            pic.palette.resize(768);
            for (int i = 0; i < 256; ++i) {
                pic.palette[3 * i] = pic.palette[3 * i + 1] = pic.palette[3 * i + 2] =
                    static_cast<std::uint8_t>(i);
            }
        }
        copyRowsFlipped(px, lineBytes, bpl, pic);
        break;
    }
    case PcxLayout::Rgb24: {
        pic.depth = 32;
        pic.width = W;
        const std::size_t stride = pic.stride();
        pic.bits.assign(stride * H, 0);
        for (std::int32_t y = 0; y < H; ++y) {
            const std::uint8_t* line = px + lineBytes * y;
            std::uint8_t* row = &pic.bits[stride * (H - 1 - y)];
            for (std::int32_t x = 0; x < W; ++x) {
                // Planes come red, green, blue, while the 32-bit row is Blue, Green, Red, 0, so
                // plane 2 goes to byte 0.
                row[4 * x] = line[2 * bpl + x];
                row[4 * x + 1] = line[bpl + x];
                row[4 * x + 2] = line[x];
            }
        }
        break;
    }
    case PcxLayout::Unsupported:
        return false;
    }
    out = std::move(pic);
    return true;
}

Bytes encodePcxRle(const std::uint8_t* data, std::size_t size, std::size_t lineBytes) {
    Bytes out;
    if (lineBytes == 0) return out;
    out.reserve(size + size / 8);
    std::size_t i = 0;
    while (i < size) {
        // The end of the current scan line: with lineBytes 18 and i = 20, lineEnd is 36, so a run
        // cannot cross into the next line.
        const std::size_t lineEnd = std::min(size, (i / lineBytes + 1) * lineBytes);
        const std::uint8_t b = data[i];
        std::size_t run = 1;
        while (run < 63 && i + run < lineEnd && data[i + run] == b) ++run;
        if (run >= 2) {
            // The run is at most 63, so the count byte is at most 0xFF.
            out.push_back(static_cast<std::uint8_t>(0xC0 + run));
            out.push_back(b);
        } else if (b >= 0xC0) {
            out.push_back(0xC1);
            out.push_back(b);
        } else {
            out.push_back(b);
        }
        i += run;
    }
    return out;
}

bool buildPcxFile(const std::uint8_t* bgrRows, std::int32_t width, std::int32_t height,
                  bool compressed, Bytes& out) {
    // The height must fit Ymax as a signed short.
    if (width < 1 || height < 1 || width > kPcxMaxWriteWidth || height > 32767) return false;
    // The width is rounded up to an even number: width 5 gives 6 bytes per plane line and 18 per
    // scan line. 3 x 10922 = 32766 fits 16 bits, but 10923 rounds to 10924, and 3 x 10924 = 32772
    // does not.
    const std::int32_t bpl = (width + 1) / 2 * 2;
    PCXHeader h;
    h.Manufacturer = 10;
    h.Version = 5;
    h.Encoding = compressed ? 1 : 0;
    h.BitsPerPixel = 8;
    // With Xmin and Ymin at 1, pcxPictureSize gives back exactly width and height.
    h.Xmin = 1;
    h.Ymin = 1;
    h.Xmax = static_cast<std::int16_t>(width);
    h.Ymax = static_cast<std::int16_t>(height);
    h.HDpi = 96;
    h.VDpi = 96;
    h.NPlanes = 3;
    h.BytesPerLine = static_cast<std::int16_t>(bpl);

    // Each scan line is its red, green and blue plane lines; an odd width
    // leaves one zero pad byte at the end of each.
    const std::size_t lineBytes = std::size_t(3) * bpl;
    Bytes planes(lineBytes * height, 0);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = bgrRows + std::size_t(3) * width * y;
        std::uint8_t* line = &planes[lineBytes * y];
        for (std::int32_t x = 0; x < width; ++x) {
            // The input is Blue, Green, Red, so byte 2 goes to the red plane, which comes first.
            line[x] = src[3 * x + 2];
            line[bpl + x] = src[3 * x + 1];
            line[2 * bpl + x] = src[3 * x];
        }
    }
    ByteWriter w;
    writePcxHeader(h, w);
    if (compressed) {
        Bytes enc = encodePcxRle(planes.data(), planes.size(), lineBytes);
        w.raw(enc.data(), enc.size());
    } else {
        w.raw(planes.data(), planes.size());
    }
    out = std::move(w.bytes());
    return true;
}

}  // namespace vorlet
