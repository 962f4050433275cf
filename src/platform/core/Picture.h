#pragma once
// The platform picture object: a bitmap wrapped with a type, as the imaging
// classes hand pictures around. A picture owns its bitmap (it deletes it when
// the last reference goes) unless made as a borrowed view. `makePicture`
// keeps the caller's bitmap as is (OleCreatePictureIndirect with ownership);
// `copyToPicture` takes an independent 32-bit copy of any bitmap, which is
// what a surface keeps as its background picture. Held by shared_ptr, since
// one picture may be assigned to several places.

#include "platform/core/Gdi.h"

#include <memory>

namespace vorlet {

inline constexpr std::int32_t kPictureTypeBitmap = 1;

class StdPicture {
public:
    StdPicture(GdiHandle bitmap, bool owns) : handle_(bitmap), owns_(owns) {}
    ~StdPicture();
    StdPicture(const StdPicture&) = delete;
    StdPicture& operator=(const StdPicture&) = delete;

    // The bitmap handle (the picture's default property).
    GdiHandle Handle() const { return handle_; }
    std::int32_t Type() const { return kPictureTypeBitmap; }
    // Size in pixels (0 x 0 when the bitmap is gone).
    std::int32_t widthPixels() const;
    std::int32_t heightPixels() const;

private:
    GdiHandle handle_;
    bool owns_;
};

using PicturePtr = std::shared_ptr<StdPicture>;

// Wraps `bitmap`; with `owns` the picture deletes it. Null for a handle that
// is not a bitmap.
PicturePtr makePicture(GdiHandle bitmap, bool owns = true);
// A new picture owning a 32-bit screen copy of `bitmap` (any depth). Null when
// `bitmap` is not a bitmap or the copy cannot be made.
PicturePtr copyToPicture(GdiHandle bitmap);

}  // namespace vorlet
