// The New Sprite and preview windows are dragged by their title panels, as
// the main window is.
#include "windows/Form1.h"
#include "windows/Form2.h"
#include "windows/Form7.h"

#include "controls/elpanel.h"
#include "platform/qt/Cursor.h"
#include "platform/qt/WindowRegistry.h"

#include "support/QtTestEvents.h"

#include <gtest/gtest.h>

using namespace vorlet;

namespace {

struct DialogDragFixture : ::testing::Test {
    DialogDragFixture() { previous = qt::setCursorService(&cursor); }
    ~DialogDragFixture() override {
        qt::Forms::unloadAll();
        test::runDeferredDeletes();
        qt::setCursorService(previous);
    }

    // Press on the title at (45, 6) of its label, which starts at (30, 9) in
    // the window, move the pointer to screen pixel (310, 205), release; the
    // button is the right one, which drags too. The window's corner keeps
    // its distance from the pointer: (75, 15) pixels, 1125 and 225 twips.
    template <class W>
    void drag(W& w) {
        w.Show();
        QWidget* panel = w.elpanel1;
        const QPoint title(30 + 45, 9 + 6);
        test::sendMouse(panel, QEvent::MouseButtonPress, title, Qt::RightButton, Qt::RightButton);
        EXPECT_EQ(w.m_Dragging, 1);
        cursor.at = {310, 205};
        test::sendMouse(panel, QEvent::MouseMove, title + QPoint(1, 1), Qt::NoButton, Qt::RightButton);
        EXPECT_EQ(w.Left(), 310 * 15 - 75 * 15);
        EXPECT_EQ(w.Top(), 205 * 15 - 15 * 15);
        test::sendMouse(panel, QEvent::MouseButtonRelease, title, Qt::RightButton, Qt::NoButton);
        EXPECT_EQ(w.m_Dragging, 0);
        cursor.at = {400, 300};
        test::sendMouse(panel, QEvent::MouseMove, title, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(w.Left(), 3525);
    }

    qt::ScriptedCursor cursor;
    qt::CursorService* previous;
};

TEST_F(DialogDragFixture, NewSpriteWindow) { drag(qt::Forms::get<windows::Form2>()); }

TEST_F(DialogDragFixture, PreviewWindow) { drag(qt::Forms::get<windows::Form7>()); }

}  // namespace
