/*
 * Implements the picture surface as one device context with one image bitmap selected in it. Every
 * size change goes through resizeImage, which makes a new bitmap, copies the old content into its
 * top-left corner and swaps it into the context. Outer sizes are converted with the container's
 * unit, inner sizes and drawing coordinates with the surface's own. Point, PSet and Box go through
 * the device-context calls, while circles write pixel words straight into the bitmap's bytes
 * through putPixel. Cls and setPicture both draw the background picture at the top-left after the
 * image exists.
 */
#include "platform/core/Surface.h"

#include "platform/core/Convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorlet {
namespace {

// Swaps the outer bytes of a 0x00BBGGRR colour and drops the top byte, giving the word putPixel
// copies into the image; e.g. red 0x000000FF becomes 0x00FF0000.
inline std::uint32_t quadFromColor(std::uint32_t c) {
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}

constexpr double kTwoPi = 6.283185307179586;

// Maps any angle into [0, 2π). std::fmod keeps the sign of its input, so a negative remainder
// needs 2π added; e.g. -1 becomes about 5.283.
double normalizeAngle(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a;
}

}  // namespace

Surface::Surface(std::int32_t widthPixels, std::int32_t heightPixels, SurfaceContainer* parent)
    : parent_(parent ? parent : &ownParent_) {
    dc_ = createCompatibleDC(0);
    image_ = createCompatibleBitmap(0, 0, 0);
    // stock_ keeps what the new context had selected, so the destructor can put it back.
    stock_ = selectObject(dc_, image_);
    // Negative sizes are clamped to 0 before any image is made.
    resizeImage(std::max(0, widthPixels), std::max(0, heightPixels));
    Cls();
}

Surface::~Surface() {
    // Puts the original object back first, so the image is no longer selected in the context when
    // both are deleted.
    selectObject(dc_, stock_);
    deleteDC(dc_);
    deleteObject(image_);
}

void Surface::setScaleMode(std::int32_t mode) {
    // Any other mode is ignored silently.
    if (mode == kScaleTwips || mode == kScalePixels) scaleMode_ = mode;
}

float Surface::ScaleWidth() const {
    // In twips the pixel width is multiplied; e.g. 100 pixels at 15 twips a pixel gives 1500.
    return static_cast<float>(scaleMode_ == kScaleTwips ? double(width_) * kTwipsPerPixel : width_);
}

float Surface::ScaleHeight() const {
    return static_cast<float>(scaleMode_ == kScaleTwips ? double(height_) * kTwipsPerPixel : height_);
}

float Surface::Width() const {
    // Adds both borders, so 100 inner pixels with border 2 give 104 pixels, or 1560 twips in a
    // twips container.
    const double outer = double(width_) + 2.0 * border_;
    return static_cast<float>(parentMode() == kScaleTwips ? outer * kTwipsPerPixel : outer);
}

float Surface::Height() const {
    const double outer = double(height_) + 2.0 * border_;
    return static_cast<float>(parentMode() == kScaleTwips ? outer * kTwipsPerPixel : outer);
}

std::int32_t Surface::outerToPixels(float value) const {
    const double px = parentMode() == kScaleTwips ? double(value) / kTwipsPerPixel : double(value);
    std::int32_t out = 0;
    // Returns -1, which both callers ignore, for negative values, for NaN (the !(px >= 0) form
    // catches it), and for values tryRoundToInt32 rejects.
    if (!(px >= 0) || !tryRoundToInt32(px, out)) return -1;
    return out;
}

void Surface::setWidth(float value) {
    const std::int32_t outer = outerToPixels(value);
    if (outer < 0) return;
    // Removes both borders from the outer size and keeps the height; e.g. 1560 twips with border 2
    // gives 104 pixels, so the inner width becomes 100.
    resizeImage(std::max(0, outer - 2 * border_), height_);
}

void Surface::setHeight(float value) {
    const std::int32_t outer = outerToPixels(value);
    if (outer < 0) return;
    resizeImage(width_, std::max(0, outer - 2 * border_));
}

bool Surface::setSizePixels(std::int32_t width, std::int32_t height) {
    if (width < 0 || height < 0) return false;
    return resizeImage(width, height);
}

void Surface::setBorderPixels(std::int32_t border) {
    if (border < 0 || border > 1000) return;
    // The outer size is measured with the old border before border_ changes, in 64 bits. The inner
    // size is then recomputed with the new border, so the outer size stays; e.g. inner 100 with
    // border 0, set to 5, gives inner 90.
    const std::int64_t outerW = std::int64_t(width_) + 2 * border_;
    const std::int64_t outerH = std::int64_t(height_) + 2 * border_;
    border_ = border;
    resizeImage(static_cast<std::int32_t>(std::max<std::int64_t>(0, outerW - 2 * border)),
                static_cast<std::int32_t>(std::max<std::int64_t>(0, outerH - 2 * border)));
}

