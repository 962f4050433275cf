/*
 * Tests elcheck in a host window. They cover the fixed height with a box that stays put, the box
 * and fill pixels, caption placement, toggling by clicks on the caption, box or glyph, hover
 * colours, the drop shadow, disabling, copying the background, and storing properties in a bag.
 * Each value change recolours the caption and glyph, and the expected result depends on checked
 * state and hover. CheckFixture::make places each box at window pixel (0, 0), so routed window
 * coordinates equal control coordinates. Its 2475 by 270 twips give a 165 by 18 pixel face.
 */
#include "controls/elcheck.h"

#include "ControlTestSupport.h"
#include "platform/core/Surface.h"
#include "platform/qt/TextMetrics.h"

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::countPixels;
using vorlet::test::distinctEdges;
using vorlet::test::kDark;
using vorlet::test::kLight;
using vorlet::test::pixelAt;

namespace {

struct CheckFixture : ::testing::Test {
    QWidget window;
    // The requested height of 600 is fixed by the control to 270 twips, which is 18 px.
    elcheck* make(const qt::PropertyBag& bag = {}, float width = 2475) {
        window.resize(300, 100);
        auto* c = qt::placeControl<elcheck>(&window, "elcheck1", -1, bag, 0, 0, width, 600);
        window.show();
        return c;
    }
};

}  // namespace

TEST_F(CheckFixture, ResizeFixesHeightAndMinimumWidthTheBoxStays) {
    struct Case {
        float width, wantWidth;
    };
    // Widths below 500 twips, including zero, rise to 500, and larger widths are kept. The
    // 12-pixel box at y = 3 does not move at any width.
    for (Case c : {Case{300, 500}, Case{0, 500}, Case{2475, 2475}, Case{4000, 4000}}) {
        auto* k = qt::placeControl<elcheck>(&window, "k", -1, {}, 0, 0, c.width, 1000);
        EXPECT_EQ(k->Width(), c.wantWidth) << c.width;
        EXPECT_EQ(k->Height(), 270) << c.width;
        EXPECT_EQ(k->Picture2->geometry(), QRect(0, 3, 12, 12));
        EXPECT_EQ(k->Line4->X1(), 11);
        // The caption and its shadow span the face from their lefts.
        EXPECT_EQ(k->Label2->Width(), k->ScaleWidth());
        EXPECT_EQ(k->shadow1->Width(), k->ScaleWidth());
        EXPECT_EQ(k->Label2->Left(), 19);
        EXPECT_EQ(k->shadow1->Left(), 20);
    }
}

TEST_F(CheckFixture, DefaultsWithoutStoredProperties) {
    auto* k = make();
    EXPECT_EQ(k->Caption(), "Caption");
    EXPECT_FALSE(k->Value());
    EXPECT_EQ(k->BackColor(), SkinFaceColor);
    EXPECT_EQ(k->BackColor2(), SkinWellColor);
    EXPECT_EQ(k->CheckedColor(), SkinAccentColor);
    EXPECT_EQ(k->UncheckedColor(), SkinTextColor);
    EXPECT_EQ(k->OverColor(), SkinHoverColor);
    EXPECT_EQ(k->Color3DLight(), SkinLightColor);
    EXPECT_EQ(k->Color3DDark(), SystemWindowText);
    EXPECT_EQ(k->Label2->ForeColor(), SkinTextColor);
    EXPECT_EQ(k->Label1->ForeColor(), SkinAccentColor);
    EXPECT_FALSE(k->DropShadow());
    EXPECT_TRUE(k->Enabled());
    EXPECT_EQ(k->Font(), qt::StdFont{});
    EXPECT_EQ(k->Label1->Font().Name, "Marlett");
    EXPECT_EQ(k->Label1->Caption(), "b");
}

TEST_F(CheckFixture, BoxEdgesAndFillPixels) {
    qt::PropertyBag bag = distinctEdges();
    bag.set("BackColor2", std::uint32_t{0xFF00FF});
    auto* k = make(bag);
    const QImage img = k->snapshot();
    ASSERT_EQ(img.size(), QSize(165, 18));
    // The box spans x 0 to 11 and y 3 to 14, so row 9 lies at its middle. The top and left edges
    // are dark, the bottom and right light.
    EXPECT_EQ(pixelAt(img, 0, 9), kDark);     // box left (face y = 3 + 6)
    EXPECT_EQ(pixelAt(img, 6, 3), kDark);     // box top
    EXPECT_EQ(pixelAt(img, 6, 14), kLight);   // box bottom
    EXPECT_EQ(pixelAt(img, 11, 9), kLight);   // box right
    // An unchecked box shows only BackColor2 inside, with no glyph.
    EXPECT_EQ(pixelAt(img, 5, 8), 0xFF00FFu); // inside: BackColor2, no glyph
    EXPECT_EQ(pixelAt(img, 6, 1), SkinFaceColor);   // above the box
    EXPECT_EQ(pixelAt(img, 15, 9), SkinFaceColor);  // between box and caption
    EXPECT_EQ(pixelAt(img, 6, 16), SkinFaceColor);  // below the box
}

