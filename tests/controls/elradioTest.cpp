/*
 * Tests the elradio control placed on a real window: its fixed height and minimum width, its
 * default colours, the ring, fill and dot drawn in Picture1, and the caption with its shadow
 * label. The tests also cover how clicks, hover, disabling and stored properties change the
 * control. Each test reads back geometry, pixels from snapshot(), the log of raised events or the
 * list of changed properties. Pixel checks use distinct(), so each drawn part has its own colour
 * and a wrong part shows as a wrong colour.
 */
#include "controls/elradio.h"

#include "ControlTestSupport.h"
#include "platform/core/Gdi.h"
#include "platform/core/Surface.h"

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::kDark;
using vorlet::test::kLight;
using vorlet::test::pixelAt;

namespace {

constexpr std::uint32_t kWell = 0xFF00FF;  // magenta fill
constexpr std::uint32_t kDot = 0x00FFFF;   // yellow dot

struct RadioFixture : ::testing::Test {
    QWidget window;
    // Places the control at index 2, which comes back as the Index of raised events. The asked
    // height of 600 is not kept, since the resize rule sets 285 units, or 19 pixels, so the tests
    // work at 15 units per pixel and the default width of 1275 is 85 pixels.
    elradio* make(const qt::PropertyBag& bag = {}, float width = 1275, float left = 0) {
        window.resize(300, 100);
        auto* r = qt::placeControl<elradio>(&window, "elradio1", 2, bag, left, 0, width, 600);
        window.show();
        return r;
    }
    // Starts from distinctEdges and adds a fill colour and a dot colour, so ring, fill, dot and
    // face each draw in their own colour.
    static qt::PropertyBag distinct() {
        qt::PropertyBag bag = test::distinctEdges();
        bag.set("BackColor2", kWell);
        bag.set("CheckedColor", kDot);
        return bag;
    }
};

}  // namespace

TEST_F(RadioFixture, ResizeFixesHeightAndMinimumWidth) {
    struct Case {
        float width, wantWidth;
    };
    // Widths under 500, zero included, are raised to 500 and wider ones stay as asked, while the
    // asked height of 100 becomes 285 in each case.
    for (Case c : {Case{300, 500}, Case{0, 500}, Case{1275, 1275}, Case{3000, 3000}}) {
        auto* r = qt::placeControl<elradio>(&window, "r", -1, {}, 0, 0, c.width, 100);
        EXPECT_EQ(r->Width(), c.wantWidth) << c.width;
        EXPECT_EQ(r->Height(), 285) << c.width;
        EXPECT_EQ(r->ScaleHeight(), 19);
        // The disc picture is 18 by 18 at the top left. Caption and shadow start to its right, the
        // shadow one pixel further, and both are as wide as the whole face.
        EXPECT_EQ(r->Picture1->geometry(), QRect(0, 0, 18, 18));
        EXPECT_EQ(r->Label1->Width(), r->ScaleWidth());
        EXPECT_EQ(r->shadow1->Width(), r->ScaleWidth());
        EXPECT_EQ(r->Label1->Left(), 28);
        EXPECT_EQ(r->shadow1->Left(), 29);
    }
}

TEST_F(RadioFixture, DefaultsWithoutStoredProperties) {
    auto* r = make();
    EXPECT_EQ(r->Caption(), "Caption");
    EXPECT_FALSE(r->Value());
    EXPECT_EQ(r->BackColor(), SkinFaceColor);
    EXPECT_EQ(r->BackColor2(), SkinWellColor);
    EXPECT_EQ(r->CheckedColor(), SkinAccentColor);
    EXPECT_EQ(r->UncheckedColor(), SkinTextColor);
    EXPECT_EQ(r->OverColor(), SkinHoverColor);
    EXPECT_EQ(r->Color3DLight(), SkinLightColor);
    EXPECT_EQ(r->Color3DDark(), SystemWindowText);
    EXPECT_EQ(r->Label1->ForeColor(), SkinTextColor);
    EXPECT_FALSE(r->DropShadow());
    EXPECT_TRUE(r->Enabled());
    // The upper-left arc in the system's window-text colour.
    EXPECT_EQ(r->Picture1->pixel(3, 9), resolveColor(SystemWindowText));
}

