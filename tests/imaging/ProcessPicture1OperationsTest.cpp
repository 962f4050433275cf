/*
 * Tests the picture operations of ProcessPicture1 on Surface objects: grey conversion, keeping
 * pure colours, grey checks, per-pixel rules, mirrors, copies, and building and drawing the
 * 256-entry palette. Helpers pack an Rgb into a 32-bit colour with red in the low byte and blue in
 * bits 16 to 23, write it with Surface::PSet and read it back through Surface::Point. Most tests
 * build a fresh ProcessPicture1 per picture, while some reuse one object across pictures to check
 * that it rereads each picture it is given. Yields are counted with test::ScopedYieldCounter and
 * redraws with Surface::refreshCount.
 */
#include "imaging/ProcessPicture1.h"

#include "platform/core/Surface.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace vorlet;

namespace {

// Channel triple with a defaulted memberwise ==, so whole vectors of pixels can be compared with
// EXPECT_EQ; the helpers expect each channel in 0..255.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets gtest print an Rgb in failure messages, both for mismatched values and when a case's input
// is streamed after an expectation.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Packs red into bits 0 to 7, green into 8 to 15 and blue into 16 to 23, for example {10, 20, 30}
// becomes 0x1E140A, so a literal such as 0x0000FF in these tests is pure red.
std::uint32_t value(Rgb c) {
    return static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
           (static_cast<std::uint32_t>(c.b) << 16);
}

Rgb at(const Surface& s, int x, int y) {
    // Coordinates go through the surface's current scale mode, which is why tests switch back to
    // kScalePixels before reading; the masks keep only the three colour bytes and drop the top
    // byte.
    const auto v = static_cast<std::uint32_t>(s.Point(float(x), float(y)));
    return {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)};
}

// A one-row picture holding the given pixels, left to right.
void row(Surface& s, const std::vector<Rgb>& pixels) {
    // The resize comes first so that every PSet lands inside a picture exactly as wide as the
    // list.
    s.setSizePixels(static_cast<std::int32_t>(pixels.size()), 1);
    for (std::size_t i = 0; i < pixels.size(); ++i) s.PSet(float(i), 0, value(pixels[i]));
}

// A picture in which every pixel differs from every other, in each channel.
void distinctPicture(Surface& s) {
    // For the sizes used here (up to 7 x 4 and 6 x 5) all channels stay within 0..255, for example
    // the red maximum for 7 x 4 is 10 + 18 + 120 = 148; distinct values make any misplaced pixel
    // or swapped channel visible.
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x)
            s.PSet(float(x), float(y), value({10 + 3 * x + 40 * y, 200 - 7 * x - y, 17 * x + 11 * y}));
}

// Collects pixels in scan order, rows top first, so the pixel at (x, y) sits at index y * width +
// x, as the mirror test relies on.
std::vector<Rgb> pixelsOf(const Surface& s) {
    std::vector<Rgb> out;
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x) out.push_back(at(s, x, y));
    return out;
}

// A picture of one pixel run through one operation.
Rgb afterOne(Rgb in, const std::function<bool(ProcessPicture1&, Surface&)>& op) {
    // A 1 x 1 picture, so the operation's result is the single pixel; a false return only records
    // a failure, and the pixel is still returned for comparison.
    Surface s(1, 1);
    s.PSet(0, 0, value(in));
    ProcessPicture1 p;
    EXPECT_TRUE(op(p, s));
    return at(s, 0, 0);
}

}  // namespace

