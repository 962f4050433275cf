/*
 * Tests elboton placed in a plain host window. They cover the fixed height and minimum width,
 * which edge lines take the light and dark colours when raised or pressed, caption layout with
 * real font metrics, the drop shadow, the events raised from the face and from the caption, the
 * Enabled and Visible flags, and storing properties in a bag. Sizes go in as twips, and the
 * snapshots are read as pixels at 15 twips each. ButtonFixture::make builds every button the same
 * way, so the pixel coordinates in these tests assume an 80 by 24 face.
 */
#include "controls/elboton.h"

#include "ControlTestSupport.h"
#include "platform/core/Gdi.h"
#include "platform/qt/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::kDark;
using vorlet::test::kLight;
using vorlet::test::pixelAt;

namespace {

// Uses lower-case key names, unlike the shared helper. The edge tests expect these keys to take
// effect when the control loads.
qt::PropertyBag distinctEdges() {
    qt::PropertyBag bag;
    bag.set("color3dlight", kLight);
    bag.set("color3ddark", kDark);
    return bag;
}

struct ButtonFixture : ::testing::Test {
    QWidget window;
    // The default width of 1200 twips gives 80 px. The requested height of 500 is overridden by
    // the resize rule to 360 twips, which is 24 px.
    elboton* make(const qt::PropertyBag& bag = {}, float width = 1200) {
        window.resize(400, 200);
        auto* b = qt::placeControl<elboton>(&window, "elboton1", -1, bag, 150, 150, width, 500);
        return b;
    }
};

}  // namespace

TEST_F(ButtonFixture, ResizeRuleFixesHeightAndMinimumWidth) {
    struct Case {
        float width, height, wantWidth;
    };
    // Widths below 500 twips, including zero, rise to 500, and every height ends up as 360. For
    // example, 300 by 100 gives 500 by 360.
    for (Case c : {Case{300, 100, 500}, Case{2000, 900, 2000}, Case{500, 360, 500}, Case{0, 0, 500}}) {
        auto* b = qt::placeControl<elboton>(&window, "b", -1, {}, 0, 0, c.width, c.height);
        EXPECT_EQ(b->Width(), c.wantWidth) << c.width;
        EXPECT_EQ(b->Height(), 360) << c.width;
        // The right edge sits at W - 1 with W unrounded; the top and bottom end at W.
        const float w = c.wantWidth / 15.0f;
        // With a width of 500, w is 33.33, so the right edge sits at x = 32.33 and is not rounded
        // to a whole pixel.
        EXPECT_FLOAT_EQ(b->lineB[0]->X1(), w - 1);
        EXPECT_FLOAT_EQ(b->lineB[0]->X2(), w - 1);
        EXPECT_FLOAT_EQ(b->lineA[0]->X2(), w);
        EXPECT_FLOAT_EQ(b->lineB[1]->X2(), w);
        // 360 twips / 15 = 24 px of scale height, whatever height was asked for.
        EXPECT_EQ(b->ScaleHeight(), 24);
    }
}

TEST_F(ButtonFixture, DefaultsWithoutStoredProperties) {
    auto* b = make();
    EXPECT_EQ(b->Caption(), "Boton");
    EXPECT_EQ(b->BackColor(), 0x44584Cu);
    EXPECT_EQ(b->Color3DLight(), 0x95AAA0u);
    EXPECT_EQ(b->Color3DDark(), 0x80000008u);
    EXPECT_EQ(b->ForeColor(), 0xFFFFFFu);
    EXPECT_FALSE(b->DropShadow());
    EXPECT_FALSE(b->CenterCaption());
    EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(b->Font(), qt::StdFont{});
    // The dark edge is drawn in the system's window-text colour from the shared table.
    EXPECT_EQ(pixelAt(b->snapshot(), 79, 12), resolveColor(0x80000008));
    EXPECT_EQ(pixelAt(b->snapshot(), 40, 0), 0x95AAA0u);
}