TEST_F(RadioFixture, DiscRingFillAndDotPixels) {
    // Before any value is set, the disc shows the ring, dark on the upper left and light on the
    // lower right, around the plain fill.
    auto* r = make(distinct());
    QImage img = r->snapshot();
    EXPECT_EQ(pixelAt(img, 3, 9), kDark);    // left of the ring
    EXPECT_EQ(pixelAt(img, 9, 3), kDark);    // top
    EXPECT_EQ(pixelAt(img, 15, 9), kLight);  // right
    EXPECT_EQ(pixelAt(img, 9, 15), kLight);  // bottom
    EXPECT_EQ(pixelAt(img, 9, 9), kWell);    // the fill, no dot
    EXPECT_EQ(pixelAt(img, 1, 1), SkinFaceColor);   // corners match the face
    EXPECT_EQ(pixelAt(img, 17, 17), SkinFaceColor);
    EXPECT_EQ(pixelAt(img, 22, 9), SkinFaceColor);  // between disc and caption

    // Checking draws a dot of radius 3 around (9, 9), so (11, 9) falls inside it and (9, 13)
    // outside, and the caption takes the checked colour.
    r->setValue(true);
    img = r->snapshot();
    EXPECT_EQ(pixelAt(img, 9, 9), kDot);
    EXPECT_EQ(pixelAt(img, 11, 9), kDot);   // radius 3
    EXPECT_EQ(pixelAt(img, 9, 13), kWell);  // outside the dot
    EXPECT_EQ(pixelAt(img, 3, 9), kDark);
    EXPECT_EQ(r->Label1->ForeColor(), kDot);

    r->setValue(false);
    img = r->snapshot();
    EXPECT_EQ(pixelAt(img, 9, 9), kWell);
    EXPECT_EQ(r->Label1->ForeColor(), SkinTextColor);
}

TEST_F(RadioFixture, DiscCornersTakeWhatLiesOnTheFace) {
    Surface src(200, 40);
    src.setBackColor(0x102030);
    auto* r = make(distinct());
    // Once the background is taken from a surface of one colour, that colour covers the whole
    // face, the disc's corner at (0, 0) included.
    r->obtener_imagen_fondo(src.hDC(), 0, 0, 255);
    EXPECT_EQ(r->pixel(50, 10), 0x102030u);  // whole face
    EXPECT_EQ(r->pixel(0, 0), 0x102030u);
    r->setValue(true);  // redraws the disc over a copy of the face
    EXPECT_EQ(r->Picture1->pixel(0, 0), 0x102030u);
    EXPECT_EQ(r->Picture1->pixel(9, 9), kDot);
}

TEST_F(RadioFixture, CaptionPositionWithRealMetrics) {
    auto* r = make();
    // Tahoma 8.25 pt is 13 px: Int(19 / 2 - 13 / 2) = 3.
    EXPECT_EQ(r->Label1->Top(), 3);
    // The shadow label sits one row below the caption.
    EXPECT_EQ(r->shadow1->Top(), 4);
    r->setFontSize(9.75f);  // 16 px: Int(9.5 - 8) = 1
    EXPECT_EQ(r->Label1->Top(), 1);
    EXPECT_EQ(r->shadow1->Top(), 2);
}

TEST_F(RadioFixture, ClicksSelectAndAlwaysRaiseClick) {
    auto* r = make();
    test::EventLog log;
    log.attach(*r);
    r->clearChangedProperties();
    // The caption (left 28, top 3): mouse events relative to it.
    test::click(r, {40, 8});
    EXPECT_TRUE(r->Value());
    // The caption lies at left 28 and top 3, so the click at (40, 8) arrives as (12, 5). Its Index
    // is the fixture's 2, and the first click marks only Value.
    EXPECT_EQ(log.joined(), "MouseDown 1 0 12 5, MouseUp 1 0 12 5, Click");
    EXPECT_EQ(log.args.back().Index, 2);
    EXPECT_EQ(r->changedProperties(), std::vector<std::string>{"Value"});
    // Already selected: nothing changes, Click again.
    log.events.clear();
    r->clearChangedProperties();
    test::click(r, {40, 8});
    EXPECT_TRUE(r->Value());
    EXPECT_EQ(log.joined(), "MouseDown 1 0 12 5, MouseUp 1 0 12 5, Click");
    // A click on a button that is already selected marks no property but still raises Click.
    EXPECT_TRUE(r->changedProperties().empty());

    // The disc and the free face select too, without mouse events.
    for (QPoint p : {QPoint(9, 9), QPoint(23, 9)}) {
        r->setValue(false);
        log.events.clear();
        // Clicks routed through the window to the disc or to the free face select the button and
        // raise Click, but no mouse events, which come only from the caption.
        test::routedClick(&window, p);
        EXPECT_TRUE(r->Value()) << p.x();
        EXPECT_EQ(log.joined(), "Click") << p.x();
    }
    // A right click on the caption: mouse events only.
    r->setValue(false);
    log.events.clear();
    // Button 2 raises the mouse events but neither selects the button nor raises Click.
    test::click(r, {40, 8}, Qt::RightButton);
    EXPECT_FALSE(r->Value());
    EXPECT_EQ(log.joined(), "MouseDown 2 0 12 5, MouseUp 2 0 12 5");
}

TEST_F(RadioFixture, ValueFromCodeRaisesNothing) {
    auto* a = make();
    auto* b = make({}, 1275, 1500);
    test::EventLog log;
    log.attach(*a);
    b->setValue(true);
    // Setting Value from code raises no event, and the control placed at left 1500 stays selected
    // too.
    a->setValue(true);
    EXPECT_TRUE(b->Value());  // others are the window's business
    EXPECT_TRUE(log.events.empty());
}