bool Surface::resizeImage(std::int32_t width, std::int32_t height) {
    // Skips the work only when the size is unchanged and an image already exists.
    if (width == width_ && height == height_ && image_) return true;
    const GdiHandle fresh = createCompatibleBitmap(0, width, height);
    // On failure the old image and size stay as they were.
    if (!fresh) return false;
    // New area shows the back colour; the old content keeps its top-left place.
    const GdiHandle work = createCompatibleDC(0);
    const GdiHandle workStock = selectObject(work, fresh);
    fillRectColor(work, GdiRect{0, 0, width, height}, backColor_);
    bitBlt(work, 0, 0, width_, height_, dc_, 0, 0, kSrcCopy);
    selectObject(work, workStock);
    deleteDC(work);

    // Selecting the new bitmap hands back the old image, which is deleted here; this is the only
    // place after construction where image_ changes.
    const GdiHandle old = selectObject(dc_, fresh);
    deleteObject(old);
    image_ = fresh;
    width_ = width;
    height_ = height;
    return true;
}

void Surface::setBackColor(std::uint32_t color) {
    backColor_ = color;
    // Clearing repaints the whole image, so everything drawn so far is lost.
    Cls();
}

void Surface::Cls() {
    fillRectColor(dc_, GdiRect{0, 0, width_, height_}, backColor_);
    if (picture_) {
        const GdiHandle work = createCompatibleDC(0);
        const GdiHandle workStock = selectObject(work, picture_->Handle());
        // When the picture's bitmap cannot be selected, only the back colour is filled.
        if (workStock) {
            bitBlt(dc_, 0, 0, picture_->widthPixels(), picture_->heightPixels(), work, 0, 0,
                   kSrcCopy);
            selectObject(work, workStock);
        }
        deleteDC(work);
    }
}

void Surface::Refresh() {
    ++refreshCount_;
    // Nothing is painted here; the counter and the listener are the only effects.
    if (listener_) listener_();
}

std::int32_t Surface::toPixel(float v) const {
    const double px = scaleMode_ == kScaleTwips ? double(v) / kTwipsPerPixel : double(v);
    // Rounds down, so 1.9 gives pixel 1 and -0.5 gives -1; in twips, 29 twips is about 1.93
    // pixels, which gives pixel 1.
    const double f = std::floor(px);
    // -1 lies outside any image, so the pixel calls that receive it touch nothing in the image.
    if (!(f >= -2147483648.0 && f <= 2147483647.0)) return -1;  // NaN or far outside
    return static_cast<std::int32_t>(f);
}

std::int32_t Surface::Point(float x, float y) const {
    const std::int32_t px = toPixel(x), py = toPixel(y);
    const std::uint32_t c = getPixel(dc_, px, py);
    return c == kInvalidColor ? -1 : static_cast<std::int32_t>(c);
}

void Surface::PSet(float x, float y, std::uint32_t color) {
    setPixel(dc_, toPixel(x), toPixel(y), color);
}

void Surface::Box(float x1, float y1, float x2, float y2, std::uint32_t color) {
    std::int32_t a = toPixel(x1), b = toPixel(y1), c = toPixel(x2), d = toPixel(y2);
    // Orders the corners, then adds 1 to the right and bottom edges in 64 bits, capped at
    // INT32_MAX, so both corners are filled. For example, Box(2, 3, 0, 1) fills the rectangle {0,
    // 1, 3, 4}.
    if (a > c) std::swap(a, c);
    if (b > d) std::swap(b, d);
    fillRectColor(dc_,
                  GdiRect{a, b, static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, std::int64_t(c) + 1)),
                          static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, std::int64_t(d) + 1))},
                  color);
}

