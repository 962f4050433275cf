/*
 * Tests obtener_imagen_fondo, which copies a rectangle of another device context onto a control's
 * face with a given alpha. gradient makes each source pixel hold its own x in the low byte and y
 * in the next, so a read pixel tells which source point landed there; plain gives a uniform
 * colour. The cases cover the one-pixel inset on the button, the whole face on the label, alpha
 * clamping, rectangles outside the source, bad handles, blending from another control, and the
 * panel's close box.
 */
#include "controls/elboton.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/eltexto.h"

#include "ControlTestSupport.h"
#include "platform/core/Gdi.h"
#include "platform/core/Surface.h"

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;

namespace {

constexpr std::uint32_t kSource = 0xFF0000;

// A source whose pixel (x, y) is red x, green y: offsets show in the colour.
std::unique_ptr<Surface> gradient(int w, int h) {
    auto s = std::make_unique<Surface>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->PSet(static_cast<float>(x), static_cast<float>(y),
                    static_cast<std::uint32_t>((x & 0xFF) | ((y & 0xFF) << 8)));
    return s;
}

std::unique_ptr<Surface> plain(int w, int h, std::uint32_t color) {
    auto s = std::make_unique<Surface>(w, h);
    s->setBackColor(color);
    return s;
}

struct BlendFixture : ::testing::Test {
    QWidget window;
    // 1200 x 360 twips is 80 x 24 pixels at 15 twips per pixel.
    elboton* button() { return qt::placeControl<elboton>(&window, "b", -1, {}, 0, 0, 1200, 360); }
};

}  // namespace

TEST_F(BlendFixture, InsetBlendLeavesTheOuterRingToTheClearedFace) {
    auto src = gradient(200, 100);
    auto* b = button();  // 80 x 24
    b->setPixel(0, 0, 0x123456);  // something drawn before: the blend clears it
    b->obtener_imagen_fondo(src->hDC(), 10, 20, 255);
    EXPECT_EQ(b->pixel(0, 0), 0x44584Cu);
    EXPECT_EQ(b->pixel(79, 23), 0x44584Cu);
    EXPECT_EQ(b->pixel(40, 0), 0x44584Cu);
    // Face (1, 1) shows the source origin (10, 20), so the blend starts one pixel in.
    EXPECT_EQ(b->pixel(1, 1), static_cast<std::uint32_t>(10 | (20 << 8)));
    // Face (78, 22) shows source (10 + 77, 20 + 21): the inset area is 78 x 22.
    EXPECT_EQ(b->pixel(78, 22), static_cast<std::uint32_t>((10 + 77) | ((20 + 21) << 8)));
}

TEST_F(BlendFixture, WholeFaceBlendForTheLabel) {
    auto src = gradient(200, 100);
    auto* l = qt::placeControl<ellabel>(&window, "l", -1, {}, 0, 0, 1500, 300);
    l->obtener_imagen_fondo(src->hDC(), 3, 4, 255);
    EXPECT_EQ(l->pixel(0, 0), static_cast<std::uint32_t>(3 | (4 << 8)));
    EXPECT_EQ(l->pixel(99, 19), static_cast<std::uint32_t>((3 + 99) | ((4 + 19) << 8)));
}

TEST_F(BlendFixture, AlphaIsClampedAndMixes) {
    auto src = plain(200, 100, kSource);
    struct Case {
        std::int16_t alpha;
        std::uint32_t want;
    };
    // Face 0x44584C = red 76, green 88, blue 68 under blue 255.
    const auto mix = [](int s, int d, int a) { return static_cast<std::uint32_t>((s * a + d * (255 - a) + 127) / 255); };
    // For alpha 128, red is (0 * 128 + 76 * 127 + 127) / 255 = 9779 / 255 = 38 in integer
    // division.
    const std::uint32_t half = mix(0, 76, 128) | (mix(0, 88, 128) << 8) | (mix(255, 68, 128) << 16);
    // 300 must act as 255 and -5 as 0.
    for (Case c : {Case{255, kSource}, Case{300, kSource}, Case{0, 0x44584C}, Case{-5, 0x44584C},
                   Case{128, half}}) {
        auto* b = button();
        b->obtener_imagen_fondo(src->hDC(), 0, 0, c.alpha);
        EXPECT_EQ(b->pixel(10, 10), c.want) << c.alpha;
    }
}