TEST_F(ButtonFixture, EdgePixelsRaisedAndPressed) {
    // 1200 by 360 twips / 15 gives an 80 by 24 pixel image.
    auto* b = make(distinctEdges());  // 80 x 24 px
    QImage img = b->snapshot();
    ASSERT_EQ(img.width(), 80);
    ASSERT_EQ(img.height(), 24);
    EXPECT_EQ(pixelAt(img, 40, 0), kLight);   // top
    EXPECT_EQ(pixelAt(img, 79, 0), kLight);   // the top edge runs to the last column
    EXPECT_EQ(pixelAt(img, 0, 12), kLight);   // left
    EXPECT_EQ(pixelAt(img, 79, 12), kDark);   // right
    EXPECT_EQ(pixelAt(img, 40, 23), kDark);   // bottom
    EXPECT_EQ(pixelAt(img, 70, 12), 0x44584Cu);  // face

    // A left press on the face sinks the edge; the release raises it again.
    test::sendMouse(b, QEvent::MouseButtonPress, {70, 12}, Qt::LeftButton, Qt::LeftButton);
    img = b->snapshot();
    EXPECT_EQ(pixelAt(img, 40, 0), kDark);
    EXPECT_EQ(pixelAt(img, 0, 12), kDark);
    EXPECT_EQ(pixelAt(img, 79, 12), kLight);
    EXPECT_EQ(pixelAt(img, 40, 23), kLight);
    // While pressed, the light property reads back the colour that now sits on the top and left
    // lines, which is kDark.
    EXPECT_EQ(b->Color3DLight(), kDark);  // reads follow the lines while pressed
    test::sendMouse(b, QEvent::MouseButtonRelease, {70, 12}, Qt::LeftButton, Qt::NoButton);
    img = b->snapshot();
    EXPECT_EQ(pixelAt(img, 40, 0), kLight);
    EXPECT_EQ(pixelAt(img, 79, 12), kDark);
}

TEST_F(ButtonFixture, RightAndMiddlePressesRaiseEventsWithoutPressing) {
    auto* b = make(distinctEdges());
    test::EventLog log;
    log.attach(*b);
    for (auto button : {Qt::RightButton, Qt::MiddleButton}) {
        test::sendMouse(b, QEvent::MouseButtonPress, {70, 12}, button, button);
        // The top edge stays light, so these buttons do not sink the face.
        EXPECT_EQ(pixelAt(b->snapshot(), 40, 0), kLight);
        test::sendMouse(b, QEvent::MouseButtonRelease, {70, 12}, button, Qt::NoButton);
    }
    // In the log, 2 is the right button and 4 the middle button. The shift state is 0 and the
    // coordinates are the face's.
    EXPECT_EQ(log.joined(), "MouseDown 2 0 70 12, MouseUp 2 0 70 12, MouseDown 4 0 70 12, MouseUp 4 0 70 12");
}

// A light colour written mid-press must reach the sunk edges at once and still be there once the
// button comes up.
TEST_F(ButtonFixture, SettingLightColourWhilePressedUsesItAtOnceAndOnRelease) {
    auto* b = make(distinctEdges());
    test::sendMouse(b, QEvent::MouseButtonPress, {70, 12}, Qt::LeftButton, Qt::LeftButton);
    b->setColor3DLight(0xFF00FF);
    EXPECT_EQ(pixelAt(b->snapshot(), 40, 0), 0xFF00FFu);  // the top edge takes the new light colour
    test::sendMouse(b, QEvent::MouseButtonRelease, {70, 12}, Qt::LeftButton, Qt::NoButton);
    // After release, the left edge shows the new light colour while the right edge keeps dark.
    EXPECT_EQ(pixelAt(b->snapshot(), 0, 12), 0xFF00FFu);
    EXPECT_EQ(pixelAt(b->snapshot(), 79, 12), kDark);
}

TEST_F(ButtonFixture, CaptionPositionWithRealMetrics) {
    qt::PropertyBag bag;
    bag.set("caption", std::string("Open"));
    auto* b = make(bag);
    // Tahoma 8.25 pt is 13 px high: Int(24 / 2 - 13 / 2) = 5.
    EXPECT_EQ(b->label->Height(), 13);
    EXPECT_EQ(b->label->Top(), 5);
    EXPECT_EQ(b->shadow1->Top(), 6);
    // The caption sits 6 px from the left, and its shadow sits one pixel right of it and one pixel
    // down.
    EXPECT_EQ(b->label->Left(), 6);
    EXPECT_EQ(b->shadow1->Left(), 7);

    b->setCenterCaption(true);
    const float w = b->label->Width();
    EXPECT_EQ(w, qt::textWidth(qt::StdFont{}, std::string("Open")));
    // Centring puts the caption's middle at 40, half of the 80-pixel face.
    EXPECT_FLOAT_EQ(b->label->Left(), 40 - w / 2);
    EXPECT_FLOAT_EQ(b->shadow1->Left(), 40 - w / 2 + 1);

    // 9.75 pt is 16 px high: Int(12 - 8) = 4.
    b->setFontSize(9.75f);
    EXPECT_EQ(b->label->Height(), 16);
    EXPECT_EQ(b->label->Top(), 4);

    // A caption wider than the face gets a negative left when centred; 6 when not.
    b->setCaption("A caption much wider than the eighty pixels of this face");
    // Any caption wider than 80 px makes 40 - w/2 negative.
    EXPECT_LT(b->label->Left(), 0);
    b->setCenterCaption(false);
    EXPECT_EQ(b->label->Left(), 6);
}

