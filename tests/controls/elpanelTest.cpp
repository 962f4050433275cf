/*
 * Tests elpanel, a container with a raised border, a title label (Label1) with a shadow (shadow1),
 * an icon box (Picture1) and a close box (Picture2) drawing a Marlett glyph. The fixture takes
 * pixel sizes and multiplies them by 15 before placing the panel. The tests check the layout done
 * on resize, defaults, border and close-box pixels, the close box's pressed look and its
 * CloseClick event, the routing of title, face and icon events, the property bag round trip, and
 * child placement.
 */
#include "controls/elpanel.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::distinctEdges;
using vorlet::test::kDark;
using vorlet::test::kLight;
using vorlet::test::pixelAt;

namespace {
struct PanelFixture : ::testing::Test {
    QWidget window;
    // wPx and hPx are pixels; the panel is placed in units, at 15 per pixel.
    elpanel* make(const qt::PropertyBag& bag = {}, float wPx = 400, float hPx = 300) {
        return qt::placeControl<elpanel>(&window, "elpanel1", -1, bag, 0, 0, wPx * 15, hPx * 15);
    }
};
}  // namespace

// For a 400 by 300 pixel panel, the close box is 18 by 18 at x 374, 26 pixels in from the right,
// and the title is 345 wide. The right and bottom edge lines sit on the last column (399) and row
// (299).
TEST_F(PanelFixture, SizeStepPlacesEdgesTitleAndCloseBox) {
    auto* p = make();
    EXPECT_EQ(p->Picture2->geometry(), QRect(374, 8, 18, 18));
    EXPECT_EQ(p->Label1->Width(), 345);
    EXPECT_EQ(p->shadow1->Width(), 345);
    EXPECT_EQ(p->LineB[0]->X1(), 399);
    EXPECT_EQ(p->LineB[1]->Y1(), 299);
    EXPECT_EQ(p->Label1->Left(), 30);
    EXPECT_EQ(p->Label1->Top(), 9);
    EXPECT_EQ(p->Picture1->geometry(), QRect(9, 10, 16, 16));
    // The panel sets no size of its own.
    EXPECT_EQ(p->Width(), 400 * 15);
    EXPECT_EQ(p->Height(), 300 * 15);
}

// At 40 pixels wide the computed title width would drop below zero and is clamped to 0, and
// drawing still works.
TEST_F(PanelFixture, NarrowPanelClampsTheTitleWidth) {
    auto* p = make({}, 40, 30);
    EXPECT_EQ(p->Label1->Width(), 0);
    EXPECT_EQ(p->shadow1->Width(), 0);
    p->snapshot();  // draws without trouble
}

TEST_F(PanelFixture, DefaultsWithOnlyASize) {
    auto* p = make();
    EXPECT_EQ(p->Title(), "Title");
    EXPECT_EQ(p->ForeColor(), 0xFFFFFFu);
    EXPECT_FALSE(p->DropShadow());
    EXPECT_EQ(p->CloseColor(), 0x809188u);
    EXPECT_EQ(p->Color3DDark(), 0x80000008u);
    EXPECT_TRUE(p->Icon());
    EXPECT_TRUE(p->Cerrar());
    EXPECT_TRUE(p->Picture1->isVisibleTo(p));
    EXPECT_TRUE(p->Picture2->isVisibleTo(p));
}

// The panel is raised, unlike the frame: light on the top and left, dark on the right and bottom.
// The close box repeats that raised frame inside its own 18 pixel square.
TEST_F(PanelFixture, RaisedBorderPixels) {
    auto* p = make(distinctEdges());
    const QImage img = p->snapshot();
    EXPECT_EQ(pixelAt(img, 200, 0), kLight);
    EXPECT_EQ(pixelAt(img, 0, 150), kLight);
    EXPECT_EQ(pixelAt(img, 399, 150), kDark);
    EXPECT_EQ(pixelAt(img, 200, 299), kDark);
    EXPECT_EQ(pixelAt(img, 200, 150), 0x44584Cu);
    // The close box's own raised frame.
    EXPECT_EQ(pixelAt(img, 374, 15), kLight);  // left
    EXPECT_EQ(pixelAt(img, 380, 8), kLight);   // top
    EXPECT_EQ(pixelAt(img, 391, 15), kDark);   // right
    EXPECT_EQ(pixelAt(img, 380, 25), kDark);   // bottom
}

// The test counts close-box pixels in CloseColor; more than 20 shows that the glyph was drawn, not
// just the box.
TEST_F(PanelFixture, CloseGlyphIsMarlettR) {
    auto* p = make();
    const QImage box = p->Picture2->snapshot();
    int glyph = 0;
    for (int y = 2; y < 16; ++y)
        for (int x = 2; x < 16; ++x) glyph += pixelAt(box, x, y) == 0x809188u;
    EXPECT_GT(glyph, 20);  // the close cross, not an empty box
    EXPECT_EQ(p->Label2->Font().Name, "Marlett");
    EXPECT_EQ(p->Label2->Caption(), "r");
}