TEST_F(RadioFixture, HoverLookAndOverColour) {
    auto* r = make();
    r->setOverColor(0x00FFFF);  // redraws; nothing visible changes
    EXPECT_EQ(r->Label1->ForeColor(), SkinTextColor);
    // The hover state gives an unchecked caption the over colour, set_normal_state brings back the
    // unchecked colour, and a checked caption keeps its checked colour while hovered.
    r->set_over_state();
    EXPECT_EQ(r->Label1->ForeColor(), 0x00FFFFu);
    r->set_normal_state();
    EXPECT_EQ(r->Label1->ForeColor(), SkinTextColor);
    r->setValue(true);
    r->set_over_state();
    EXPECT_EQ(r->Label1->ForeColor(), SkinAccentColor);
}

TEST_F(RadioFixture, DisabledLooksTheSameAndTakesNoInput) {
    qt::PropertyBag bag;
    // The unchecked colour is the disabled text colour from the start, so an unchanged snapshot
    // shows that disabling repaints nothing.
    bag.set("UncheckedColor", SkinDisabledTextColor);
    auto* r = make(bag);
    test::EventLog log;
    log.attach(*r);
    const QImage before = r->snapshot();
    r->setEnabled(false);
    EXPECT_EQ(r->snapshot(), before);
    EXPECT_EQ(r->Label1->ForeColor(), SkinDisabledTextColor);
    // Clicks on the caption, the disc and the free face are all ignored while disabled.
    for (QPoint p : {QPoint(40, 8), QPoint(9, 9), QPoint(23, 9)}) test::routedClick(&window, p);
    EXPECT_FALSE(r->Value());
    EXPECT_TRUE(log.events.empty()) << log.joined();
}

TEST_F(RadioFixture, DropShadowIsBlackOneRightAndDown) {
    auto* r = make();
    r->setDropShadow(true);
    EXPECT_TRUE(r->DropShadow());
    EXPECT_TRUE(r->shadow1->Enabled());
    r->setCheckedColor(0x0000FF);
    r->setValue(true);
    // The shadow stays black whatever the checked colour.
    EXPECT_EQ(r->shadow1->ForeColor(), 0u);
    EXPECT_EQ(r->shadow1->Left(), r->Label1->Left() + 1);
    EXPECT_EQ(r->shadow1->Top(), r->Label1->Top() + 1);
    const QImage img = r->snapshot();
    bool seen = false;
    // Scans the caption's rows and columns for a pixel in the checked colour whose lower-right
    // neighbour is black, which shows the shadow peeking out from under the caption.
    for (int y = 0; y < 18; ++y)
        for (int x = 28; x < 84; ++x)
            seen |= pixelAt(img, x, y) == 0x0000FFu && pixelAt(img, x + 1, y + 1) == 0u;
    EXPECT_TRUE(seen);
}

TEST_F(RadioFixture, PropertyBagRoundTripLeavesDefaultsOut) {
    auto* r = make();
    qt::PropertyBag empty;
    r->WriteProperties(empty);
    EXPECT_TRUE(empty.empty());

    r->setCaption("24 bpp");
    r->setValue(true);
    r->setUncheckedColor(SkinDisabledTextColor);
    r->setColor3DDark(SkinDarkColor);
    r->setBackColor(0x010203);
    r->setFontSize(9.75f);
    r->setEnabled(false);
    qt::PropertyBag bag;
    r->WriteProperties(bag);
    EXPECT_EQ(bag.size(), 8u);  // six properties and the font as Font and FontSize
    EXPECT_FALSE(bag.contains("Color3DLight"));

    // Loading the bag restores each property and also copies the caption to the shadow and the
    // face colour to the disc picture.
    auto* copy = make(bag);
    EXPECT_EQ(copy->Caption(), "24 bpp");
    EXPECT_EQ(copy->shadow1->Caption(), "24 bpp");
    EXPECT_TRUE(copy->Value());
    EXPECT_EQ(copy->UncheckedColor(), SkinDisabledTextColor);
    EXPECT_EQ(copy->Color3DDark(), SkinDarkColor);
    EXPECT_EQ(copy->BackColor(), 0x010203u);
    EXPECT_EQ(copy->Picture1->BackColor(), 0x010203u);
    EXPECT_FLOAT_EQ(copy->FontSize(), 9.75f);
    EXPECT_FALSE(copy->Enabled());
    // Loading draws the stored look.
    EXPECT_EQ(copy->Picture1->pixel(9, 9), SkinAccentColor);
    EXPECT_EQ(copy->Picture1->pixel(3, 9), SkinDarkColor);
    EXPECT_EQ(copy->Label1->ForeColor(), SkinAccentColor);
}

TEST_F(RadioFixture, SettersMarkTheirPropertyChanged) {
    auto* r = make();
    r->clearChangedProperties();
    // Each setter appends its name in call order, even setValue(false) on a button that is already
    // unchecked.
    r->setColor3DLight(1);
    r->setColor3DDark(2);
    r->setBackColor2(3);
    r->setValue(false);
    r->setFontName("Tahoma");
    r->setDropShadow(true);
    EXPECT_EQ(r->changedProperties(), (std::vector<std::string>{"Color3DLight", "Color3DDark", "BackColor2",
                                                                "Value", "FontName", "DropShadow"}));
}
