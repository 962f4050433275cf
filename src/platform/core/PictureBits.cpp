/*
 * Checks that a surface's image is 24 or 32 bits per pixel, is non-empty and is fully described,
 * then copies all its bytes into `out`. On any refusal the description is still stored, but no
 * pixels and no pixel size.
 */
#include "platform/core/PictureBits.h"

#include "platform/core/Surface.h"

namespace vorlet {

bool readPictureBits(const Surface& pic, PictureBits& out) {
    BitmapDescription info;
    const bool described = getBitmapDescription(pic.Image(), info);
    // For example, a width of 10 at 24 bits gives 30 bytes, so bmWidthBytes must be at least 30
    // (padded rows may be 32). The 64-bit maths keeps width times height from overflowing.
    const std::int64_t rowBytes = std::int64_t(info.bmWidth) * (info.bmBitsPixel / 8);
    const std::int64_t total = std::int64_t(info.bmWidthBytes) * info.bmHeight;
    if (!described || (info.bmBitsPixel != 24 && info.bmBitsPixel != 32) || info.bmWidth < 1 ||
        info.bmHeight < 1 || info.bmWidthBytes < rowBytes || total > kMaxBitmapBytes) {
        out.Info = info;
        out.Bits.clear();
        out.bytesPerPixel = 0;
        return false;
    }
    out.Info = info;
    out.bytesPerPixel = info.bmBitsPixel / 8;
    out.Bits.resize(std::size_t(total));
    // A short read is treated as a failure, and the partly filled buffer is dropped.
    if (getBitmapBits(pic.Image(), total, out.Bits.data()) != total) {
        out.Bits.clear();
        out.bytesPerPixel = 0;
        return false;
    }
    return true;
}

}  // namespace vorlet