void Surface::putPixel(std::int32_t x, std::int32_t y, std::uint32_t quad) {
    // Each write is bounded here. The offset is computed in size_t, row-major at 4 bytes a pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* bits = bitmapBits(image_);
    if (!bits) return;
    std::memcpy(bits + (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4, &quad, 4);
}

void Surface::Circle(float x, float y, float radius, std::uint32_t color) {
    // The radius uses the surface's own unit, and its absolute value is taken, so a negative
    // radius draws the same circle.
    const double r = scaleMode_ == kScaleTwips ? double(radius) / kTwipsPerPixel : double(radius);
    drawCircle(toPixel(x), toPixel(y), CLng(std::fabs(r)), color, false, 0, 0);
}

void Surface::Circle(float x, float y, float radius, std::uint32_t color, float start, float end) {
    const double r = scaleMode_ == kScaleTwips ? double(radius) / kTwipsPerPixel : double(radius);
    drawCircle(toPixel(x), toPixel(y), CLng(std::fabs(r)), color, true,
               normalizeAngle(std::fabs(double(start))), normalizeAngle(std::fabs(double(end))));
}

void Surface::drawCircle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::uint32_t color,
                         bool arc, double start, double end) {
    // Radii beyond the image only waste time: nothing past it can be drawn.
    const std::int64_t limit = std::int64_t(width_) + height_ + 2;
    // Any r above width + height + 2 draws nothing at all.
    if (r < 0 || r > limit) return;
    // Midpoint circle: the outline points of one octant, mirrored eight ways.
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    // The widest |x| reached on each row, indexed by dy + r. A row left at -1 gives an empty fill
    // loop.
    std::vector<std::int32_t> halfWidth(std::size_t(2 * r + 1), -1);
    // For example, r = 2 gives outline points (2, 0), (2, 1) and (1, 2) with their mirrors, so
    // rows 0 and ±1 get half-width 2 and rows ±2 get half-width 1. Points repeat where octants
    // meet; drawing them twice changes nothing.
    std::int32_t px = r, py = 0, err = 1 - r;
    while (px >= py) {
        const std::int32_t oct[8][2] = {{px, py},  {py, px},  {-py, px},  {-px, py},
                                        {-px, -py}, {-py, -px}, {py, -px}, {px, -py}};
        for (const auto& o : oct) {
            points.emplace_back(o[0], o[1]);
            auto& hw = halfWidth[std::size_t(o[1] + r)];
            hw = std::max(hw, std::abs(o[0]));
        }
        ++py;
        if (err < 0) {
            err += 2 * py + 1;
        } else {
            --px;
            err += 2 * (py - px) + 1;
        }
    }
    // Only full circles with FillStyle 0 are filled. The fill goes first so the outline is drawn
    // over its edge, and each fill pixel is bounds-checked by putPixel.
    if (!arc && fillStyle_ == 0) {
        const std::uint32_t fill = quadFromColor(resolveColor(fillColor_));
        for (std::int32_t dy = -r; dy <= r; ++dy) {
            const std::int32_t hw = halfWidth[std::size_t(dy + r)];
            for (std::int32_t dx = -hw; dx <= hw; ++dx)
                putPixel(static_cast<std::int32_t>(std::int64_t(cx) + dx),
                         static_cast<std::int32_t>(std::int64_t(cy) + dy), fill);
        }
    }
    const std::uint32_t quad = quadFromColor(resolveColor(color));
    for (const auto& [dx, dy] : points) {
        if (arc) {
            // Screen rows grow downwards; angles count counter-clockwise on screen.
            const double a = normalizeAngle(std::atan2(-double(dy), double(dx)));
            // When start > end the range wraps through 0; e.g. start 5.5 and end 0.5 keep angles ≥
            // 5.5 or ≤ 0.5.
            const bool inside = start <= end ? (a >= start && a <= end) : (a >= start || a <= end);
            if (!inside) continue;
        }
        const std::int64_t x = std::int64_t(cx) + dx, y = std::int64_t(cy) + dy;
        // The bounds are checked in 64 bits before narrowing, since cx + dx can pass the int32
        // range.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        putPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), quad);
    }
}

void Surface::setPicture(PicturePtr picture) {
    picture_ = std::move(picture);
    // A null picture is stored without redrawing, so the image keeps its current content.
    if (!picture_) return;
    // With AutoSize on, the inner image takes exactly the picture's pixel size.
    if (autoSize_) resizeImage(picture_->widthPixels(), picture_->heightPixels());
    const GdiHandle work = createCompatibleDC(0);
    const GdiHandle workStock = selectObject(work, picture_->Handle());
    if (workStock) {
        // The picture is drawn over the current content without clearing it first, so any area it
        // does not cover keeps what it had.
        bitBlt(dc_, 0, 0, picture_->widthPixels(), picture_->heightPixels(), work, 0, 0, kSrcCopy);
        selectObject(work, workStock);
    }
    deleteDC(work);
}

// The copy of the current image becomes the picture, and setPicture then draws it back at the
// top-left.
void Surface::setPictureFromImage() { setPicture(copyToPicture(image_)); }

bool Surface::PaintPicture(GdiHandle bitmap, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                           std::int32_t sh) {
    const GdiHandle work = createCompatibleDC(0);
    const GdiHandle workStock = selectObject(work, bitmap);
    bool ok = false;
    if (workStock) {
        // Returns false when the bitmap cannot be selected or stretchBlt returns 0. The work
        // context is deleted on every path.
        ok = stretchBlt(dc_, x, y, w, h, work, sx, sy, sw, sh, kSrcCopy) != 0;
        selectObject(work, workStock);
    }
    deleteDC(work);
    return ok;
}

}  // namespace vorlet