// A right press leaves the box raised. A left press sinks it, swapping the light and dark edges,
// with no event. The release raises the box again and then CloseClick. A click on the glyph at 9,
// 9 raises CloseClick as well.
TEST_F(PanelFixture, ClosePressLookAndCloseClick) {
    auto* p = make(distinctEdges());
    test::EventLog log;
    log.attach(*p);
    // Right press: no change.
    test::sendMouse(p->Picture2, QEvent::MouseButtonPress, {1, 1}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(pixelAt(p->Picture2->snapshot(), 0, 9), kLight);
    test::sendMouse(p->Picture2, QEvent::MouseButtonRelease, {1, 1}, Qt::RightButton, Qt::NoButton);
    // Left press: sunken until release; only the click raises CloseClick.
    test::sendMouse(p->Picture2, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    QImage box = p->Picture2->snapshot();
    EXPECT_EQ(pixelAt(box, 0, 9), kDark);    // left
    EXPECT_EQ(pixelAt(box, 9, 0), kDark);    // top
    EXPECT_EQ(pixelAt(box, 17, 9), kLight);  // right
    EXPECT_EQ(pixelAt(box, 9, 17), kLight);  // bottom
    EXPECT_TRUE(log.events.empty());
    test::sendMouse(p->Picture2, QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, Qt::NoButton);
    box = p->Picture2->snapshot();
    EXPECT_EQ(pixelAt(box, 0, 9), kLight);
    EXPECT_EQ(pixelAt(box, 17, 9), kDark);
    EXPECT_EQ(log.joined(), "CloseClick");
    // The glyph clicks too.
    log.events.clear();
    test::click(p->Picture2, {9, 9});
    EXPECT_EQ(log.joined(), "CloseClick");
}

// The press at 35, 12 lands on the title at 30, 9, so it logs 5, 3. The title keeps the mouse, so
// the move and release outside it still report title coordinates, 105, 53. Face clicks use panel
// coordinates and add Click. Icon clicks raise only IconMouseDown and IconMouseUp.
TEST_F(PanelFixture, TitleFaceAndIconEvents) {
    auto* p = make();
    test::EventLog log;
    log.attach(*p);
    test::sendMouse(p, QEvent::MouseButtonPress, {35, 12}, Qt::LeftButton, Qt::LeftButton);
    test::sendMouse(p, QEvent::MouseMove, {135, 62}, Qt::NoButton, Qt::LeftButton);  // captured by the title
    test::sendMouse(p, QEvent::MouseButtonRelease, {135, 62}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.joined(), "TitleMouseDown 1 0 5 3, TitleMouseMove 1 0 105 53, TitleMouseUp 1 0 105 53");
    log.events.clear();
    test::click(p, {200, 200});
    EXPECT_EQ(log.joined(), "MouseDown 1 0 200 200, MouseUp 1 0 200 200, Click");
    log.events.clear();
    test::click(p->Picture1, {3, 4});
    EXPECT_EQ(log.joined(), "IconMouseDown 1 0 3 4, IconMouseUp 1 0 3 4");
    log.events.clear();
    test::doubleClick(p, {40, 15});
    EXPECT_EQ(log.joined(),
              "TitleMouseDown 1 0 10 6, TitleMouseUp 1 0 10 6, Click, DblClick, TitleMouseUp 1 0 10 6");
}

// The keys are stored in lower case. Hiding the icon does not move the title, and setCerrar shows
// the close box again at once.
TEST_F(PanelFixture, CerrarAndIconHide) {
    qt::PropertyBag bag;
    bag.set("cerrar", false);
    bag.set("icon", false);
    auto* p = make(bag);
    EXPECT_FALSE(p->Cerrar());
    EXPECT_FALSE(p->Picture2->isVisibleTo(p));
    EXPECT_FALSE(p->Picture1->isVisibleTo(p));
    EXPECT_EQ(p->Label1->Left(), 30);  // the title does not move into the icon's place
    p->setCerrar(true);
    EXPECT_TRUE(p->Picture2->isVisibleTo(p));
}

// The new size reaches the shadow's font, but the title keeps its fixed top, left and height.
TEST_F(PanelFixture, FontChangesDoNotMoveTheTitle) {
    auto* p = make();
    p->setFontSize(20);
    EXPECT_EQ(p->Label1->Top(), 9);
    EXPECT_EQ(p->Label1->Left(), 30);
    EXPECT_EQ(p->Label1->Height(), 18);
    EXPECT_EQ(p->shadow1->Font().Size, 20);
}

// BackColor is passed on to the close box. Four setters give four bag entries, and a copy placed
// from them gets the dark colour on Line1B[1].
TEST_F(PanelFixture, BackColorColoursTheCloseBoxToo) {
    auto* p = make();
    p->setBackColor(0x112233);
    EXPECT_EQ(p->Picture2->BackColor(), 0x112233u);
    qt::PropertyBag bag;
    p->setTitle("Vorlet 1.0");
    p->setColor3DDark(0x222E28);
    p->setDropShadow(true);
    p->WriteProperties(bag);
    EXPECT_EQ(bag.size(), 4u);
    auto* copy = make(bag);
    EXPECT_EQ(copy->Title(), "Vorlet 1.0");
    EXPECT_EQ(copy->Picture2->BackColor(), 0x112233u);
    EXPECT_EQ(copy->Line1B[1]->BorderColor(), 0x222E28u);
    EXPECT_TRUE(copy->DropShadow());
}

// Positions are relative to the panel: 600 units places the child 40 pixels in from the panel's
// corner, and the panel becomes its parent.
TEST_F(PanelFixture, HoldsControlsOfTheWindow) {
    auto* p = make();
    auto* child = qt::placeControl<elpanel>(p, "inner", -1, {}, 600, 600, 1500, 1500);
    EXPECT_EQ(child->parentWidget(), p);
    EXPECT_EQ(child->geometry(), QRect(40, 40, 100, 100));
}
