#pragma once
// Small BMP and JPEG files made in code, sound and damaged, for the tests of
// the picture loader and of the import that uses it (the BMP files come from
// BmpFiles.h). Qt tests only: the JPEG bytes come from Qt's own writer.

#include "platform/core/Bytes.h"
#include "support/BmpFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace vorlet::test {

// The value a 0..255 channel has in a mask, scaled to its width, rounded.
inline std::uint32_t inMask(std::uint32_t channel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const std::uint32_t top = mask >> shift;
    return (channel * top + 127) / 255 << shift & mask;
}

// A 0xRRGGBB colour as one pixel of three masks.
inline std::uint32_t packed(std::uint32_t rgb, const std::vector<std::uint32_t>& masks) {
    return inMask(rgb >> 16 & 0xFF, masks[0]) | inMask(rgb >> 8 & 0xFF, masks[1]) | inMask(rgb & 0xFF, masks[2]);
}

// The largest and the mean difference of one channel between two pictures
// of 0x00RRGGBB (or 0x00BBGGRR) colours, pixel by pixel; pictures of different
// sizes differ by 256.
inline int largestChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    return largest;
}
inline double meanChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return 256;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) sum += std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
    return a.empty() ? 0 : sum / (3.0 * double(a.size()));
}

inline Bytes jpegOf(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return Bytes(out.begin(), out.end());
}

// A 16 x 16 JPEG of four flat squares.
inline Bytes squaresJpeg() {
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, y < 8 ? (x < 8 ? 0xFF2040C0 : 0xFF80FF80) : (x < 8 ? 0xFF000000 : 0xFFFFFFFF));
    return jpegOf(image);
}

// Where the segment of marker `type` starts (its FF), walking the segments
// from the start of image; 0 when it is not there.
inline std::size_t jpegSegment(const Bytes& f, std::uint8_t type) {
    std::size_t p = 2;
    while (p + 3 < f.size() && f[p] == 0xFF) {
        if (f[p + 1] == type) return p;
        p += 2 + (std::size_t(f[p + 2]) << 8 | f[p + 3]);
    }
    return 0;
}

// The same file with a fill byte before its frame header.
inline Bytes withFillByte(Bytes f) {
    f.insert(f.begin() + std::ptrdiff_t(jpegSegment(f, 0xC0)), 0xFF);
    return f;
}

// A file whose frame header says 4096 x 4096, with a 16 x 16 frame header
// written inside a comment behind the bytes FF FF 00 06: read as a marker
// with a length, they lead a size scan straight to the 16 x 16 one.
inline Bytes hiddenSizeJpeg() {
    const Bytes real = squaresJpeg();
    const std::size_t sof = jpegSegment(real, 0xC0);
    const std::size_t sofLength = std::size_t(real[sof + 2]) << 8 | real[sof + 3];
    const Bytes fake(real.begin() + std::ptrdiff_t(sof), real.begin() + std::ptrdiff_t(sof + 2 + sofLength));
    Bytes f = {0xFF, 0xD8, 0xFF, 0xFF, 0x00, 0x06, 0xFF, 0xFE};
    f.push_back(std::uint8_t((fake.size() + 2) >> 8));
    f.push_back(std::uint8_t(fake.size() + 2));
    f.insert(f.end(), fake.begin(), fake.end());
    Bytes rest(real.begin() + 2, real.end());
    const std::size_t at = sof - 2;  // the real frame header in `rest`
    for (std::size_t k : {at + 5, at + 7}) {
        rest[k] = 0x10;  // 4096, high byte first
        rest[k + 1] = 0x00;
    }
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
}

}  // namespace vorlet::test