TEST_F(CheckFixture, CaptionPositionWithRealMetrics) {
    auto* k = make();
    // Tahoma 8.25 pt is 13 px: Int(18 / 2 - 13 / 2) = 2; the label stays 16 high.
    EXPECT_EQ(k->Label2->Height(), 16);
    EXPECT_EQ(k->Label2->Top(), 2);
    EXPECT_EQ(k->shadow1->Top(), 3);
    k->setFontSize(9.75f);  // 16 px: Int(9 - 8) = 1
    EXPECT_EQ(k->Label2->Top(), 1);
    EXPECT_EQ(k->shadow1->Top(), 2);
    EXPECT_FLOAT_EQ(k->shadow1->Font().Size, 9.75f);
    // A label as high as the face keeps its top.
    k->Label2->setHeight(18);
    k->Label2->setTop(7);
    k->setCaption("Other");
    EXPECT_EQ(k->Label2->Top(), 7);
}

TEST_F(CheckFixture, ClickOnCaptionTogglesRecoloursAndRaisesClick) {
    auto* k = make();
    test::EventLog log;
    log.attach(*k);
    k->clearChangedProperties();
    // (30, 8) minus the caption's left of 19 and top of 2 gives the logged (11, 6).
    test::click(k, {30, 8});  // the caption: left 19, top 2
    EXPECT_TRUE(k->Value());
    EXPECT_TRUE(k->Label1->Visible());
    EXPECT_EQ(k->Label2->ForeColor(), SkinAccentColor);
    EXPECT_EQ(k->Label1->ForeColor(), SkinAccentColor);
    EXPECT_EQ(log.joined(), "MouseDown 1 0 11 6, MouseUp 1 0 11 6, Click");
    // Recolouring does not mark anything. Only Value is recorded as changed.
    EXPECT_EQ(k->changedProperties(), std::vector<std::string>{"Value"});

    // The glyph shows in the box in the checked colour.
    EXPECT_GT(countPixels(k->snapshot(), QRect(1, 4, 10, 10), SkinAccentColor), 5);

    log.events.clear();
    // x = 150 still hits the caption, because it runs to the face's right edge; 150 - 19 gives
    // 131.
    test::click(k, {150, 8});  // the caption reaches the face's right edge
    EXPECT_FALSE(k->Value());
    EXPECT_EQ(k->Label2->ForeColor(), SkinTextColor);
    EXPECT_EQ(log.joined(), "MouseDown 1 0 131 6, MouseUp 1 0 131 6, Click");
    EXPECT_EQ(countPixels(k->snapshot(), QRect(1, 4, 10, 10), SkinAccentColor), 0);
}

// A routed click on the box lands on Picture2, and one on the glyph lands on the glyph. Each
// toggles Value and raises Click with no mouse events.
TEST_F(CheckFixture, ClickOnBoxAndGlyphToggleWithoutMouseEvents) {
    auto* k = make();
    test::EventLog log;
    log.attach(*k);
    // The box (glyph hidden), routed as the window does.
    EXPECT_EQ(test::routedClick(&window, {5, 8}), k->Picture2);
    EXPECT_TRUE(k->Value());
    // Now the glyph lies under the pointer.
    test::routedClick(&window, {5, 8});
    EXPECT_FALSE(k->Value());
    EXPECT_EQ(log.joined(), "Click, Click");
}

TEST_F(CheckFixture, FaceBetweenBoxAndCaptionAndOtherButtonsDoNothing) {
    auto* k = make();
    test::EventLog log;
    log.attach(*k);
    // x = 12 to 18 lies between the box's right edge at 11 and the caption at 19, and y = 1 lies
    // above the box's top of 3.
    for (int x : {12, 15, 18}) test::routedClick(&window, {x, 8});
    test::routedClick(&window, {6, 1});  // above the box
    EXPECT_FALSE(k->Value());
    EXPECT_TRUE(log.events.empty()) << log.joined();
    // A right click on the caption raises its mouse events, no toggle.
    test::click(k, {30, 8}, Qt::RightButton);
    EXPECT_FALSE(k->Value());
    EXPECT_EQ(log.joined(), "MouseDown 2 0 11 6, MouseUp 2 0 11 6");
}

