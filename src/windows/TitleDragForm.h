#pragma once
// A window dragged by its title panel. The five windows with a title panel
// share these handlers: a press on the title remembers where it was taken,
// every move while held puts the window's corner that far from the pointer.
//
// Positions are in twips at a fixed 15 twips per pixel, and the press offset
// is subtracted as it comes, in pixels: the corner lands within a fifteenth
// of the offset on the first move and follows the pointer from there.

#include "platform/qt/CustomControl.h"
#include "platform/qt/Window.h"

#include <cstdint>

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
    void connectTitleDrag(qt::CustomControl& panel);

private:
    // The button that started the drag: once it is no longer held the drag
    // is over, even when its release never reached the title.
    std::int16_t m_dragButton = 0;
};

}  // namespace vorlet::windows
