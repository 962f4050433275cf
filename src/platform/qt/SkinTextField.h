#pragma once
// The borderless single-line text box inside a skinned control.
//
// It raises the classic key and mouse events with their arguments by
// reference: a KeyPress handler that sets KeyAscii to 0 swallows the key, one
// that changes it types the new character instead. The length limit applies
// to what the user types or pastes, never to text set from code, and 0 means
// no limit (Qt's own maxLength would cut text set from code and treats 0 as
// "nothing fits"). Its colours do not change when it or its window is
// disabled.

#include "platform/qt/SkinFace.h"
#include "platform/qt/StdFont.h"

#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <string>

namespace vorlet::qt {

class SkinTextField : public QLineEdit {
public:
    explicit SkinTextField(QWidget* parent = nullptr);

    std::string Text() const { return text().toStdString(); }
    void setTextValue(const std::string& t);

    std::int32_t MaxLength() const { return maxChars_; }
    void setMaxLength(std::int32_t n) { maxChars_ = n < 0 ? 0 : n; }

    std::uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(std::uint32_t c);
    std::uint32_t BackColor() const { return backColor_; }
    void setBackColor(std::uint32_t c);
    const StdFont& Font() const { return font_; }
    void setFont(const StdFont& f);

    std::function<void(std::int16_t& keyCode, std::int16_t& shift)> KeyDown;
    std::function<void(std::int16_t& keyCode, std::int16_t& shift)> KeyUp;
    std::function<void(std::int16_t& keyAscii)> KeyPress;
    PieceHandlers mouse;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void applyPalette();
    void limitEdit(const QString& edited);

    std::int32_t maxChars_ = 0;
    std::uint32_t foreColor_ = 0xFFFFFF;
    std::uint32_t backColor_ = 0x37463E;
    StdFont font_;
    QString lastText_;
    bool pressed_ = false;
    bool inDoubleClick_ = false;
};

// The classic key code of a Qt key (letters and digits as their capitals and
// digits, 8 backspace, 13 enter, 27 escape, 37-40 arrows, 112.. F-keys).
std::int16_t classicKeyCode(int qtKey);

}  // namespace vorlet::qt
