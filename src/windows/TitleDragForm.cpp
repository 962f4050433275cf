/*
 * Moves a window with a title panel by dragging its title. connectTitleDrag must be called before
 * the first press, and its press handler records where the title label lies in the window before
 * it calls elpanel1_TitleMouseDown. The three handlers share m_Dragging, m_DragX, m_DragY,
 * m_dragButton and m_titleOrigin. A move with no press before it returns at once.
 */
#include "windows/TitleDragForm.h"

#include "controls/elpanel.h"
#include "platform/core/Convert.h"
#include "platform/qt/Cursor.h"

namespace vorlet::windows {

void TitleDragForm::elpanel1_TitleMouseDown(std::int16_t& Button, std::int16_t&, float& X, float& Y) {
    m_Dragging = 1;
    m_DragX = X;
    m_DragY = Y;
    m_dragButton = Button;
}

void TitleDragForm::elpanel1_TitleMouseMove(std::int16_t& Button, std::int16_t&, float&, float&) {
    if (m_Dragging != 1) return;
    // A release that went elsewhere (a message box took the pointer, the
    // button came up outside the window) must not leave the window following
    // the pointer with no button held.
    if (m_dragButton != 0 && (Button & m_dragButton) == 0) {
        m_Dragging = 0;
        return;
    }
    const QPoint pointer = qt::cursorPosition();
    // Example: label at (4, 2) in the window and a press at (10, 5) in the label give an offset of
    // 14 pixels, or 210 twips, across. With the pointer at x 500, left is 7500 - 210 = 7290 twips,
    // which is 486 pixels, 14 to the left of the pointer.
    const double offsetY = (double(m_titleOrigin.y()) + double(m_DragY)) * qt::kTwipsPerPixel;
    const double offsetX = (double(m_titleOrigin.x()) + double(m_DragX)) * qt::kTwipsPerPixel;
    setTop(CLng(double(pointer.y()) * qt::kTwipsPerPixel - offsetY));
    setLeft(CLng(double(pointer.x()) * qt::kTwipsPerPixel - offsetX));
}

void TitleDragForm::elpanel1_TitleMouseUp(std::int16_t&, std::int16_t&, float&, float&) {
    m_Dragging = 0;
}

void TitleDragForm::connectTitleDrag(controls::elpanel& panel) {
    panel.connect("TitleMouseDown", [this, &panel](qt::EventArgs& a) {
        const controls::SkinLabel& title = *panel.Label1;
        // Taken at every press, so the offset follows the label even if the panel's layout changed
        // since the last drag.
        m_titleOrigin = panel.mapTo(this, QPoint(int(title.Left()), int(title.Top())));
        elpanel1_TitleMouseDown(a.Button, a.Shift, a.X, a.Y);
    });
    panel.connect("TitleMouseMove", [this](qt::EventArgs& a) {
        elpanel1_TitleMouseMove(a.Button, a.Shift, a.X, a.Y);
    });
    panel.connect("TitleMouseUp", [this](qt::EventArgs& a) {
        elpanel1_TitleMouseUp(a.Button, a.Shift, a.X, a.Y);
    });
}

}  // namespace vorlet::windows
