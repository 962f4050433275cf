#include "imaging/ProcessPicture1.h"

#include "platform/core/Surface.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vorlet {

struct ProcessPicture1TestAccess {
    static const std::uint8_t* buffer(const ProcessPicture1& p) { return p.m_Src.Bits.data(); }
    static std::size_t bufferSize(const ProcessPicture1& p) { return p.m_Src.Bits.size(); }
    static bool writeBack(ProcessPicture1& p, Surface& s) { return p.WriteBits(s); }
    static std::uint8_t* destination(ProcessPicture1& p) { return p.m_Dst.Bits.data(); }
    static void split(std::uint32_t c, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
        ProcessPicture1::SplitColor(c, r, g, b);
    }
};

}  // namespace vorlet

using namespace vorlet;
using Access = vorlet::ProcessPicture1TestAccess;

namespace {

// A picture of `count` distinct colours, one per pixel in scan order (rows
// top first), then repeating the last one.
void fillDistinct(Surface& s, int count) {
    int n = 0;
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x) {
            const int c = std::min(n++, count - 1);
            s.PSet(float(x), float(y), static_cast<std::uint32_t>(0x010000 * (c % 7) + 0x000100 * (c / 7) + 5));
        }
}

std::uint32_t colourNumber(int c) { return static_cast<std::uint32_t>(0x010000 * (c % 7) + 0x000100 * (c / 7) + 5); }

}  // namespace

TEST(ProcessPicture1, MoreThan256ColoursAt257) {
    const struct { int colours; bool more; } cases[] = {{1, false}, {255, false}, {256, false}, {257, true}, {300, true}};
    for (const auto& c : cases) {
        Surface s(20, 16);
        fillDistinct(s, c.colours);
        ProcessPicture1 p;
        EXPECT_EQ(p.is_more_than_256(s), c.more) << c.colours;
        // The list holds the first distinct colours in scan order.
        std::vector<std::uint32_t> pal;
        p.get_palette(pal);
        ASSERT_EQ(pal.size(), 256u);
        for (int i = 0; i < std::min(c.colours, 256); ++i) ASSERT_EQ(pal[i], colourNumber(i)) << c.colours << " " << i;
    }
}

TEST(ProcessPicture1, OneColourLeavesTheRestOfTheListAlone) {
    Surface s(3, 2);
    s.setBackColor(0x0A141E);
    ProcessPicture1 p;
    p.init_pal(0x777777);
    EXPECT_FALSE(p.is_more_than_256(s));
    std::vector<std::uint32_t> pal;
    p.get_palette(pal);
    EXPECT_EQ(pal[0], 0x0A141Eu);
    for (int i = 1; i < 256; ++i) EXPECT_EQ(pal[i], 0x777777u) << i;
    // The picture is not changed.
    EXPECT_EQ(s.Point(2, 1), 0x0A141E);
}

TEST(ProcessPicture1, ScanStopsAt260AndYieldsPerRowAndPixel) {
    // 260 distinct colours fill the first 13 rows of 20; the scan stops there.
    Surface s(20, 30);
    fillDistinct(s, 600);
    ProcessPicture1 p;
    test::ScopedYieldCounter yields;
    EXPECT_TRUE(p.is_more_than_256(s));
    EXPECT_EQ(yields.count(), 13 + 260);

    // A full scan: one yield before each row and each pixel.
    Surface small(4, 3);
    test::ScopedYieldCounter all;
    EXPECT_FALSE(p.is_more_than_256(small));
    EXPECT_EQ(all.count(), 3 + 12);
}

TEST(ProcessPicture1, ListSearchBounds) {
    ProcessPicture1 p;
    std::vector<std::uint32_t> pal(256);
    for (int i = 0; i < 256; ++i) pal[i] = static_cast<std::uint32_t>(1000 + i);
    p.set_palette(pal);
    EXPECT_TRUE(p.existe_en_pal(1000, 0));
    EXPECT_FALSE(p.existe_en_pal(1001, 0));
    EXPECT_FALSE(p.existe_en_pal(1000, -1));
    EXPECT_FALSE(p.existe_en_pal(1000, -300));
    EXPECT_TRUE(p.existe_en_pal(1255, 255));
    EXPECT_TRUE(p.existe_en_pal(1255, 300));
    EXPECT_FALSE(p.existe_en_pal(1256, 300));

    // Short arrays: get grows to 256, set takes what there is.
    p.set_palette({7, 8});
    std::vector<std::uint32_t> back(3, 0);
    p.get_palette(back);
    ASSERT_EQ(back.size(), 256u);
    EXPECT_EQ(back[0], 7u);
    EXPECT_EQ(back[1], 8u);
    EXPECT_EQ(back[2], 1002u);
}

