/*
 * Reads what a picture surface shows, for the file writers. captureSurfaceSize switches the
 * surface and its container to pixel units, reads the size, then puts both units back.
 * captureSurfaceRows copies the pixels through a 24-bit memory section, then removes the row
 * padding.
 */
#include "imaging/formats/SurfaceCapture.h"

#include "platform/core/Convert.h"

#include <cstring>

namespace vorlet {

void captureSurfaceSize(Surface& pic, std::int32_t& width, std::int32_t& height) {
    // The container must exist, because it is used without a check.
    SurfaceContainer* parent = pic.Parent();
    const std::int32_t parentMode = parent->ScaleMode();
    const std::int32_t ownMode = pic.ScaleMode();
    parent->setScaleMode(kScalePixels);
    pic.setScaleMode(kScalePixels);
    height = CLng(pic.ScaleHeight());
    width = CLng(pic.ScaleWidth());
    parent->setScaleMode(parentMode);
    pic.setScaleMode(ownMode);
}

bool captureSurfaceRows(Surface& pic, std::int32_t width, std::int32_t height, bool topRowFirst,
                        Bytes& bgr) {
    if (width <= 0 || height <= 0) return false;
    const std::int64_t stride = dibRowBytes(width, 24);
    // Checked before any GDI object or buffer is made.
    if (stride <= 0 || stride * height > kMaxBitmapBytes) return false;

    // Through a 24-bit section, so the rows come back in the writers' layout.
    const GdiHandle mem = createCompatibleDC(pic.hDC());
    const GdiHandle section = createDibSection(width, height, 24);
    bool ok = mem && section;
    Bytes padded;
    if (ok) {
        const GdiHandle old = selectObject(mem, section);
        // Copies the surface's top-left width x height pixels into the section through the memory
        // DC.
        ok = old != 0 && bitBlt(mem, 0, 0, width, height, pic.hDC(), 0, 0, kSrcCopy) != 0;
        if (ok) {
            padded.resize(static_cast<std::size_t>(stride * height));
            // The read succeeds only when every row was returned.
            ok = getDibBits(section, 24, topRowFirst, padded.data(), padded.size()) == height;
        }
        // The earlier object is selected back before the DC and section are deleted, so the
        // section is no longer selected when it is freed.
        if (old) selectObject(mem, old);
    }
    if (mem) deleteDC(mem);
    if (section) deleteObject(section);
    if (!ok) return false;

    const std::size_t rowBytes = std::size_t(3) * width;
    bgr.resize(rowBytes * height);
    for (std::int32_t y = 0; y < height; ++y) {
        // Drops the row padding. At width 5 each output row is 15 bytes, while the stride may be
        // longer.
        std::memcpy(&bgr[rowBytes * y], &padded[static_cast<std::size_t>(stride) * y], rowBytes);
    }
    return true;
}

}  // namespace vorlet
