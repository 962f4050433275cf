/*
 * Tests ellabel, a caption control with a fixed height. It holds a caption label, Label2, and a
 * shadow label, shadow1, which follows the caption's text and font. The fixture places a label in
 * a window from a property bag and a size in units of 15 per pixel. The tests cover layout,
 * defaults, centring the caption from real text metrics, the shadow drawing, events raised from
 * the caption only, and the property bag round trip.
 */
#include "controls/ellabel.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::pixelAt;

namespace {
struct LabelFixture : ::testing::Test {
    QWidget window;
    // The default 1500 by 900 gives a 100 pixel width; the height asked for is overridden.
    ellabel* make(const qt::PropertyBag& bag = {}, float width = 1500, float height = 900) {
        return qt::placeControl<ellabel>(&window, "ellabel1", -1, bag, 0, 0, width, height);
    }
};
}  // namespace

// Every height becomes 300 units, or 20 pixels, while the width is kept, and both inner labels
// stretch to ScaleWidth.
TEST_F(LabelFixture, HeightIsFixedWidthIsFree) {
    for (float width : {15.0f, 1500.0f, 4800.0f}) {
        auto* l = make({}, width, 900);
        EXPECT_EQ(l->Height(), 300);
        EXPECT_EQ(l->Width(), width);
        EXPECT_EQ(l->Label2->Width(), l->ScaleWidth());
        EXPECT_EQ(l->shadow1->Width(), l->ScaleWidth());
    }
}

// Here the constructed-only value and the placed value are the reverse of elframe's: placing
// without a BackColor gives 0x37463E.
TEST_F(LabelFixture, MissingBackColorIsTheWellColour) {
    ellabel created;  // never given properties: the design face
    EXPECT_EQ(created.BackColor(), 0x44584Cu);
    auto* l = make();
    EXPECT_EQ(l->BackColor(), 0x37463Eu);
    EXPECT_EQ(pixelAt(l->snapshot(), 99, 0), 0x37463Eu);
    EXPECT_EQ(l->Caption(), "Caption");
    EXPECT_EQ(l->ForeColor(), 0xD3DED8u);
}

TEST_F(LabelFixture, CaptionCentredWithRealMetrics) {
    struct Case {
        float size;
        int top;
    };
    // 20-px face: Int(10 - 13 / 2) = 3 for 8.25 pt, Int(10 - 16 / 2) = 2 for 9.75 pt.
    for (Case c : {Case{8.25f, 3}, Case{9.75f, 2}}) {
        qt::PropertyBag bag;
        bag.set("FontSize", c.size);
        auto* l = make(bag);
        // The shadow sits one pixel right of and one pixel below the caption.
        EXPECT_EQ(l->Label2->Top(), c.top) << c.size;
        EXPECT_EQ(l->shadow1->Top(), c.top + 1) << c.size;
        EXPECT_EQ(l->shadow1->Left(), 1);
        EXPECT_EQ(l->Label2->Height(), 16);  // the label keeps its height
    }
}

// Top is Int(10 - h / 2), which goes below zero once the text is taller than 20 pixels: for 43
// pixels, 10 - 21.5 gives a negative top.
TEST_F(LabelFixture, TallFontGivesNegativeTop) {
    auto* l = make();
    l->setFontSize(24);  // 43 px high text in a 20 px face
    EXPECT_LT(l->Label2->Top(), 0);
}

// The caption is copied to the shadow even while the shadow is hidden, and the shadow stays black
// whatever the ForeColor. The scan looks for a caption pixel with a black pixel diagonally below
// and to the right.
TEST_F(LabelFixture, ShadowFollowsCaptionNotColour) {
    auto* l = make();
    l->setCaption("Render:");
    EXPECT_FALSE(l->DropShadow());
    EXPECT_EQ(l->shadow1->Caption(), "Render:");  // the hidden shadow keeps up
    l->setForeColor(0x0000FF);
    l->setDropShadow(true);
    EXPECT_EQ(l->shadow1->ForeColor(), 0u);
    const QImage img = l->snapshot();
    bool shadowSeen = false;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 99; ++x)
            if (pixelAt(img, x, y) == 0x0000FFu && pixelAt(img, x + 1, y + 1) == 0u) shadowSeen = true;
    EXPECT_TRUE(shadowSeen);
}

TEST_F(LabelFixture, EmptyCaptionShowsNothing) {
    auto* l = make();
    l->setCaption("");
    const QImage img = l->snapshot();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_EQ(pixelAt(img, x, y), 0x37463Eu);
}

// Coordinates are reported relative to the caption label. A double click at y 10 lands on the
// label, whose top is 3, so the log shows y 7. A click at y 1 hits the bare face and raises
// nothing.
TEST_F(LabelFixture, EventsComeFromTheCaptionOnly) {
    auto* l = make();  // 100 x 20, caption at top 3, 16 high
    test::EventLog log;
    log.attach(*l);
    test::click(l, {50, 1});  // above the caption label: the bare face
    EXPECT_TRUE(log.events.empty());
    test::doubleClick(l, {50, 10});
    EXPECT_EQ(log.joined(),
              "MouseDown 1 0 50 7, MouseUp 1 0 50 7, Click, DblClick, MouseUp 1 0 50 7");
}

TEST_F(LabelFixture, DisabledLooksTheSameAndRaisesNothing) {
    auto* l = make();
    const QImage before = l->snapshot();
    test::EventLog log;
    log.attach(*l);
    l->setEnabled(false);
    EXPECT_EQ(l->snapshot(), before);
    test::click(l, {50, 10});
    EXPECT_TRUE(log.events.empty());
}

// Four setters give five entries, because the font is written both as Font and as FontName.
TEST_F(LabelFixture, PropertyBagRoundTrip) {
    auto* l = make();
    qt::PropertyBag bag;
    l->WriteProperties(bag);
    EXPECT_TRUE(bag.empty());
    l->setBackColor(0x44584C);
    l->setCaption("Size:");
    l->setDropShadow(true);
    l->setFontName("Marlett");
    l->WriteProperties(bag);
    EXPECT_EQ(bag.size(), 5u);  // BackColor, Caption, Font, FontName, DropShadow
    auto* copy = make(bag);
    EXPECT_EQ(copy->BackColor(), 0x44584Cu);
    EXPECT_EQ(copy->Caption(), "Size:");
    EXPECT_EQ(copy->shadow1->Caption(), "Size:");
    EXPECT_TRUE(copy->DropShadow());
    EXPECT_EQ(copy->FontName(), "Marlett");
    EXPECT_EQ(copy->shadow1->Font().Name, "Marlett");
}
