#include "controls/elprogress.h"

#include "ControlTestSupport.h"
#include "platform/core/Surface.h"
#include "support/PaintCounter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <limits>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::distinctEdges;
using vorlet::test::kDark;
using vorlet::test::kLight;
using vorlet::test::pixelAt;

namespace {

struct ProgressFixture : ::testing::Test {
    QWidget window;
    // The progress window's bar: 334 pixels wide.
    elprogress* make(const qt::PropertyBag& bag = {}, float width = 334 * 15) {
        window.resize(400, 100);
        auto* p = qt::placeControl<elprogress>(&window, "Progressbar1", -1, bag, 0, 0, width, 360);
        window.show();
        return p;
    }
    // The lit blocks as seen: block k is lit when its middle pixel has the block colour.
    static int litSeen(elprogress* p) {
        const QImage img = p->snapshot();
        int n = 0;
        for (int left = 4; left + 4 < img.width(); left += 12) n += pixelAt(img, left + 4, 12) == p->ForeColor();
        return n;
    }
};

}  // namespace

TEST_F(ProgressFixture, LitShareOfTheBlocksRoundsDown) {
    auto* p = make();
    EXPECT_EQ(litSeen(p), 0);  // a new bar: 0 of 10
    struct Case {
        std::int32_t max, value, lit;
    };
    // 334 / 12 = 27.83: 27 blocks.
    for (Case c : {Case{10, 5, 13}, Case{4, 1, 6}, Case{10, 10, 27}, Case{27, 27, 27}, Case{100, 3, 0}, Case{3, 1, 9}}) {
        p->setMax(c.max);
        p->setValue(c.value);
        EXPECT_EQ(p->litBlocks(), c.lit) << c.max << " " << c.value;
        EXPECT_EQ(litSeen(p), c.lit) << c.max << " " << c.value;
    }
}