// setValue raises no event. Each call recolours and marks Value again, even when the value does
// not change.
TEST_F(CheckFixture, ValueWriteRecoloursAndMarksWithoutClick) {
    auto* k = make();
    test::EventLog log;
    log.attach(*k);
    k->clearChangedProperties();
    k->setValue(true);
    EXPECT_TRUE(k->Label1->Visible());
    EXPECT_EQ(k->Label2->ForeColor(), SkinAccentColor);
    k->set_over_state();  // would not change a checked box anyway
    // A hand-set colour proves that the second setValue(true) really recolours.
    k->Label2->setForeColor(0x123456);
    k->setValue(true);  // again: recolours and marks again
    EXPECT_EQ(k->Label2->ForeColor(), SkinAccentColor);
    k->setValue(false);
    EXPECT_EQ(k->Label2->ForeColor(), SkinTextColor);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(k->changedProperties(), (std::vector<std::string>{"Value", "Value", "Value"}));
}

// Hover only recolours an unchecked caption. Writing OverColor while hovering drops back to the
// normal colour until the next hover.
TEST_F(CheckFixture, HoverLook) {
    auto* k = make();
    k->set_over_state();
    EXPECT_EQ(k->Label2->ForeColor(), SkinHoverColor);
    k->set_normal_state();
    EXPECT_EQ(k->Label2->ForeColor(), SkinTextColor);
    // Writing OverColor while the hover shows restores the normal colour.
    k->set_over_state();
    k->setOverColor(0x00FFFF);
    EXPECT_EQ(k->Label2->ForeColor(), SkinTextColor);
    k->set_over_state();
    EXPECT_EQ(k->Label2->ForeColor(), 0x00FFFFu);
    // A checked box keeps its look.
    k->setValue(true);
    k->set_over_state();
    EXPECT_EQ(k->Label2->ForeColor(), SkinAccentColor);
    // Colour writes recolour by state.
    k->setCheckedColor(0x0000FF);
    EXPECT_EQ(k->Label2->ForeColor(), 0x0000FFu);
    EXPECT_EQ(k->Label1->ForeColor(), 0x0000FFu);
}

// The glyph takes the loaded checked colour whether the loaded value is checked or not. The
// caption takes the checked or unchecked colour by state.
TEST_F(CheckFixture, LoadedCheckedColourColoursGlyphInEitherState) {
    for (bool value : {true, false}) {
        qt::PropertyBag bag;
        bag.set("value", value);
        bag.set("checkedcolor", std::uint32_t{0x0000FF});
        bag.set("uncheckedcolor", std::uint32_t{0x00FF00});
        auto* k = make(bag);
        EXPECT_EQ(k->Value(), value);
        EXPECT_EQ(k->Label1->ForeColor(), 0x0000FFu) << value;
        EXPECT_EQ(k->Label2->ForeColor(), value ? 0x0000FFu : 0x00FF00u) << value;
    }
}

TEST_F(CheckFixture, DropShadowBlackOneRightAndDownInEitherState) {
    auto* k = make();
    k->setCaption("Compressed");
    k->setDropShadow(true);
    EXPECT_TRUE(k->DropShadow());
    EXPECT_TRUE(k->shadow1->Enabled());
    EXPECT_EQ(k->shadow1->Caption(), "Compressed");
    EXPECT_EQ(k->shadow1->Left(), k->Label2->Left() + 1);
    EXPECT_EQ(k->shadow1->Top(), k->Label2->Top() + 1);
    for (bool value : {false, true}) {
        k->setValue(value);
        EXPECT_EQ(k->shadow1->ForeColor(), 0u);
        // x 19 to 164 is the caption area to the right of the box, where the black shadow must
        // show in both states.
        EXPECT_GT(countPixels(k->snapshot(), QRect(19, 0, 146, 18), 0u), 5) << value;
    }
}

