#pragma once
// A window dragged by its title panel. The five windows with a title panel
// share these handlers: a press on the title remembers where it was taken,
// every move while held puts the window's corner that far from the pointer,
// so the window keeps its place under the pointer.
//
// Positions are in twips at a fixed 15 twips per pixel. The panel reports the
// press in pixels of its title label; the offset from the window's corner is
// that plus the label's place in the window, turned into twips like the
// pointer before it is subtracted.

#include "platform/qt/CustomControl.h"
#include "platform/qt/Window.h"

#include <QPoint>

#include <cstdint>

namespace vorlet::controls {
class elpanel;
}

namespace vorlet::windows {

class TitleDragForm : public qt::Window {
    Q_OBJECT
public:
    using qt::Window::Window;

    // Mouse buttons as the title panel reports them: 1 left, 2 right,
    // 4 middle; on a move, the buttons held.
    void elpanel1_TitleMouseDown(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void elpanel1_TitleMouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void elpanel1_TitleMouseUp(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);

    int m_Dragging = 0;
    float m_DragX = 0;
    float m_DragY = 0;

protected:
    // Hands the title panel's three mouse events to the handlers above.
    void connectTitleDrag(controls::elpanel& panel);

private:
    // Where the title label's top-left corner lies in the window, in pixels,
    // taken at the press.
    QPoint m_titleOrigin;
    // The button that started the drag: once it is up the drag is over, even
    // when its release never reached the title.
    std::int16_t m_dragButton = 0;
};

}  // namespace vorlet::windows