// A job steps the bar once per item; the bar is painted again only when that
// lights another block, and then shows it.
TEST_F(ProgressFixture, AStepThatLightsNoOtherBlockPaintsNothing) {
    test::PaintCounter count;
    auto* p = make();
    p->setMax(201);  // 27 blocks: one more every 7 or 8 steps
    QCoreApplication::processEvents();
    p->installEventFilter(&count);
    for (int v = 1; v <= 7; ++v) {
        p->setValue(v);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(count.paints, 0);
    p->setValue(8);  // 8 x 27 / 201 = 1.07
    QCoreApplication::processEvents();
    EXPECT_EQ(count.paints, 1);
    EXPECT_EQ(p->litBlocks(), 1);
    EXPECT_EQ(litSeen(p), 1);
    EXPECT_EQ(p->Value(), 8);
}

TEST_F(ProgressFixture, BlockPixels) {
    auto* p = make();
    p->setValue(5);  // 13 blocks, the last at columns 148 to 155
    const QImage img = p->snapshot();
    ASSERT_EQ(img.size(), QSize(334, 24));
    EXPECT_EQ(pixelAt(img, 4, 4), SkinAccentColor);     // first block, top left
    EXPECT_EQ(pixelAt(img, 11, 19), SkinAccentColor);   // its bottom right
    EXPECT_EQ(pixelAt(img, 12, 10), SkinWellColor);     // the gap
    EXPECT_EQ(pixelAt(img, 3, 10), SkinWellColor);
    EXPECT_EQ(pixelAt(img, 8, 3), SkinWellColor);       // above the blocks
    EXPECT_EQ(pixelAt(img, 8, 20), SkinWellColor);      // below them
    EXPECT_EQ(pixelAt(img, 148, 10), SkinAccentColor);
    EXPECT_EQ(pixelAt(img, 155, 10), SkinAccentColor);
    EXPECT_EQ(pixelAt(img, 156, 10), SkinWellColor);
    EXPECT_EQ(pixelAt(img, 160, 10), SkinWellColor);    // block 13 is not lit
}

TEST_F(ProgressFixture, SunkenEdgesAndTheirStacking) {
    auto* p = make(distinctEdges());
    p->setValue(10);
    const QImage img = p->snapshot();
    EXPECT_EQ(pixelAt(img, 50, 0), kDark);     // top
    EXPECT_EQ(pixelAt(img, 0, 10), kDark);     // left
    EXPECT_EQ(pixelAt(img, 333, 10), kLight);  // right
    EXPECT_EQ(pixelAt(img, 50, 23), kLight);   // bottom, row 23
    EXPECT_EQ(pixelAt(img, 0, 23), kDark);     // the left edge lies over the bottom one
    EXPECT_EQ(pixelAt(img, 333, 0), kLight);   // the right edge over the top one
    EXPECT_EQ(p->Color3DLight(), kLight);
    EXPECT_EQ(p->Color3DDark(), kDark);
    // Edge colours change without a redraw of the blocks.
    p->setColor3DDark(0x123456);
    EXPECT_EQ(pixelAt(p->snapshot(), 0, 10), 0x123456u);
    EXPECT_EQ(litSeen(p), 27);
}

TEST_F(ProgressFixture, NumbersAreBroughtIntoRange) {
    auto* p = make();
    p->setMin(5);
    EXPECT_EQ(p->Min(), 0);
    p->setValue(-3);
    EXPECT_EQ(p->Value(), 0);
    p->setValue(50);
    EXPECT_EQ(p->Value(), 10);
    p->setMax(20);
    p->setValue(7);
    p->setMax(3);  // lowers Value and lights every block
    EXPECT_EQ(p->Value(), 3);
    EXPECT_EQ(litSeen(p), 27);
    p->setMax(-4);
    EXPECT_EQ(p->Max(), 0);
    EXPECT_EQ(p->Value(), 0);
}

TEST_F(ProgressFixture, MaxOfZeroLightsNothing) {
    auto* p = make();
    p->setValue(10);
    p->setMax(0);  // an extraction of no frames
    EXPECT_EQ(p->Max(), 0);
    EXPECT_EQ(litSeen(p), 0);
    // The same from stored numbers, with a value above it.
    qt::PropertyBag bag;
    bag.set("Max", std::int32_t{0});
    bag.set("Value", std::int32_t{5});
    EXPECT_EQ(litSeen(make(bag)), 0);
}

TEST_F(ProgressFixture, ResizeRule) {
    auto* p = make({}, 100);
    EXPECT_EQ(p->Width(), 360);
    EXPECT_EQ(p->Height(), 360);
    p->Move(0, 0, 100, 1000);
    EXPECT_EQ(p->Width(), 360);
    EXPECT_EQ(p->Height(), 360);
    p->setValue(10);  // 24 / 12 = 2 blocks, at 4..11 and 16..23
    const QImage img = p->snapshot();
    ASSERT_EQ(img.size(), QSize(24, 24));
    EXPECT_EQ(pixelAt(img, 4, 10), SkinAccentColor);
    EXPECT_EQ(pixelAt(img, 16, 10), SkinAccentColor);
    EXPECT_EQ(pixelAt(img, 22, 10), SkinAccentColor);
    EXPECT_EQ(pixelAt(img, 23, 10), SkinLightColor);  // the right edge covers the last column
    EXPECT_FLOAT_EQ(p->Line1[2]->X1(), 23);
    EXPECT_FLOAT_EQ(p->Line1[0]->X2(), 24);
    EXPECT_FLOAT_EQ(p->Line1[1]->X2(), 24);
    // A wider bar keeps its width.
    p->Move(0, 0, 3000, 360);
    EXPECT_EQ(p->Width(), 3000);
    EXPECT_EQ(litSeen(p), 16);
}

TEST_F(ProgressFixture, StoredNumbersAreTakenAsTheyAre) {
    qt::PropertyBag bag;
    bag.set("Min", std::int32_t{5});
    bag.set("Max", std::int32_t{10});
    bag.set("Value", std::int32_t{20});
    auto* p = make(bag);
    EXPECT_EQ(p->Min(), 5);
    EXPECT_EQ(p->Value(), 20);
    // Twice what fits: the surplus runs past the right edge, where the 28th
    // block (from column 328) shows in part and the rest is cut off.
    EXPECT_EQ(litSeen(p), 28);
    EXPECT_EQ(pixelAt(p->snapshot(), 332, 10), SkinAccentColor);
}

TEST_F(ProgressFixture, HugeStoredValuesDoNotWrapTheCount) {
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t max, value, lit;  // lit as seen: 28 with a surplus, the last in part
    };
    for (Case c : {Case{big, big, 27}, Case{big, big / 2, 13}, Case{1, big, 28}, Case{10, -big, 0}}) {
        qt::PropertyBag bag;
        bag.set("Max", c.max);
        bag.set("Value", c.value);
        auto* p = make(bag);
        EXPECT_EQ(litSeen(p), c.lit) << c.max << " " << c.value;
    }
}

