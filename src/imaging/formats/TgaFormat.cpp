#include "imaging/formats/TgaFormat.h"

#include "platform/core/Gdi.h"

#include <algorithm>
#include <cstring>

namespace vorlet {

bool readTgaHeader(const std::uint8_t* data, std::size_t size, TGAHeader& h) {
    if (size < kTgaHeaderSize) return false;
    ByteReader r(data, size);
    r.readU8(h.IDLength);
    r.readU8(h.ColorMapType);
    r.readU8(h.ImageType);
    r.readU16(h.ColorMapOrigin);
    r.readU16(h.ColorMapLength);
    r.readU8(h.ColorMapEntrySize);
    r.readU16(h.XOrigin);
    r.readU16(h.YOrigin);
    r.readU16(h.Width);
    r.readU16(h.Height);
    r.readU8(h.PixelDepth);
    return r.readU8(h.ImageDescriptor);
}

void writeTgaHeader(const TGAHeader& h, ByteWriter& w) {
    w.u8(h.IDLength);
    w.u8(h.ColorMapType);
    w.u8(h.ImageType);
    w.u16(h.ColorMapOrigin);
    w.u16(h.ColorMapLength);
    w.u8(h.ColorMapEntrySize);
    w.u16(h.XOrigin);
    w.u16(h.YOrigin);
    w.u16(h.Width);
    w.u16(h.Height);
    w.u8(h.PixelDepth);
    w.u8(h.ImageDescriptor);
}

namespace {

bool isGrey(const TGAHeader& h) { return h.ImageType == 3 || h.ImageType == 11; }

// Bytes of one colour-map entry; a 15-bit map is stored like a 16-bit one.
std::size_t mapEntryBytes(const TGAHeader& h) {
    switch (h.ColorMapEntrySize) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

bool hasColorMap(const TGAHeader& h) { return mapEntryBytes(h) != 0 && h.ColorMapLength > 0; }

// Appends `rows` bitmap rows of `stride` bytes to `bits`, each made by
// `fill(y, row)` in a buffer whose padding stays 0: each byte of the bitmap
// is written once.
template <class Fill>
void appendRows(Bytes& bits, std::int32_t rows, std::size_t stride, Fill fill) {
    bits.reserve(stride * std::size_t(rows));
    Bytes row(stride, 0);
    for (std::int32_t y = 0; y < rows; ++y) {
        fill(y, row.data());
        bits.insert(bits.end(), row.begin(), row.end());
    }
}

}  // namespace

bool tgaRunLengthCoded(const TGAHeader& h) {
    return h.ImageType == 9 || h.ImageType == 10 || h.ImageType == 11;
}

bool tgaHeaderAccepted(const TGAHeader& h) {
    switch (h.ImageType) {
    case 1: case 2: case 3: case 9: case 10: case 11: break;
    default: return false;
    }
    switch (h.PixelDepth) {
    case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    return pictureSizeAllowed(h.Width, h.Height);
}

Bytes decodeTgaRle(const std::uint8_t* data, std::size_t size, std::size_t p, std::size_t wanted) {
    Bytes out(wanted, 0);
    std::size_t i = 0, o = 0;
    while (o < wanted && i < size) {
        const std::uint8_t h = data[i++];
        if (h >= 128) {
            const std::size_t have = std::min(p, size - i);
            const std::uint8_t* pixel = data + i;
            i += have;
            for (std::size_t n = h - 127; n > 0 && o < wanted; --n) {
                const std::size_t k = std::min(have, wanted - o);
                std::memcpy(&out[o], pixel, k);
                o += p;  // a cut pixel still takes its place
            }
        } else {
            const std::size_t bytes = std::min({(h + std::size_t(1)) * p, size - i, wanted - o});
            std::memcpy(&out[o], data + i, bytes);
            i += bytes;
            o += bytes;
        }
    }
    return out;
}

bool decodeTga(const std::uint8_t* data, std::size_t size, DecodedPicture& out) {
    TGAHeader h;
    if (!readTgaHeader(data, size, h) || !tgaHeaderAccepted(h)) return false;
    ByteReader r(data, size);
    r.skip(kTgaHeaderSize);
    if (!r.skip(h.IDLength)) return false;

    const std::int32_t W = h.Width, H = h.Height;
    const std::size_t P = h.PixelDepth / 8;
    DecodedPicture pic;
    pic.width = W;
    pic.height = H;
    pic.topDown = (h.ImageDescriptor & 0x20) != 0;

    if (hasColorMap(h)) {
        const std::size_t eb = mapEntryBytes(h);
        const std::uint8_t* map = r.take(eb * h.ColorMapLength);
        if (!map) return false;
        if (h.PixelDepth == 8) {
            // Pixel value v names map entry v - origin; values before the
            // map's first entry or past its last stay black. Values reach 255
            // at most, so entries beyond that are never used.
            pic.palette.assign(768, 0);
            const std::size_t first = h.ColorMapOrigin;
            const std::size_t end = std::min<std::size_t>(first + h.ColorMapLength, 256);
            for (std::size_t v = first; v < end; ++v) {
                const std::uint8_t* e = map + eb * (v - first);
                std::uint8_t* t = &pic.palette[3 * v];
                if (eb == 2) {
                    const unsigned bits = e[0] | (e[1] << 8);
                    t[0] = widen5To8((bits >> 10) & 31);
                    t[1] = widen5To8((bits >> 5) & 31);
                    t[2] = widen5To8(bits & 31);
                } else {
                    t[0] = e[2];
                    t[1] = e[1];
                    t[2] = e[0];
                }
            }
        }
    }
    // Grey with alpha becomes 8-bit grey below.
    const bool greyAlpha = isGrey(h) && h.PixelDepth == 16;
    if (pic.palette.empty() && (h.PixelDepth == 8 || greyAlpha)) {
        pic.palette.assign(768, 0);
        if (isGrey(h)) {
            for (int i = 0; i < 256; ++i) {
                pic.palette[3 * i] = pic.palette[3 * i + 1] = pic.palette[3 * i + 2] =
                    static_cast<std::uint8_t>(i);
            }
        }
    }

    // The pixel data is whatever follows; a short file leaves the rest black.
    // Pixels stored right to left are turned round, so every row reaches the
    // bitmap left to right. Whole pixels stored left to right are read where
    // they lie.
    const std::size_t wanted = std::size_t(W) * H * P;
    const bool rightToLeft = (h.ImageDescriptor & 0x10) != 0;
    Bytes stream;
    const std::uint8_t* pixels = data + r.position();
    if (tgaRunLengthCoded(h)) {
        stream = decodeTgaRle(data + r.position(), r.remaining(), P, wanted);
        pixels = stream.data();
    } else if (rightToLeft || r.remaining() < wanted) {
        stream.assign(wanted, 0);
        std::memcpy(stream.data(), data + r.position(), std::min(wanted, r.remaining()));
        pixels = stream.data();
    }
    if (rightToLeft) {
        for (std::int32_t y = 0; y < H; ++y) {
            std::uint8_t* row = &stream[std::size_t(W) * P * y];
            for (std::int32_t a = 0, b = W - 1; a < b; ++a, --b) {
                std::swap_ranges(row + P * a, row + P * (a + 1), row + P * b);
            }
        }
    }

    // The rows go into the memory `out` holds from the picture before.
    pic.bits = std::move(out.bits);
    pic.bits.clear();
    if (greyAlpha) {
        // The grey byte of each pixel; alpha is dropped as for every other
        // picture.
        pic.depth = 8;
        appendRows(pic.bits, H, pic.stride(), [&](std::int32_t y, std::uint8_t* row) {
            for (std::int32_t x = 0; x < W; ++x) row[x] = pixels[(std::size_t(W) * y + x) * 2];
        });
    } else if (P <= 2) {
        pic.depth = static_cast<int>(8 * P);
        appendRows(pic.bits, H, pic.stride(), [&](std::int32_t y, std::uint8_t* row) {
            std::memcpy(row, pixels + std::size_t(W) * P * y, std::size_t(W) * P);
        });
    } else {
        pic.depth = 32;  // the fourth byte of each pixel stays 0
        appendRows(pic.bits, H, pic.stride(), [&](std::int32_t y, std::uint8_t* row) {
            const std::uint8_t* in = pixels + std::size_t(W) * P * y;
            for (std::int32_t x = 0; x < W; ++x, in += P) {
                row[4 * x] = in[0];
                row[4 * x + 1] = in[1];
                row[4 * x + 2] = in[2];
            }
        });
    }
    out = std::move(pic);
    return true;
}

Bytes encodeTgaRle(const std::uint8_t* px, std::size_t size, std::int32_t width) {
    Bytes out;
    if (width <= 0) return out;
    const std::size_t rowBytes = std::size_t(3) * width;
    auto same = [&](std::size_t a, std::size_t b) { return std::memcmp(px + 3 * a, px + 3 * b, 3) == 0; };
    for (std::size_t row = 0; row + rowBytes <= size; row += rowBytes) {
        const std::size_t first = row / 3, end = first + width;
        std::size_t p = first;
        while (p < end) {
            std::size_t n = 1;
            while (n < 128 && p + n < end && same(p, p + n)) ++n;
            if (n >= 2) {
                out.push_back(static_cast<std::uint8_t>(0x80 + (n - 1)));
                out.insert(out.end(), px + 3 * p, px + 3 * p + 3);
                p += n;
                continue;
            }
            // A raw packet stops before a pixel that starts a run and never
            // takes the row's last pixel after its first.
            std::size_t count = 1;
            while (count < 128) {
                const std::size_t k = p + count;
                if (k >= end - 1 || same(k, k + 1)) break;
                ++count;
            }
            out.push_back(static_cast<std::uint8_t>(count - 1));
            out.insert(out.end(), px + 3 * p, px + 3 * (p + count));
            p += count;
        }
    }
    return out;
}

bool buildTgaFile(const std::uint8_t* bgrRows, std::int32_t width, std::int32_t height,
                  bool compressed, Bytes& out) {
    if (width < 1 || height < 1 || width > kTgaMaxWriteSide || height > kTgaMaxWriteSide) return false;
    TGAHeader h;
    h.ImageType = compressed ? 10 : 2;
    h.Width = static_cast<std::uint16_t>(width);
    h.Height = static_cast<std::uint16_t>(height);
    h.PixelDepth = 24;
    ByteWriter w;
    writeTgaHeader(h, w);
    const std::size_t size = std::size_t(3) * width * height;
    if (compressed) {
        Bytes enc = encodeTgaRle(bgrRows, size, width);
        w.raw(enc.data(), enc.size());
    } else {
        w.raw(bgrRows, size);
    }
    out = std::move(w.bytes());
    return true;
}

}  // namespace vorlet