TEST(ProcessPicture1, SplitColorTakesTheThreeColourBytes) {
    const struct { std::uint32_t in; std::uint8_t r, g, b; } cases[] = {
        {0x00123456, 0x56, 0x34, 0x12},
        {0x00FFFFFF, 0xFF, 0xFF, 0xFF},
        {0x80000008, 0x08, 0x00, 0x00},  // a system colour: its flag stays out of blue
        {0xFF010203, 0x03, 0x02, 0x01},
    };
    for (const auto& c : cases) {
        std::uint8_t r = 0, g = 0, b = 0;
        Access::split(c.in, r, g, b);
        EXPECT_EQ(r, c.r) << std::hex << c.in;
        EXPECT_EQ(g, c.g) << std::hex << c.in;
        EXPECT_EQ(b, c.b) << std::hex << c.in;
    }
}

TEST(ProcessPicture1, BuffersFollowTheImageTheyHold) {
    ProcessPicture1 p;
    Surface a(6, 4);
    ASSERT_FALSE(p.is_more_than_256(a));
    const std::uint8_t* first = Access::buffer(p);
    EXPECT_EQ(Access::bufferSize(p), 6u * 4u * 4u);
    // The same picture again: the buffers stay as they are.
    ASSERT_FALSE(p.is_more_than_256(a));
    EXPECT_EQ(Access::buffer(p), first);

    // Another size is described and sized afresh, larger or smaller.
    Surface big(40, 30);
    fillDistinct(big, 300);
    EXPECT_TRUE(p.is_more_than_256(big));
    EXPECT_EQ(Access::bufferSize(p), 40u * 30u * 4u);
    Surface tiny(2, 1);
    EXPECT_FALSE(p.is_more_than_256(tiny));
    EXPECT_EQ(Access::bufferSize(p), 2u * 4u);

    // After the buffers are freed a picture of the kept size is read afresh
    // rather than copied into the one-element buffers.
    p.Destroy_TheBits();
    EXPECT_EQ(Access::bufferSize(p), 1u);
    EXPECT_FALSE(p.is_more_than_256(tiny));
    EXPECT_EQ(Access::bufferSize(p), 2u * 4u);

    // A picture of the same size but another image is never read with the
    // old description.
    Surface other(2, 1);
    other.PSet(1, 0, 0x00FF00);
    EXPECT_FALSE(p.is_more_than_256(other));
    std::vector<std::uint32_t> pal;
    p.get_palette(pal);
    EXPECT_EQ(pal[1], 0x00FF00u);
}

TEST(ProcessPicture1, PicturesWithoutPixelsAreRefused) {
    ProcessPicture1 p;
    Surface empty(0, 0);
    EXPECT_FALSE(p.is_more_than_256(empty));
    Surface wide(5, 0);
    EXPECT_FALSE(p.is_more_than_256(wide));
    // A picture that grows back to a size is read normally.
    Surface s(2, 2);
    fillDistinct(s, 4);
    EXPECT_FALSE(p.is_more_than_256(s));
    std::vector<std::uint32_t> pal;
    p.get_palette(pal);
    EXPECT_EQ(pal[3], colourNumber(3));
}

TEST(ProcessPicture1, WritesBackOnlyToThePreparedImage) {
    ProcessPicture1 p;
    Surface s(3, 2);
    s.setBackColor(0xFFFFFF);
    ASSERT_FALSE(p.is_more_than_256(s));
    // The destination buffer starts zeroed; one pixel set, then written back
    // in the image's own layout, top row first.
    std::uint8_t* dst = Access::destination(p);
    dst[4 * 4 + 2] = 200;  // second row, second pixel: red 200
    const int refreshes = s.refreshCount();
    ASSERT_TRUE(Access::writeBack(p, s));
    EXPECT_EQ(s.refreshCount(), refreshes + 1);
    EXPECT_EQ(s.Point(1, 1), 200);
    EXPECT_EQ(s.Point(0, 0), 0);

    // Another picture, even of the same size, is not written with these buffers.
    Surface other(3, 2);
    other.setBackColor(0x00FF00);
    EXPECT_FALSE(Access::writeBack(p, other));
    EXPECT_EQ(other.Point(1, 1), 0x00FF00);
}