// The expected levels fit weights 0.222, 0.707 and 0.071 rounded to nearest, for example 255 *
// 0.222 = 56.61 gives 57, and the weights sum to 1 so white stays 255.
TEST(ProcessPicture1Operations, GreyLevels) {
    const struct { Rgb in; int grey; } cases[] = {
        {{255, 255, 255}, 255},
        {{0, 0, 0}, 0},
        {{255, 0, 0}, 57},
        {{0, 255, 0}, 180},
        {{0, 0, 255}, 18},
        {{100, 120, 230}, 123},  // 22.2 + 84.84 + 16.33 = 123.37
    };
    for (const auto& c : cases) {
        const Rgb out = afterOne(c.in, [](ProcessPicture1& p, Surface& s) { return p.Make_Picture_GreyScale(s); });
        EXPECT_EQ(out, (Rgb{c.grey, c.grey, c.grey})) << c.in;
    }

    // With no colour kept, the other summing order gives the same levels.
    Surface a(64, 64), b(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Red and green run over 0..255 with a small offset from the other axis, and blue is
            // masked to a byte, giving many unequal channel mixes to compare.
            const Rgb c{x * 4 + (y & 3), y * 4 + (x & 3), (x * 7 + y * 13) & 255};
            a.PSet(float(x), float(y), value(c));
            b.PSet(float(x), float(y), value(c));
        }
    ProcessPicture1 p;
    ASSERT_TRUE(p.Make_Picture_GreyScale(a));
    // With every keep flag false, the pure-colour variant must match the plain conversion pixel
    // for pixel.
    ASSERT_TRUE(p.Make_Picture_GreyScale_PureRGB(b, false, false, false));
    EXPECT_EQ(pixelsOf(a), pixelsOf(b));
}

