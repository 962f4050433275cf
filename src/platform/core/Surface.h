#pragma once
// The picture surface: a plain C++ object holding a persistent 32-bit image
// (B, G, R, 0; top row first; rows of 4 x width bytes, no padding), kept as a
// screen bitmap selected in the surface's own device context, so whatever is
// drawn through `hDC()` lands in the image. Sizes: the inner size
// (`ScaleWidth`/`ScaleHeight`) is in the surface's own `ScaleMode`, the outer
// size (`Width`/`Height`) in its container's; 1 = twips, 3 = pixels, 15 twips
// a pixel; outer = inner + 2 x border pixels. Coordinates given to `Point`,
// `PSet`, `Box` and `Circle` are in the surface's own unit and name the pixel
// they fall in (rounded down). Nothing here shows anything: the Qt widget
// installs a refresh listener and paints the image when `Refresh` runs.
// Hidden work surfaces need no widget at all. Every pixel operation is
// bounded by the image.

#include "platform/core/Gdi.h"
#include "platform/core/Picture.h"

#include <functional>
#include <memory>

namespace vorlet {

inline constexpr std::int32_t kScaleTwips = 1;
inline constexpr std::int32_t kScalePixels = 3;

// Whatever holds a surface (a window, a frame): the unit its outer size is in.
class SurfaceContainer {
public:
    virtual ~SurfaceContainer() = default;
    virtual std::int32_t ScaleMode() const = 0;
    virtual void setScaleMode(std::int32_t mode) = 0;
};

// A container that only keeps a unit, for hidden surfaces and tests.
class PlainContainer : public SurfaceContainer {
public:
    explicit PlainContainer(std::int32_t mode = kScalePixels) : mode_(mode) {}
    std::int32_t ScaleMode() const override { return mode_; }
    void setScaleMode(std::int32_t mode) override {
        if (mode == kScaleTwips || mode == kScalePixels) mode_ = mode;
    }

private:
    std::int32_t mode_;
};

class Surface {
public:
    // Inner size in pixels. Without a container the surface keeps one of its
    // own (in pixels), so `Parent()` is never null.
    explicit Surface(std::int32_t widthPixels = 0, std::int32_t heightPixels = 0,
                     SurfaceContainer* parent = nullptr);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // ---- container and units ----
    SurfaceContainer* Parent() const { return parent_; }
    void setParent(SurfaceContainer* parent) { parent_ = parent ? parent : &ownParent_; }
    std::int32_t ScaleMode() const { return scaleMode_; }
    void setScaleMode(std::int32_t mode);  // 1 or 3; others are ignored

    // ---- sizes ----
    float ScaleWidth() const;
    float ScaleHeight() const;
    float Width() const;
    float Height() const;
    // Outer size in the container's unit; the image keeps its top-left content
    // and new area takes the back colour. Negative values, and sizes no image
    // can be made for, are ignored.
    void setWidth(float value);
    void setHeight(float value);
    std::int32_t widthPixels() const { return width_; }    // inner
    std::int32_t heightPixels() const { return height_; }  // inner
    bool setSizePixels(std::int32_t width, std::int32_t height);  // inner
    // Border thickness in pixels (0 by default); the outer size stays.
    std::int32_t borderPixels() const { return border_; }
    void setBorderPixels(std::int32_t border);

    // ---- colours and clearing ----
    std::uint32_t BackColor() const { return backColor_; }
    void setBackColor(std::uint32_t color);  // also clears the image
    std::uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(std::uint32_t color) { foreColor_ = color; }
    std::uint32_t FillColor() const { return fillColor_; }
    void setFillColor(std::uint32_t color) { fillColor_ = color; }
    // 0 = solid (circles are filled with FillColor), 1 = transparent (default).
    std::int32_t FillStyle() const { return fillStyle_; }
    void setFillStyle(std::int32_t style) { fillStyle_ = style; }
    // Fills the image with the back colour and draws the background picture.
    void Cls();

    // ---- showing ----
    void Refresh();
    std::int32_t refreshCount() const { return refreshCount_; }
    void setRefreshListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // ---- pixels and drawing (coordinates in the surface's unit) ----
    // 0x00BBGGRR of the pixel, -1 outside the image.
    std::int32_t Point(float x, float y) const;
    void PSet(float x, float y, std::uint32_t color);
    // A filled box between two corners, both included.
    void Box(float x1, float y1, float x2, float y2, std::uint32_t color);
    // A circle outline in `color`, filled with FillColor when FillStyle is 0.
    void Circle(float x, float y, float radius, std::uint32_t color);
    // An arc (never filled) from `start` to `end` radians, counter-clockwise
    // on screen, 0 pointing right; start > end wraps through 0.
    void Circle(float x, float y, float radius, std::uint32_t color, float start, float end);

    // ---- pictures ----
    // The background picture: setting draws it at the top-left (after growing
    // the surface to its size when AutoSize is on) and keeps it for Cls.
    PicturePtr Picture() const { return picture_; }
    void setPicture(PicturePtr picture);
    // Picture = Image: the current image becomes the background picture.
    void setPictureFromImage();
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on) { autoSize_ = on; }
    // Stretch-copies a bitmap's (sx, sy, sw, sh) onto (x, y, w, h) of the
    // image, in pixels, nearest neighbour; false for a bad bitmap or size.
    bool PaintPicture(GdiHandle bitmap, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                      std::int32_t sh);

    // ---- platform handles ----
    GdiHandle Image() const { return image_; }  // the persistent image bitmap
    GdiHandle hDC() const { return dc_; }       // has the image selected
    // The image's bytes (null when empty): heightPixels() rows of 4 x width.
    const std::uint8_t* imageBits() const { return bitmapBits(image_); }

private:
    std::int32_t toPixel(float v) const;
    std::int32_t parentMode() const { return parent_->ScaleMode(); }
    std::int32_t outerToPixels(float value) const;
    bool resizeImage(std::int32_t width, std::int32_t height);
    void putPixel(std::int32_t x, std::int32_t y, std::uint32_t quad);
    void drawCircle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::uint32_t color,
                    bool arc, double start, double end);

    PlainContainer ownParent_;
    SurfaceContainer* parent_;
    std::int32_t scaleMode_ = kScalePixels;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t border_ = 0;
    std::uint32_t backColor_ = 0x8000000F;  // button face
    std::uint32_t foreColor_ = 0x80000012;  // button text
    std::uint32_t fillColor_ = 0;
    std::int32_t fillStyle_ = 1;
    bool autoSize_ = false;
    PicturePtr picture_;
    GdiHandle dc_ = 0;
    GdiHandle image_ = 0;
    GdiHandle stock_ = 0;
    std::int32_t refreshCount_ = 0;
    std::function<void()> listener_;
};

}  // namespace vorlet
