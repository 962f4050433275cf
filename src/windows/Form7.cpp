/*
 * Builds the preview window and runs its playback. design lays out the title panel, frame,
 * picture, glyph labels and a disabled timer. loaded binds them to the members, wires the clicks,
 * the tick and the title drag, then calls Form_Load. Play and stop only switch the timer and which
 * glyph is lit. Each tick draws the current frame into Picture1 and advances it, wrapping at
 * Form1's list count. SetRate is the only path that changes the rate after Form_Load, and it keeps
 * the interval and the caption in step.
 */
#include "windows/Form7.h"

#include "controls/elframe.h"
#include "controls/elpanel.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Timer.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "windows/DialogProtocol.h"
#include "windows/Form1.h"
#include "windows/SkinColors.h"
#include "windows/SkinnedControls.h"

#include <string>

namespace vorlet::windows {

namespace {

constexpr std::uint32_t kGlyph = 0xC0C0C0;

constexpr int kWidth = 280;
constexpr int kHeight = 332;

// Every glyph sits on the title panel at top 302, 20 x 20, in Marlett 12 points; only the name,
// caption, left and colour vary.
qt::ControlRow glyph(const char* name, const char* caption, int left, std::uint32_t colour) {
    return {"Label", name, -1, "elpanel1", left, 302, 20, 20,
            {{"Caption", caption}, {"FontName", "Marlett"}, {"FontSize", 12.0},
             {"ForeColor", colour}}};
}

}  // namespace

Form7::Form7() : TitleDragForm("Form7") {
    registerSkinnedControls();
    setWindowTitle("Animation Preview");
    setFixedSize(kWidth, kHeight);
}

// The picture in its sunken frame, the play and stop glyphs below it on the
// left, the rate with its two glyphs on the right.
qt::WindowDesign Form7::design() const {
    // The Timer row starts with interval 0; Form_Load sets the real one.
    return {
        {"elpanel", "elpanel1", -1, "", 0, 0, kWidth, kHeight,
         {{"Title", "Animation Preview"}, {"Color3DDark", kDark}}},
        {"elframe", "elframe5", -1, "elpanel1", 10, 36, 260, 260,
         {{"BackColor", kWell}, {"Color3DDark", kDark}}},
        glyph("Label1", "g", 14, kAccent),
        glyph("Label2", "4", 38, 0),
        glyph("Label4", "3", 184, kGlyph),
        {"Label", "Label5", -1, "elpanel1", 204, 304, 46, 16,
         {{"Caption", "15 fps"}, {"FontName", "Tahoma"}, {"FontSize", 8.25},
          {"ForeColor", kGlyph}, {"Alignment", 2}}},
        glyph("Label3", "4", 252, kGlyph),
        // On the window itself, in front of the panel.
        {"PictureBox", "Picture1", -1, "", 12, 38, 256, 256,
         {{"BackColor", kWell}, {"ToolTipText", "DblClick To Preview Animation"}}},
        {"Timer", "Timer1", -1, "", 0, 0, 0, 0, {{"Enabled", false}, {"Interval", 0}}},
    };
}

void Form7::loaded() {
    elpanel1 = controlAs<controls::elpanel>("elpanel1");
    elframe5 = controlAs<controls::elframe>("elframe5");
    Picture1 = controlAs<qt::PictureBox>("Picture1");
    Timer1 = controlAs<qt::Timer>("Timer1");
    Label1 = controlAs<qt::GlyphLabel>("Label1");
    Label2 = controlAs<qt::GlyphLabel>("Label2");
    Label3 = controlAs<qt::GlyphLabel>("Label3");
    Label4 = controlAs<qt::GlyphLabel>("Label4");
    Label5 = controlAs<qt::GlyphLabel>("Label5");

    connect(Label1, &qt::GlyphLabel::Click, this, &Form7::Label1_Click);
    connect(Label2, &qt::GlyphLabel::Click, this, &Form7::Label2_Click);
    connect(Label3, &qt::GlyphLabel::Click, this, &Form7::Label3_Click);
    connect(Label4, &qt::GlyphLabel::Click, this, &Form7::Label4_Click);
    connect(Timer1, &qt::Timer::Tick, this, &Form7::Timer1_Timer);
    elpanel1->connect("CloseClick", [this](qt::EventArgs&) { elpanel1_CloseClick(); });
    connectTitleDrag(*elpanel1);

    // Runs after the bindings above because it uses Timer1.
    Form_Load();
}

void Form7::Form_Load() {
    m_CurFrame = 0;
    m_Fps = 15;
    // 1000 / 15 gives 66 ms.
    Timer1->setInterval(1000 / m_Fps);
}

void Form7::Label1_Click() {
    Label2->setForeColor(0);
    Label1->setForeColor(kAccent);
    Timer1->setEnabled(false);
}

void Form7::Label2_Click() {
    Label1->setForeColor(0);
    Label2->setForeColor(kAccent);
    Timer1->setEnabled(true);
}

void Form7::SetRate(std::int16_t fps) {
    m_Fps = fps;
    // Whole milliseconds, rounded down.
    Timer1->setInterval(1000 / m_Fps);
    // At 60 fps the interval is 1000 / 60 = 16 ms, so the real rate runs a little above the
    // caption.
    Label5->setCaption(QString::fromStdString(std::to_string(m_Fps) + " fps"));
}

void Form7::Label3_Click() {
    // 60 is the upper bound; clicks beyond it are ignored.
    if (m_Fps < 60) SetRate(static_cast<std::int16_t>(m_Fps + 1));
}

void Form7::Label4_Click() {
    // The floor of 1 keeps m_Fps above zero, so the division in SetRate never divides by zero.
    if (m_Fps > 1) SetRate(static_cast<std::int16_t>(m_Fps - 1));
}

void Form7::Timer1_Timer() {
    // Draws before advancing, so the first tick after play shows the frame the last stop left in
    // m_CurFrame.
    DrawFrame(m_CurFrame, Picture1->surface());
    // Read on every tick, so frames added to or removed from the list take effect at once. With 3
    // frames the ticks show 0, 1, 2, 0; with an empty list the position stays at 0.
    const int count = qt::Forms::get<Form1>().List1->ListCount();
    if (m_CurFrame + 1 <= count - 1)
        ++m_CurFrame;
    else
        m_CurFrame = 0;
}

void Form7::elpanel1_CloseClick() { closeDialog(qt::Forms::get<Form1>(), *this); }

}  // namespace vorlet::windows