// A pixel keeps its colour only when one channel is exactly 255, the other two are exactly 0, and
// that colour's flag is set; anything else becomes its grey level.
TEST(ProcessPicture1Operations, GreyKeepsOnlyTheFlaggedPureColours) {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const struct { bool keepRed, keepGreen, keepBlue; Rgb in, out; } cases[] = {
        {true, false, false, red, red},
        {false, true, true, red, {57, 57, 57}},
        {false, true, false, green, green},
        {true, false, true, green, {180, 180, 180}},
        {false, false, true, blue, blue},
        {true, true, false, blue, {18, 18, 18}},
        // Nearly pure is not pure.
        {true, true, true, {0, 0, 254}, {18, 18, 18}},
        {true, true, true, {255, 1, 0}, {57, 57, 57}},
        {true, true, true, {255, 255, 255}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        const Rgb out = afterOne(c.in, [&](ProcessPicture1& p, Surface& s) {
            return p.Make_Picture_GreyScale_PureRGB(s, c.keepRed, c.keepGreen, c.keepBlue);
        });
        EXPECT_EQ(out, c.out) << c.in << " flags " << c.keepRed << c.keepGreen << c.keepBlue;
    }
}

// is_greyscale needs equal channels in every pixel; the combined check also accepts pure red and
// pure green but, by these cases, not pure blue; neither check may change the pixels.
TEST(ProcessPicture1Operations, GreyTests) {
    const Rgb grey1{0, 0, 0}, grey2{77, 77, 77}, red{255, 0, 0}, green{0, 255, 0};
    const struct { const char* name; std::vector<Rgb> pixels; bool grey, greyOrPure; } cases[] = {
        {"greys", {grey1, grey2, {255, 255, 255}}, true, true},
        {"greys, pure red and green", {grey2, red, green, grey1}, false, true},
        {"one pure blue", {grey2, {0, 0, 255}, grey1}, false, false},
        {"nearly pure red", {{255, 0, 1}}, false, false},
        {"two channels equal", {grey2, {77, 77, 78}}, false, false},
    };
    for (const auto& c : cases) {
        Surface s;
        row(s, c.pixels);
        ProcessPicture1 p;
        EXPECT_EQ(p.is_greyscale(s), c.grey) << c.name;
        EXPECT_EQ(p.is_greyscale_and_PRGB(s), c.greyOrPure) << c.name;
        EXPECT_EQ(pixelsOf(s), c.pixels) << c.name;
    }
}

// A full scan of the 4 x 3 picture yields once per row and once per pixel, giving 3 + 12.
TEST(ProcessPicture1Operations, GreyTestsYieldUntilTheFirstFailingPixel) {
    Surface s(4, 3);
    s.setBackColor(0x505050);
    ProcessPicture1 p;
    {
        test::ScopedYieldCounter yields;
        EXPECT_TRUE(p.is_greyscale(s));
        EXPECT_EQ(yields.count(), 3 + 12);
    }
    // Fails at the second pixel of the second row: two rows begun, six pixels.
    s.PSet(1, 1, 0x0000FF);
    {
        test::ScopedYieldCounter yields;
        // 0x0000FF is pure red in this packing, which the combined check accepts, so the whole
        // picture is still scanned.
        EXPECT_TRUE(p.is_greyscale_and_PRGB(s));
        EXPECT_EQ(yields.count(), 3 + 12);
    }
    // 0xFF0000 is pure blue, which both checks reject at pixel (1, 1): rows 0 and 1 are begun and
    // 4 + 2 pixels are visited, giving 2 + 6 yields.
    s.PSet(1, 1, 0xFF0000);
    // Member-function pointers run the same yield expectation over both scans.
    for (auto scan : {&ProcessPicture1::is_greyscale, &ProcessPicture1::is_greyscale_and_PRGB}) {
        test::ScopedYieldCounter yields;
        EXPECT_FALSE((p.*scan)(s));
        EXPECT_EQ(yields.count(), 2 + 6);
    }
    // The changing operations never yield.
    test::ScopedYieldCounter none;
    EXPECT_TRUE(p.Make_Picture_Negative(s));
    EXPECT_TRUE(p.Make_Pal_From_Pic(s));
    EXPECT_EQ(none.count(), 0);
}

// Each swap is named by its output order, so BRG turns (r, g, b) into (b, r, g), giving {30, 10,
// 20}; the negative is 255 minus each channel.
TEST(ProcessPicture1Operations, PerPixelRules) {
    using Op = std::function<bool(ProcessPicture1&, Surface&)>;
    const Rgb c{10, 20, 30};
    const struct { const char* name; Op op; Rgb in, out; } cases[] = {
        {"negative", [](auto& p, auto& s) { return p.Make_Picture_Negative(s); }, c, {245, 235, 225}},
        {"BGR", [](auto& p, auto& s) { return p.Change_RGB_to_BGR(s); }, c, {30, 20, 10}},
        {"BRG", [](auto& p, auto& s) { return p.Change_RGB_to_BRG(s); }, c, {30, 10, 20}},
        {"GBR", [](auto& p, auto& s) { return p.Change_RGB_to_GBR(s); }, c, {20, 30, 10}},
        {"GRB", [](auto& p, auto& s) { return p.Change_RGB_to_GRB(s); }, c, {20, 10, 30}},
        {"RBG", [](auto& p, auto& s) { return p.Change_RGB_to_RBG(s); }, c, {10, 30, 20}},
        {"blabla grey", [](auto& p, auto& s) { return p.Make_BlaBla(s); }, {100, 100, 100}, {150, 150, 0}},
        {"blabla colour", [](auto& p, auto& s) { return p.Make_BlaBla(s); }, {100, 120, 230}, {150, 170, 255}},
        {"blabla light grey", [](auto& p, auto& s) { return p.Make_BlaBla(s); }, {210, 210, 210}, {255, 255, 0}},
        {"blabla two equal", [](auto& p, auto& s) { return p.Make_BlaBla(s); }, {205, 205, 0}, {255, 255, 50}},
        {"shift past both ends", [](auto& p, auto& s) { return p.Make_ColorShift(s, -300, 0, 300); },
         {200, 123, 40}, {0, 123, 255}},
        {"shift inside", [](auto& p, auto& s) { return p.Make_ColorShift(s, 5, -20, 1); }, {250, 20, 254}, {255, 0, 255}},
        // A sum past the 16-bit range saturates rather than wrapping to black.
        {"largest shift", [](auto& p, auto& s) { return p.Make_ColorShift(s, 32767, 32767, -32768); },
         {1, 255, 255}, {255, 255, 0}},
    };
    for (const auto& t : cases) EXPECT_EQ(afterOne(t.in, t.op), t.out) << t.name;
}

// Pixels exactly equal to the key become the replacement unshifted; others are shifted and
// clamped, so {101, 50, 200} becomes {111, 40, 255} and black becomes {10, 0, 60}.
TEST(ProcessPicture1Operations, ShiftWithAKeyColour) {
    const Rgb key{100, 50, 200};
    const std::uint32_t replacement = 0x0000FF;  // pure red
    Surface s;
    row(s, {key, {101, 50, 200}, {100, 49, 200}, {100, 50, 201}, key, {0, 0, 0}});
    ProcessPicture1 p;
    ASSERT_TRUE(p.Make_ColorShift_bypass(s, 10, -10, 60, value(key), replacement));
    const std::vector<Rgb> expected{
        {255, 0, 0}, {111, 40, 255}, {110, 39, 255}, {110, 40, 255}, {255, 0, 0}, {10, 0, 60}};
    EXPECT_EQ(pixelsOf(s), expected);

    // A key whose high byte is set matches no pixel; a replacement's high
    // byte is ignored.
    Surface t;
    row(t, {key});
    // With the high byte set the key matches nothing, so the pixel is shifted by one in each
    // channel.
    ASSERT_TRUE(p.Make_ColorShift_bypass(t, 1, 1, 1, 0x01000000 | value(key), 0x0));
    EXPECT_EQ(at(t, 0, 0), (Rgb{101, 51, 201}));
    // A zero shift with the key equal to the current pixel replaces it, and the replacement's
    // colour bytes land with 0x56 as red.
    ASSERT_TRUE(p.Make_ColorShift_bypass(t, 0, 0, 0, value({101, 51, 201}), 0x80123456));
    EXPECT_EQ(at(t, 0, 0), (Rgb{0x56, 0x34, 0x12}));
    // Shifts at the 16-bit limits clamp.
    ASSERT_TRUE(p.Make_ColorShift_bypass(t, 32767, -32768, 0, 0xFFFFFFFF, 0));
    EXPECT_EQ(at(t, 0, 0), (Rgb{255, 0, 0x12}));
}

TEST(ProcessPicture1Operations, MirrorsExchangeRowsAndColumns) {
    Surface s(5, 3);
    distinctPicture(s);
    const std::vector<Rgb> original = pixelsOf(s);
    ProcessPicture1 p;
    // A vertical flip sends row y to row 2 - y of the 3-row picture; the second flip restores it
    // before the horizontal check, which maps column x to 4 - x.
    ASSERT_TRUE(p.Flip_Picture_Vertical(s));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(at(s, x, y), original[std::size_t((2 - y) * 5 + x)]) << x << "," << y;
    ASSERT_TRUE(p.Flip_Picture_Vertical(s));
    ASSERT_TRUE(p.Flip_Picture_Horizontal(s));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(at(s, x, y), original[std::size_t(y * 5 + (4 - x))]) << x << "," << y;
}

TEST(ProcessPicture1Operations, OperationsThatUndoThemselves) {
    using Op = std::function<bool(ProcessPicture1&, Surface&)>;
    // Two-channel swaps, flips and the negative undo themselves in two calls; BRG and GBR rotate
    // all three channels and need three.
    const struct { const char* name; Op op; int times; } cases[] = {
        {"vertical", [](auto& p, auto& s) { return p.Flip_Picture_Vertical(s); }, 2},
        {"horizontal", [](auto& p, auto& s) { return p.Flip_Picture_Horizontal(s); }, 2},
        {"negative", [](auto& p, auto& s) { return p.Make_Picture_Negative(s); }, 2},
        {"BGR", [](auto& p, auto& s) { return p.Change_RGB_to_BGR(s); }, 2},
        {"BRG", [](auto& p, auto& s) { return p.Change_RGB_to_BRG(s); }, 3},
        {"GBR", [](auto& p, auto& s) { return p.Change_RGB_to_GBR(s); }, 3},
        {"GRB", [](auto& p, auto& s) { return p.Change_RGB_to_GRB(s); }, 2},
        {"RBG", [](auto& p, auto& s) { return p.Change_RGB_to_RBG(s); }, 2},
    };
    // Single-row, single-column and single-pixel sizes exercise the edges of the flips.
    const struct { int w, h; } sizes[] = {{7, 4}, {1, 5}, {6, 1}, {1, 1}};
    for (const auto& c : cases)
        for (const auto& size : sizes) {
            Surface s(size.w, size.h);
            distinctPicture(s);
            const std::vector<Rgb> original = pixelsOf(s);
            ProcessPicture1 p;
            const int refreshes = s.refreshCount();
            for (int i = 0; i < c.times; ++i) ASSERT_TRUE(c.op(p, s)) << c.name;
            // Each successful call must redraw the surface exactly once.
            EXPECT_EQ(s.refreshCount(), refreshes + c.times) << c.name;
            EXPECT_EQ(pixelsOf(s), original) << c.name << " " << size.w << "x" << size.h;
        }
}

TEST(ProcessPicture1Operations, OperationsFollowThePicturesSize) {
    // One object over pictures that change size, scale and image: every call
    // works on the whole of the picture it is given.
    ProcessPicture1 p;
    Surface s(4, 3);
    // In this packing 0x102030 has red 0x30, green 0x20 and blue 0x10, so the negative is 0xCF,
    // 0xDF, 0xEF.
    s.setBackColor(0x102030);
    ASSERT_TRUE(p.Make_Picture_Negative(s));
    EXPECT_EQ(at(s, 3, 2), (Rgb{0xFF - 0x30, 0xFF - 0x20, 0xFF - 0x10}));

    s.setSizePixels(9, 7);
    s.setBackColor(0x000000);
    ASSERT_TRUE(p.Make_Picture_Negative(s));
    // After growing to 9 x 7, all 63 black pixels must turn white, so no part of the old 4 x 3
    // size may be reused.
    EXPECT_EQ(pixelsOf(s), std::vector<Rgb>(63, Rgb{255, 255, 255}));

    s.setSizePixels(2, 2);
    s.setScaleMode(kScaleTwips);
    // Under twips the PSet at (0, 0) still marks the top-left pixel; both flips together move it
    // to pixel (1, 1).
    s.PSet(0, 0, 0x0000FF);
    ASSERT_TRUE(p.Flip_Picture_Horizontal(s));
    ASSERT_TRUE(p.Flip_Picture_Vertical(s));
    s.setScaleMode(kScalePixels);
    EXPECT_EQ(at(s, 1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(s, 0, 0), (Rgb{255, 255, 255}));

    // After the object's buffers are freed, the next call must still read the current picture, so
    // the red pixel negates to {0, 255, 255}.
    p.Destroy_TheBits();
    ASSERT_TRUE(p.Make_Picture_Negative(s));
    EXPECT_EQ(at(s, 1, 1), (Rgb{0, 255, 255}));
}

TEST(ProcessPicture1Operations, PicturesWithoutPixelsAreRefused) {
    using Op = std::function<bool(ProcessPicture1&, Surface&)>;
    const Op ops[] = {
        [](auto& p, auto& s) { return p.Flip_Picture_Vertical(s); },
        [](auto& p, auto& s) { return p.Flip_Picture_Horizontal(s); },
        [](auto& p, auto& s) { return p.Make_Pal_From_Pic(s); },
        [](auto& p, auto& s) { return p.is_greyscale(s); },
        [](auto& p, auto& s) { return p.is_greyscale_and_PRGB(s); },
        [](auto& p, auto& s) { return p.Make_Picture_GreyScale(s); },
        [](auto& p, auto& s) { return p.Make_Picture_GreyScale_PureRGB(s, true, true, true); },
        [](auto& p, auto& s) { return p.Make_Picture_Negative(s); },
        [](auto& p, auto& s) { return p.Change_RGB_to_BGR(s); },
        [](auto& p, auto& s) { return p.Change_RGB_to_BRG(s); },
        [](auto& p, auto& s) { return p.Change_RGB_to_GBR(s); },
        [](auto& p, auto& s) { return p.Change_RGB_to_GRB(s); },
        [](auto& p, auto& s) { return p.Change_RGB_to_RBG(s); },
        [](auto& p, auto& s) { return p.Make_ColorShift(s, 1, 1, 1); },
        [](auto& p, auto& s) { return p.Make_BlaBla(s); },
        [](auto& p, auto& s) { return p.Make_ColorShift_bypass(s, 1, 1, 1, 0, 0); },
        [](auto& p, auto& s) {
            // The copy is given an empty source and an empty destination.
            Surface other(0, 0);
            return p.Copy_Picture(s, other);
        },
    };
    int i = 0;
    for (const auto& op : ops) {
        ProcessPicture1 p;
        // Both a 0 x 0 and a zero-height picture must be refused, and a refusal must not redraw.
        Surface empty(0, 0), thin(6, 0);
        EXPECT_FALSE(op(p, empty)) << i;
        EXPECT_FALSE(op(p, thin)) << i;
        EXPECT_EQ(empty.refreshCount(), 0) << i;
        // The same object still works once given a real picture.
        Surface s(2, 2);
        s.setBackColor(0x808080);
        EXPECT_TRUE(p.is_greyscale(s)) << i;
        ++i;
    }
}

TEST(ProcessPicture1Operations, CopyBetweenPicturesOfOneSize) {
    Surface src(6, 5), dst(6, 5);
    distinctPicture(src);
    dst.setBackColor(0x00FF00);
    ProcessPicture1 p;
    const int refreshes = dst.refreshCount();
    ASSERT_TRUE(p.Copy_Picture(src, dst));
    EXPECT_EQ(pixelsOf(dst), pixelsOf(src));
    // The copy redraws only the destination, once.
    EXPECT_EQ(dst.refreshCount(), refreshes + 1);

    // Onto itself, and again after working on the destination.
    ASSERT_TRUE(p.Copy_Picture(src, src));
    EXPECT_EQ(pixelsOf(src), pixelsOf(dst));
    ASSERT_TRUE(p.Make_Picture_Negative(dst));
    // Copying again after the destination has been negated must restore it, so the second copy
    // reads both pictures afresh.
    ASSERT_TRUE(p.Copy_Picture(src, dst));
    EXPECT_EQ(pixelsOf(dst), pixelsOf(src));
}

TEST(ProcessPicture1Operations, CopyRefusesPicturesOfAnotherSize) {
    // Any difference in pixel size or in scale mode must refuse the copy.
    const struct { const char* name; int sw, sh, sMode, dw, dh, dMode; } cases[] = {
        {"wider", 6, 5, kScalePixels, 7, 5, kScalePixels},
        {"narrower", 6, 5, kScalePixels, 5, 5, kScalePixels},
        {"taller", 6, 5, kScalePixels, 6, 6, kScalePixels},
        {"both", 6, 5, kScalePixels, 5, 6, kScalePixels},
        {"same pixels, other scale", 6, 5, kScalePixels, 6, 5, kScaleTwips},
        // Equal scale sizes, but one counts twips and the other pixels: the
        // images differ, and the rows would be cut or scrambled.
        {"twips onto pixels", 2, 3, kScaleTwips, 30, 45, kScalePixels},
        {"pixels onto twips", 30, 45, kScalePixels, 2, 3, kScaleTwips},
    };
    for (const auto& c : cases) {
        Surface src(c.sw, c.sh), dst(c.dw, c.dh);
        src.setScaleMode(c.sMode);
        dst.setScaleMode(c.dMode);
        src.setBackColor(0x0000FF);
        dst.setBackColor(0x00FF00);
        ProcessPicture1 p;
        EXPECT_FALSE(p.Copy_Picture(src, dst)) << c.name;
        EXPECT_EQ(dst.refreshCount(), 0) << c.name;
        // The destination's scale mode is set back to pixels so that its unchanged green pixels
        // can be read by pixel coordinates.
        dst.setScaleMode(kScalePixels);
        EXPECT_EQ(pixelsOf(dst), std::vector<Rgb>(std::size_t(c.dw * c.dh), Rgb{0, 255, 0})) << c.name;
    }
}

TEST(ProcessPicture1Operations, PaletteFromPicture) {
    // 300 distinct colours: the first 256 met, rows top first, fill the list.
    Surface s(20, 15);
    // The low byte 3 * (i % 50) fixes i % 50, and the top byte then fixes i / 50, so all 300
    // values are distinct and stay within 24 bits.
    auto colourNumber = [](int i) { return static_cast<std::uint32_t>(0x00010203 * (i % 50) + 0x00280000 * (i / 50)); };
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) s.PSet(float(x), float(y), colourNumber(y * 20 + x));
    ProcessPicture1 p;
    // Prefilling with 0xABCDEF shows which entries the scan leaves untouched.
    p.init_pal(0xABCDEF);
    const int refreshes = s.refreshCount();
    ASSERT_TRUE(p.Make_Pal_From_Pic(s));
    // Building the palette only reads the picture, so there is no redraw.
    EXPECT_EQ(s.refreshCount(), refreshes);
    std::vector<std::uint32_t> pal;
    p.get_palette(pal);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(pal[std::size_t(i)], colourNumber(i)) << i;

    // Three colours, repeated: entries 0 to 2, the rest keep their values.
    Surface few;
    // Colours enter the list in the order first met, so black, met fifth, is the third entry, and
    // repeats add nothing.
    row(few, {{1, 2, 3}, {1, 2, 3}, {9, 9, 9}, {1, 2, 3}, {0, 0, 0}, {9, 9, 9}});
    p.init_pal(0xABCDEF);
    ASSERT_TRUE(p.Make_Pal_From_Pic(few));
    p.get_palette(pal);
    EXPECT_EQ(pal[0], value({1, 2, 3}));
    EXPECT_EQ(pal[1], value({9, 9, 9}));
    EXPECT_EQ(pal[2], 0u);
    for (int i = 3; i < 256; ++i) ASSERT_EQ(pal[std::size_t(i)], 0xABCDEFu) << i;
}

TEST(ProcessPicture1Operations, DrawThePaletteAsSwatches) {
    ProcessPicture1 p;
    std::vector<std::uint32_t> pal(256);
    // Each entry differs, and the XOR keeps the values from being plain greys.
    for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = static_cast<std::uint32_t>(0x010101 * i) ^ 0x00005A;
    p.set_palette(pal);

    Surface s(170, 165);
    s.setBackColor(0x123456);
    const int refreshes = s.refreshCount();
    // Draws 16 rows of 16 swatches of 10 x 10 pixels, with entry 16 * r + c at row r, column c.
    p.DrawThePalette(s);
    EXPECT_EQ(s.refreshCount(), refreshes);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            for (int corner : {0, 9}) {
                ASSERT_EQ(static_cast<std::uint32_t>(s.Point(float(10 * c + corner), float(10 * r + corner))),
                          pal[std::size_t(16 * r + c)])
                    << r << "," << c;
                ASSERT_EQ(static_cast<std::uint32_t>(s.Point(float(10 * c + 9 - corner), float(10 * r + corner))),
                          pal[std::size_t(16 * r + c)])
                    << r << "," << c;
            }
    // Nothing outside the 160 x 160 square.
    for (int i = 0; i < 165; ++i) {
        ASSERT_EQ(s.Point(160, float(i)), 0x123456) << i;
        ASSERT_EQ(s.Point(float(std::min(i, 169)), 160), 0x123456) << i;
    }

    // In twips the same swatches are 10 twips: the whole list fits in the
    // first 11 x 11 pixels, the last swatch drawn over each pixel showing.
    Surface t(20, 20);
    t.setBackColor(0x123456);
    t.setScaleMode(kScaleTwips);
    p.DrawThePalette(t);
    t.setScaleMode(kScalePixels);
    // Pixel (10, 10) shows the last entry, and pixel (0, 0) shows entry 17.
    EXPECT_EQ(static_cast<std::uint32_t>(t.Point(10, 10)), pal[255]);
    EXPECT_EQ(static_cast<std::uint32_t>(t.Point(0, 0)), pal[16 + 1]);
    // Pixels just past the 11 x 11 corner keep the background colour.
    EXPECT_EQ(t.Point(11, 0), 0x123456);
    EXPECT_EQ(t.Point(0, 11), 0x123456);
}
