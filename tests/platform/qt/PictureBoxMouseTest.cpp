/*
 * Checks that a PictureBox with a one-pixel border reports presses and moves through its MouseDown
 * and MouseMove signals, with button and shift codes and the position inside the border.
 */
#include "platform/qt/PictureBox.h"

#include "support/QtTestEvents.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorlet;
using namespace vorlet::qt;

namespace {

// The arguments of one signal as received, kept so the checks can run after every event has been
// sent.
struct Report {
    int button, shift;
    float x, y;
};

// Presses and moves come with the buttons and the position inside the
// border, so a picker reads the pixel under the pointer.
TEST(PictureBoxMouse, PressAndMoveReportButtonsAndInnerPosition) {
    PictureBox box;
    box.applyDesign({"PictureBox", "Picture2", -1, "", 0, 0, 44, 22, {{"BorderStyle", 1}}});
    std::vector<Report> downs, moves;
    QObject::connect(&box, &PictureBox::MouseDown,
                     [&](int b, int s, float x, float y) { downs.push_back({b, s, x, y}); });
    QObject::connect(&box, &PictureBox::MouseMove,
                     [&](int b, int s, float x, float y) { moves.push_back({b, s, x, y}); });

    // A move with no button held reports button 0, and at 5-1=4 in x because of the border.
    test::sendMouse(&box, QEvent::MouseMove, {5, 6}, Qt::NoButton, Qt::NoButton);
    // The press at (3,4) is reported at (2,3); the right button gives 2 and Shift gives shift 1.
    test::sendMouse(&box, QEvent::MouseButtonPress, {3, 4}, Qt::RightButton, Qt::RightButton,
                    Qt::ShiftModifier);
    // A move while the right button is held reports button 2, at y 8-1=7.
    test::sendMouse(&box, QEvent::MouseMove, {7, 8}, Qt::NoButton, Qt::RightButton);

    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].button, 2);
    EXPECT_EQ(downs[0].shift, 1);
    EXPECT_FLOAT_EQ(downs[0].x, 2);
    EXPECT_FLOAT_EQ(downs[0].y, 3);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].button, 0);
    EXPECT_FLOAT_EQ(moves[0].x, 4);
    EXPECT_EQ(moves[1].button, 2);
    EXPECT_FLOAT_EQ(moves[1].y, 7);
}

}  // namespace