TEST_F(ProgressFixture, RememberedBackgroundIsBlendedOnEveryRedraw) {
    Surface src(400, 40);
    src.setBackColor(0x204060);
    auto* p = make();
    EXPECT_EQ(p->get_the_hdc(), p->hDC());
    p->setValue(5);
    p->obtener_imagen_fondo(src.hDC(), 0, 0, 255);
    // Inset, and no blocks drawn by the blend itself.
    EXPECT_EQ(p->pixel(0, 0), SkinWellColor);
    EXPECT_EQ(p->pixel(1, 1), 0x204060u);
    EXPECT_EQ(p->pixel(8, 10), 0x204060u);
    EXPECT_EQ(p->pixel(332, 22), 0x204060u);
    EXPECT_EQ(p->pixel(333, 23), SkinWellColor);
    // The next redraw blends it again under the blocks.
    p->setValue(6);
    EXPECT_EQ(p->pixel(2, 2), 0x204060u);
    EXPECT_EQ(p->pixel(8, 10), SkinAccentColor);
    p->setForeColor(0x0000FF);
    EXPECT_EQ(p->pixel(8, 10), 0x0000FFu);
    EXPECT_EQ(p->pixel(2, 20), 0x204060u);
}

TEST_F(ProgressFixture, EventsFromTheFaceAndNoneWhenDisabled) {
    auto* p = make();
    test::EventLog log;
    log.attach(*p);
    test::click(p, {30, 10});
    test::sendMouse(p, QEvent::MouseMove, {31, 11}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log.joined(), "MouseDown 1 0 30 10, MouseUp 1 0 30 10, Click, MouseMove 0 0 31 11");
    log.events.clear();
    test::doubleClick(p, {5, 5});
    EXPECT_EQ(log.joined(), "MouseDown 1 0 5 5, MouseUp 1 0 5 5, Click, DblClick, MouseUp 1 0 5 5");

    log.events.clear();
    p->setValue(4);
    const QImage before = p->snapshot();
    p->setEnabled(false);
    EXPECT_FALSE(p->Enabled());
    EXPECT_EQ(p->snapshot(), before);
    test::routedClick(&window, {30, 10});
    EXPECT_TRUE(log.events.empty()) << log.joined();
}

TEST_F(ProgressFixture, PropertyBagRoundTripLeavesDefaultsOut) {
    auto* p = make();
    qt::PropertyBag empty;
    p->WriteProperties(empty);
    EXPECT_TRUE(empty.empty());

    p->setMax(4);
    p->setValue(3);
    p->setColor3DDark(SkinDarkColor);
    p->setForeColor(0x010203);
    p->setEnabled(false);
    qt::PropertyBag bag;
    p->WriteProperties(bag);
    EXPECT_EQ(bag.size(), 5u);
    EXPECT_FALSE(bag.contains("Min"));
    EXPECT_FALSE(bag.contains("BackColor"));

    auto* copy = make(bag);
    EXPECT_EQ(copy->Max(), 4);
    EXPECT_EQ(copy->Value(), 3);
    EXPECT_EQ(copy->Color3DDark(), SkinDarkColor);
    EXPECT_EQ(copy->Line1[3]->BorderColor(), SkinDarkColor);
    EXPECT_EQ(copy->ForeColor(), 0x010203u);
    EXPECT_FALSE(copy->Enabled());
    EXPECT_EQ(litSeen(copy), 20);  // 3 * 27 / 4 = 20.25

    copy->clearChangedProperties();
    copy->setMin(0);
    copy->setMax(10);
    copy->setValue(0);
    copy->setBackColor(SkinWellColor);
    copy->setColor3DLight(SkinLightColor);
    EXPECT_EQ(copy->changedProperties(),
              (std::vector<std::string>{"Min", "Max", "Value", "BackColor", "Color3DLight"}));
}

TEST_F(ProgressFixture, ARememberedSourceThatIsGoneBlendsNothing) {
    auto* p = make();
    {
        Surface src(400, 40);
        src.setBackColor(0x204060);
        p->obtener_imagen_fondo(src.hDC(), 0, 0, 255);
    }
    p->setValue(5);  // the source's device context no longer exists
    EXPECT_EQ(p->pixel(2, 2), SkinWellColor);
    EXPECT_EQ(litSeen(p), 13);
}
