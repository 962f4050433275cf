#pragma once
// The closing picture: a window holding one picture and a timer. A click on
// the window or a tick of the timer ends the program. Nothing in the program
// shows it.

#include "platform/qt/Window.h"

namespace vorlet::qt {
class PictureBox;
class Timer;
}  // namespace vorlet::qt

namespace vorlet::windows {

class Form9 : public qt::Window {
    Q_OBJECT
public:
    Form9();

    void Form_Click();
    void Timer1_Timer();

    qt::PictureBox* Picture1 = nullptr;
    qt::Timer* Timer1 = nullptr;

protected:
    qt::WindowDesign design() const override;
    void loaded() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_leftPressed = false;
};

}  // namespace vorlet::windows
