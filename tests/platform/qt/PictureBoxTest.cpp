/*
 * Checks how a PictureBox takes its geometry, tooltip and drawing surface from a design row, how a
 * surface refresh resizes the widget and shows drawn pixels, how a border shrinks the surface, and
 * which presses raise Click.
 */
#include "platform/qt/PictureBox.h"

#include "support/QtTestEvents.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::qt;

namespace {

TEST(PictureBox, ShowsTheSurfaceAndTakesItsSizeOnRefresh) {
    PictureBox box;
    // The row places the box at (4,5), 256 by 256; BackColor is 0xBBGGRR, so 0x37463E shows red
    // 0x3E, green 0x46, blue 0x37.
    ControlRow row{"PictureBox", "Picture1", -1, "", 4, 5, 256, 256,
                   {{"BackColor", 0x37463Eu}, {"ToolTipText", "DblClick To Preview Animation"}}};
    box.applyDesign(row);
    EXPECT_EQ(box.geometry(), QRect(4, 5, 256, 256));
    EXPECT_EQ(box.toolTip(), "DblClick To Preview Animation");
    EXPECT_EQ(box.surface().ScaleWidth(), 256);

    // Drawing shrinks the surface to a frame's size; the refresh that ends a
    // drawing brings the widget along.
    Surface& s = box.surface();
    s.setWidth(3);
    s.setHeight(2);
    s.PSet(0, 0, 0x0000FF);   // red
    s.PSet(2, 1, 0xFF0000);   // blue
    // The refresh resizes the widget to the 3 by 2 surface; pixel (1,0), never set, keeps the back
    // colour.
    s.Refresh();
    EXPECT_EQ(box.size(), QSize(3, 2));
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(2, 1), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(1, 0), QColor(0x3E, 0x46, 0x37));
}

TEST(PictureBox, BorderSitsInsideTheOuterSize) {
    PictureBox box;
    box.applyDesign({"PictureBox", "P", -1, "", 0, 0, 20, 10, {{"BorderStyle", 1}}});
    // The border takes one pixel off each side: 20-2=18 wide and 10-2=8 high, while the widget
    // keeps its designed size.
    EXPECT_EQ(box.surface().widthPixels(), 18);
    EXPECT_EQ(box.surface().heightPixels(), 8);
    EXPECT_EQ(box.size(), QSize(20, 10));
}

TEST(PictureBox, LeftClickRaisesClick) {
    PictureBox box;
    box.applyDesign({"PictureBox", "P", -1, "", 0, 0, 20, 20, {}});
    box.show();
    int clicks = 0;
    QObject::connect(&box, &PictureBox::Click, [&] { ++clicks; });
    // A right-button click raises no Click.
    test::click(&box, {5, 5}, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(clicks, 0);
    test::click(&box, {5, 5});
    EXPECT_EQ(clicks, 1);
    // Released outside: no click.
    test::sendMouse(&box, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    // (50,5) lies outside the 20 by 20 box, so this press and release raise no Click.
    test::sendMouse(&box, QEvent::MouseButtonRelease, {50, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
