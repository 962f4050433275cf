/*
 * Wraps a GDI bitmap handle as a picture that deletes the handle on destruction only when it owns
 * it. Width and height are read from the bitmap's description on each call. makePicture checks
 * that the handle is a bitmap. copyToPicture blits the source into a new bitmap compatible with
 * the screen, which the new picture then owns.
 */
#include "platform/core/Picture.h"

namespace vorlet {

StdPicture::~StdPicture() {
    // Borrowed handles are never deleted here.
    if (owns_) deleteObject(handle_);
}

std::int32_t StdPicture::widthPixels() const {
    BitmapDescription d;
    return getBitmapDescription(handle_, d) ? d.bmWidth : 0;
}

std::int32_t StdPicture::heightPixels() const {
    BitmapDescription d;
    return getBitmapDescription(handle_, d) ? d.bmHeight : 0;
}

PicturePtr makePicture(GdiHandle bitmap, bool owns) {
    if (objectType(bitmap) != kObjectBitmap) return nullptr;
    return std::make_shared<StdPicture>(bitmap, owns);
}

PicturePtr copyToPicture(GdiHandle bitmap) {
    BitmapDescription d;
    if (!getBitmapDescription(bitmap, d)) return nullptr;
    const GdiHandle copy = createCompatibleBitmap(0, d.bmWidth, d.bmHeight);
    if (!copy) return nullptr;
    // A bitmap with no pixels still gets its empty copy.
    if (d.bmWidth > 0 && d.bmHeight > 0) {
        const GdiHandle srcDC = createCompatibleDC(0);
        const GdiHandle dstDC = createCompatibleDC(0);
        const GdiHandle oldSrc = selectObject(srcDC, bitmap);
        const GdiHandle oldDst = selectObject(dstDC, copy);
        bitBlt(dstDC, 0, 0, d.bmWidth, d.bmHeight, srcDC, 0, 0, kSrcCopy);
        // Each original object is selected back before its DC is deleted, so neither bitmap is
        // left selected into a deleted DC.
        selectObject(srcDC, oldSrc);
        selectObject(dstDC, oldDst);
        deleteDC(srcDC);
        deleteDC(dstDC);
    }
    return std::make_shared<StdPicture>(copy, true);
}

}  // namespace vorlet