// When the label is at least as tall as the face, a caption change must leave its top where it
// was.
TEST_F(ButtonFixture, CaptionTallerThanTheFaceKeepsItsTop) {
    auto* b = make();
    b->setFontSize(24);  // 32 px em: taller than the 24-pixel face
    EXPECT_GE(b->label->Height(), 24);
    const float top = b->label->Top();
    b->setCaption("Tall");
    EXPECT_EQ(b->label->Top(), top);
}

// Checks that the caption is drawn in ForeColor inside the label's box, and that none of it is
// drawn above that box.
TEST_F(ButtonFixture, CaptionTextDrawnInItsColour) {
    qt::PropertyBag bag;
    bag.set("caption", std::string("MMMM"));
    bag.set("forecolor", std::uint32_t{0x00FFFF});
    auto* b = make(bag);
    const QImage img = b->snapshot();
    int found = 0;
    // Rows 5 to 17 and columns from 6 match the label's top, height and left found in the metrics
    // test.
    for (int y = 5; y < 5 + 13; ++y)
        for (int x = 6; x < 6 + static_cast<int>(b->label->Width()); ++x)
            found += pixelAt(img, x, y) == 0x00FFFFu;
    EXPECT_GT(found, 10);
    // Nothing of the caption above its top row.
    for (int x = 1; x < 79; ++x) EXPECT_NE(pixelAt(img, x, 4), 0x00FFFFu);
}

TEST_F(ButtonFixture, DropShadowIsBlackOnePixelRightAndDown) {
    qt::PropertyBag bag;
    bag.set("caption", std::string("I"));
    auto* b = make(bag);
    b->setDropShadow(true);
    EXPECT_TRUE(b->DropShadow());
    b->setForeColor(0x0000FF);
    // The shadow label stays black whatever ForeColor is set, and it copies the caption text.
    EXPECT_EQ(b->shadow1->ForeColor(), 0u);
    EXPECT_EQ(b->shadow1->Caption(), "I");
    EXPECT_EQ(b->shadow1->Top(), b->label->Top() + 1);
    const QImage img = b->snapshot();
    // Some caption pixel has a black pixel one to the right and one down, or is
    // itself covered by caption at that spot.
    bool shadowSeen = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 79; ++x)
            if (pixelAt(img, x, y) == 0x0000FFu && pixelAt(img, x + 1, y + 1) == 0u) shadowSeen = true;
    EXPECT_TRUE(shadowSeen);
}

