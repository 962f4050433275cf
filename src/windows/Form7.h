#pragma once
// The animation preview: plays the document's frames in list order on a
// window timer, with glyphs to play, stop, speed up and slow down. It opens
// stopped at 15 frames per second with the first frame shown; the lit glyph
// of play and stop is the only sign of the playing state.

#include "windows/TitleDragForm.h"

#include <cstdint>

namespace vorlet::controls {
class elframe;
class elpanel;
}  // namespace vorlet::controls

namespace vorlet::qt {
class GlyphLabel;
class PictureBox;
class Timer;
}  // namespace vorlet::qt

namespace vorlet::windows {

class Form7 : public TitleDragForm {
    Q_OBJECT
public:
    Form7();

    void Form_Load();
    void Label1_Click();  // stop
    void Label2_Click();  // play
    void Label3_Click();  // faster
    void Label4_Click();  // slower
    void Timer1_Timer();
    void elpanel1_CloseClick();

    controls::elpanel* elpanel1 = nullptr;
    controls::elframe* elframe5 = nullptr;
    qt::PictureBox* Picture1 = nullptr;
    qt::Timer* Timer1 = nullptr;
    qt::GlyphLabel* Label1 = nullptr;
    qt::GlyphLabel* Label2 = nullptr;
    qt::GlyphLabel* Label3 = nullptr;
    qt::GlyphLabel* Label4 = nullptr;
    qt::GlyphLabel* Label5 = nullptr;

    // The list position shown by the next tick. Wider than the 16 bits the
    // rest of the program would suggest, so a list of more than 32767 frames
    // wraps to the first one instead of overflowing.
    std::int32_t m_CurFrame = 0;
    std::int16_t m_Fps = 15;

protected:
    qt::WindowDesign design() const override;
    void loaded() override;
    // Alt+F4 or the task bar: what the close box does.
    void windowManagerClose() override { elpanel1_CloseClick(); }

private:
    void SetRate(std::int16_t fps);
};

}  // namespace vorlet::windows
