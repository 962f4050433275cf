#include "windows/TitleDragForm.h"

#include "platform/qt/Cursor.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vorlet;

namespace {

class DragWindow : public windows::TitleDragForm {
public:
    DragWindow() : TitleDragForm("DragWindow") { resize(200, 100); }
};

struct DragFixture : ::testing::Test {
    DragFixture() { previous = qt::setCursorService(&cursor); }
    ~DragFixture() override { qt::setCursorService(previous); }

    void down(std::int16_t button, float x, float y) {
        std::int16_t shift = 0;
        w.elpanel1_TitleMouseDown(button, shift, x, y);
    }
    void moveTo(int screenX, int screenY, std::int16_t held) {
        cursor.at = QPoint(screenX, screenY);
        std::int16_t shift = 0;
        float x = 1, y = 1;   // the title's own coordinates play no part in a move
        w.elpanel1_TitleMouseMove(held, shift, x, y);
    }
    void up(std::int16_t button) {
        std::int16_t shift = 0;
        float x = 0, y = 0;
        w.elpanel1_TitleMouseUp(button, shift, x, y);
    }

    qt::ScriptedCursor cursor;
    qt::CursorService* previous;
    DragWindow w;
};

TEST_F(DragFixture, CornerFollowsThePointerLessThePressOffsetInTwips) {
    w.setLeft(1500);
    w.setTop(1500);
    EXPECT_EQ(w.m_Dragging, 0);
    down(1, 45, 6);
    EXPECT_EQ(w.m_Dragging, 1);
    EXPECT_EQ(w.m_DragX, 45);
    EXPECT_EQ(w.m_DragY, 6);
    // The offset is turned into twips as the pointer is, so the window keeps
    // its place under the pointer.
    moveTo(300, 200, 1);
    EXPECT_EQ(w.Left(), 300 * 15 - 45 * 15);
    EXPECT_EQ(w.Top(), 200 * 15 - 6 * 15);
    moveTo(310, 205, 1);
    EXPECT_EQ(w.Left(), 3975);
    EXPECT_EQ(w.Top(), 2985);
    up(1);
    EXPECT_EQ(w.m_Dragging, 0);
    moveTo(500, 500, 0);
    EXPECT_EQ(w.Left(), 3975);
    EXPECT_EQ(w.Top(), 2985);
}

TEST_F(DragFixture, MovesWithoutAPressDoNothing) {
    w.setLeft(1500);
    w.setTop(750);
    moveTo(300, 200, 1);
    EXPECT_EQ(w.Left(), 1500);
    EXPECT_EQ(w.Top(), 750);
}

TEST_F(DragFixture, AnyButtonDrags) {
    for (std::int16_t button : {std::int16_t(2), std::int16_t(4)}) {
        down(button, 10, 3);
        moveTo(100, 50, button);
        EXPECT_EQ(w.Left(), 1350) << button;
        EXPECT_EQ(w.Top(), 705) << button;
        up(button);
        w.setLeft(0);
        w.setTop(0);
    }
}

TEST_F(DragFixture, DragEndsWhenItsButtonIsNoLongerHeldEvenWithoutARelease) {
    w.setLeft(0);
    w.setTop(0);
    down(1, 10, 10);
    moveTo(100, 100, 1);
    EXPECT_EQ(w.Left(), 1350);
    // The release went elsewhere: the next move arrives with no button held.
    moveTo(200, 200, 0);
    EXPECT_EQ(w.m_Dragging, 0);
    EXPECT_EQ(w.Left(), 1350);
    // Holding another button afterwards does not revive the drag.
    moveTo(300, 300, 2);
    EXPECT_EQ(w.Left(), 1350);
    EXPECT_EQ(w.Top(), 1350);

    // A right-button drag ends when the right button comes up, whatever else is held.
    down(2, 0, 0);
    moveTo(20, 20, 2 | 1);
    EXPECT_EQ(w.Left(), 300);
    moveTo(40, 40, 1);
    EXPECT_EQ(w.m_Dragging, 0);
    EXPECT_EQ(w.Left(), 300);
}

}  // namespace