// Mouse events over the caption are reported in the caption's own coordinates, while those over
// the face use the face's. A Click needs a left press and a release inside the button.
TEST_F(ButtonFixture, EventsFromCaptionAndFace) {
    qt::PropertyBag bag;
    bag.set("caption", std::string("Save"));
    auto* b = make(bag);
    test::EventLog log;
    log.attach(*b);
    // Over the face away from the caption: press and release, no move event.
    test::sendMouse(b, QEvent::MouseMove, {70, 20}, Qt::NoButton, Qt::NoButton);
    // A move over bare face raises nothing, so the log starts at MouseDown.
    test::click(b, {70, 20});
    EXPECT_EQ(log.joined(), "MouseDown 1 0 70 20, MouseUp 1 0 70 20, Click");
    log.events.clear();
    // Over the caption (left 6, top 5): coordinates relative to the caption.
    test::sendMouse(b, QEvent::MouseMove, {8, 7}, Qt::NoButton, Qt::NoButton);
    test::click(b, {8, 7});
    // (8, 7) minus the caption's left of 6 and top of 5 gives (2, 2).
    EXPECT_EQ(log.joined(), "MouseMove 0 0 2 2, MouseDown 1 0 2 2, MouseUp 1 0 2 2, Click");
    log.events.clear();
    // A release outside the button: no click.
    test::sendMouse(b, QEvent::MouseButtonPress, {70, 20}, Qt::LeftButton, Qt::LeftButton);
    // x = 120 lies past the 80-pixel face, so the release does not count as a click.
    test::sendMouse(b, QEvent::MouseButtonRelease, {120, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.joined(), "MouseDown 1 0 70 20, MouseUp 1 0 120 20");
    log.events.clear();
    // A right click raises no Click.
    test::click(b, {70, 20}, Qt::RightButton);
    EXPECT_EQ(log.joined(), "MouseDown 2 0 70 20, MouseUp 2 0 70 20");
}

TEST_F(ButtonFixture, ArrayIndexTravelsWithEvents) {
    // An index of 3 passed to placeControl must come back in the EventArgs of every event.
    auto* b = qt::placeControl<elboton>(&window, "elboton", 3, {}, 0, 0, 1200, 360);
    // This starting value stays put if Click is never raised.
    int index = -99;
    b->connect("Click", [&](qt::EventArgs& a) { index = a.Index; });
    test::click(b, {70, 20});
    EXPECT_EQ(index, 3);
}

TEST_F(ButtonFixture, DisabledRaisesNothingAndKeepsItsLook) {
    auto* b = make(distinctEdges());
    b->show();
    window.show();
    const QImage before = b->snapshot();
    test::EventLog log;
    log.attach(*b);
    b->setEnabled(false);
    EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(b->ForeColor(), 0xFFFFFFu);
    // Disabling leaves ForeColor and every pixel unchanged.
    EXPECT_EQ(b->snapshot(), before);
    // Input to a disabled control passes through it: nothing is raised.
    EXPECT_TRUE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
    test::click(b, {70, 20});
    EXPECT_TRUE(log.events.empty()) << log.joined();
    b->setEnabled(true);
    test::click(b, {70, 20});
    // Enabling again brings back the full press, release and Click sequence.
    EXPECT_EQ(log.joined(), "MouseDown 1 0 70 20, MouseUp 1 0 70 20, Click");
}

// Enabled and Visible read the control's own flags. Disabling or hiding the host window, which
// changes Qt's inherited state, does not change them.
TEST_F(ButtonFixture, EnabledReadsOwnFlagInADisabledWindow) {
    auto* b = make();
    window.show();
    window.setEnabled(false);
    EXPECT_FALSE(b->isEnabled());  // Qt's inherited state
    EXPECT_TRUE(b->Enabled());
    EXPECT_TRUE(b->Visible());
    window.hide();
    EXPECT_TRUE(b->Visible());
    b->setVisible(false);
    EXPECT_FALSE(b->Visible());
}

// Properties still at their defaults are not written. Loading a bag must rebuild every written
// value, including the shadow's caption.
TEST_F(ButtonFixture, PropertyBagRoundTripLeavesDefaultsOut) {
    auto* b = make();
    qt::PropertyBag empty;
    b->WriteProperties(empty);
    EXPECT_TRUE(empty.empty());

    b->setCaption("Import");
    b->setCenterCaption(true);
    b->setEnabled(false);
    b->setForeColor(0x808080);
    b->setFontSize(9.75f);
    b->setDropShadow(true);
    b->setColor3DDark(0x222E28);
    qt::PropertyBag bag;
    b->WriteProperties(bag);
    // Six non-font setters give six keys, and the font adds two more: 8.
    EXPECT_EQ(bag.size(), 8u);  // the five font keys hold Font and FontSize
    EXPECT_FALSE(bag.contains("BackColor"));
    EXPECT_FALSE(bag.contains("FontName"));

    auto* copy = qt::placeControl<elboton>(&window, "copy", -1, bag, 0, 0, 1200, 360);
    EXPECT_EQ(copy->Caption(), "Import");
    EXPECT_TRUE(copy->CenterCaption());
    EXPECT_FALSE(copy->Enabled());
    EXPECT_EQ(copy->ForeColor(), 0x808080u);
    EXPECT_FLOAT_EQ(copy->FontSize(), 9.75f);
    EXPECT_TRUE(copy->DropShadow());
    EXPECT_EQ(copy->Color3DDark(), 0x222E28u);
    EXPECT_EQ(copy->shadow1->Caption(), "Import");

    // Back to the default: the key goes.
    copy->setCaption("Boton");
    qt::PropertyBag again;
    copy->WriteProperties(again);
    EXPECT_FALSE(again.contains("caption"));
}

// Each setter records its property name in call order, even when the value does not change.
// Enabled is already true and CenterCaption already false here.
TEST_F(ButtonFixture, SettersMarkTheirPropertyChanged) {
    auto* b = make();
    b->clearChangedProperties();
    b->setCaption("x");
    b->setEnabled(true);
    b->setFontItalic(true);
    b->setCenterCaption(false);
    EXPECT_EQ(b->changedProperties(),
              (std::vector<std::string>{"Caption", "Enabled", "FontItalic", "CenterCaption"}));
}