TEST_F(BlendFixture, SourceRectangleLeavingTheSourceDrawsNothing) {
    auto src = plain(100, 30, kSource);
    auto* b = button();
    // 50 + 78 = 128 passes the source's width of 100, so nothing of it is drawn.
    b->obtener_imagen_fondo(src->hDC(), 50, 0, 255);  // 78 wide from x 50 runs past 100
    EXPECT_EQ(b->pixel(10, 10), 0x44584Cu);
    b->obtener_imagen_fondo(src->hDC(), -1, 0, 255);
    EXPECT_EQ(b->pixel(10, 10), 0x44584Cu);
    // The same button still blends after the two refused calls.
    b->obtener_imagen_fondo(src->hDC(), 0, 0, 255);
    EXPECT_EQ(b->pixel(10, 10), kSource);
}

TEST_F(BlendFixture, StaleOrZeroHandleDoesNothing) {
    auto* b = button();
    GdiHandle stale;
    {
        auto src = plain(200, 100, kSource);
        // The source is destroyed at the end of this block, so the handle it gave no longer names
        // a surface.
        stale = src->hDC();
    }
    // Zero, a handle of a destroyed surface, and a negative value never issued.
    for (GdiHandle h : {GdiHandle{0}, stale, GdiHandle{-7}}) {
        b->obtener_imagen_fondo(h, 0, 0, 255);
        EXPECT_EQ(b->pixel(10, 10), 0x44584Cu);
    }
}

TEST_F(BlendFixture, EveryControlBlendsFromAnotherControlsFace) {
    auto* frame = qt::placeControl<elframe>(&window, "f", -1, {}, 0, 0, 3000, 1500);
    frame->Box(0, 0, 199, 99, 0x0000FF);
    auto* t = qt::placeControl<eltexto>(&window, "t", -1, {}, 0, 0, 1500, 300);
    t->obtener_imagen_fondo(frame->get_the_hdc(), 0, 0, 255);
    EXPECT_EQ(t->pixel(5, 5), 0x0000FFu);
    // The corner is expected in its own colour, not the blue of the frame's box.
    EXPECT_EQ(t->pixel(0, 0), 0x37463Eu);
}

TEST_F(BlendFixture, PanelBlendsTheCloseBoxAtItsPlace) {
    auto src = gradient(420, 320);
    // 400 x 300 pixels.
    auto* p = qt::placeControl<elpanel>(&window, "p", -1, {}, 0, 0, 400 * 15, 300 * 15);
    p->obtener_imagen_fondo(src->hDC(), 2, 3, 255);
    EXPECT_EQ(p->pixel(1, 1), static_cast<std::uint32_t>(2 | (3 << 8)));
    // Box at (374, 8): its (1, 1) shows the source at (2 + 374, 3 + 8).
    EXPECT_EQ(p->Picture2->pixel(1, 1), static_cast<std::uint32_t>(((2 + 374) & 0xFF) | ((3 + 8) << 8)));
    // The close box's outer pixel keeps the face colour, as on the button.
    EXPECT_EQ(p->Picture2->pixel(0, 0), 0x44584Cu);

    // set_icon copies 16 x 16 straight; set_the_hdc copies the whole face.
    auto icon = plain(16, 16, 0x00FF00);
    p->set_icon(icon->hDC());
    EXPECT_EQ(p->Picture1->pixel(15, 15), 0x00FF00u);
    p->set_the_hdc(src->hDC());
    // set_the_hdc copies without the inset, so face (0, 0) shows source (0, 0), which is 0.
    EXPECT_EQ(p->pixel(0, 0), 0u);
    // The gradient wraps every 256 pixels: 399 & 0xFF = 143 and 299 & 0xFF = 43.
    EXPECT_EQ(p->pixel(399, 299), static_cast<std::uint32_t>((399 & 0xFF) | ((299 & 0xFF) << 8)));
}