// While disabled, routed clicks on either the caption or the box change nothing. After enabling,
// the box toggles again.
TEST_F(CheckFixture, DisabledTakesNoInputAndKeepsItsLook) {
    auto* k = make();
    test::EventLog log;
    log.attach(*k);
    const QImage before = k->snapshot();
    k->setEnabled(false);
    EXPECT_FALSE(k->Enabled());
    EXPECT_EQ(k->snapshot(), before);
    for (QPoint p : {QPoint(30, 8), QPoint(5, 8)}) test::routedClick(&window, p);
    EXPECT_FALSE(k->Value());
    EXPECT_TRUE(log.events.empty()) << log.joined();
    k->setEnabled(true);
    test::routedClick(&window, {5, 8});
    EXPECT_TRUE(k->Value());
}

TEST_F(CheckFixture, WholeFaceBackgroundBlend) {
    // Each source pixel stores its own coordinates as x | y << 8. A copied pixel therefore shows
    // which source point it came from.
    Surface src(300, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 300; ++x)
            src.PSet(float(x), float(y), static_cast<std::uint32_t>(x | (y << 8)));
    auto* k = make();
    EXPECT_EQ(k->get_the_hdc(), k->hDC());
    k->obtener_imagen_fondo(src.hDC(), 5, 6, 255);
    // The copy starts at source (5, 6), so face pixel (0, 0) holds 5 | 6 << 8.
    EXPECT_EQ(k->pixel(0, 0), static_cast<std::uint32_t>(5 | (6 << 8)));
    // The face's far corner (164, 17) maps to source (169, 23), so the whole 165 by 18 face is
    // covered.
    EXPECT_EQ(k->pixel(164, 17), static_cast<std::uint32_t>((5 + 164) | ((6 + 17) << 8)));
}

TEST_F(CheckFixture, PropertyBagRoundTripLeavesDefaultsOut) {
    auto* k = make();
    qt::PropertyBag empty;
    k->WriteProperties(empty);
    EXPECT_TRUE(empty.empty());

    k->setCaption("Compressed");
    k->setValue(true);
    k->setColor3DLight(SkinFrameLightColor);
    k->setColor3DDark(SkinDarkColor);
    k->setFontSize(9.75f);
    k->setBackColor2(0x010203);
    k->setOverColor(0x040506);
    k->setEnabled(false);
    k->setDropShadow(true);
    qt::PropertyBag bag;
    k->WriteProperties(bag);
    // Nine setters are called, but setValue, setEnabled and setDropShadow write non-default
    // booleans. The font size alone produces the two font keys.
    EXPECT_EQ(bag.size(), 10u);  // eight properties and the font as Font and FontSize
    EXPECT_FALSE(bag.contains("BackColor"));
    EXPECT_FALSE(bag.contains("CheckedColor"));

    auto* copy = make(bag);
    EXPECT_EQ(copy->Caption(), "Compressed");
    EXPECT_EQ(copy->shadow1->Caption(), "Compressed");
    EXPECT_TRUE(copy->Value());
    EXPECT_EQ(copy->Color3DLight(), SkinFrameLightColor);
    // Loading sets the light colour on Line4 and the dark colour on Line2, the box's right and
    // left edges.
    EXPECT_EQ(copy->Line4->BorderColor(), SkinFrameLightColor);
    EXPECT_EQ(copy->Color3DDark(), SkinDarkColor);
    EXPECT_EQ(copy->Line2->BorderColor(), SkinDarkColor);
    EXPECT_FLOAT_EQ(copy->FontSize(), 9.75f);
    EXPECT_FLOAT_EQ(copy->shadow1->Font().Size, 9.75f);
    EXPECT_EQ(copy->BackColor2(), 0x010203u);
    EXPECT_EQ(copy->OverColor(), 0x040506u);
    EXPECT_FALSE(copy->Enabled());
    EXPECT_TRUE(copy->DropShadow());

    copy->setValue(false);
    qt::PropertyBag again;
    copy->WriteProperties(again);
    // Going back to unchecked removes the value key.
    EXPECT_FALSE(again.contains("value"));
}

// Every setter records its name in call order, even when the value does not change: DropShadow
// stays false and Enabled stays true here.
TEST_F(CheckFixture, SettersMarkTheirPropertyChanged) {
    auto* k = make();
    k->clearChangedProperties();
    k->setCaption("x");
    k->setCheckedColor(1);
    k->setUncheckedColor(2);
    k->setOverColor(3);
    k->setBackColor(4);
    k->setBackColor2(5);
    k->setFontUnderline(true);
    k->setDropShadow(false);
    k->setEnabled(true);
    EXPECT_EQ(k->changedProperties(),
              (std::vector<std::string>{"Caption", "CheckedColor", "UncheckedColor", "OverColor", "BackColor",
                                        "BackColor2", "FontUnderline", "DropShadow", "Enabled"}));
}
