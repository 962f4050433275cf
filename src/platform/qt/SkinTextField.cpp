/*
 * A frameless one-line text field that raises classic key and mouse events around Qt's own
 * handling and shows the same colours in every state. A key press first raises KeyDown with a
 * classic key code and the shift state. A single printable character then goes to KeyPress, which
 * may swallow it or replace it before Qt edits the text. Every text change is kept in lastText_,
 * so that a user edit that passes maxChars_ can be cut back by comparing it with the text before
 * it.
 */
#include "platform/qt/SkinTextField.h"

#include "platform/qt/SkinColor.h"
#include "platform/qt/TextMetrics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

namespace vorlet::qt {

// Letters and digits keep Qt's key value, which is their upper-case ASCII code. F1 to F24 map from
// 112 upward, so F5 gives 116. Any key not listed gives 0.
std::int16_t classicKeyCode(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::int16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::int16_t>(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

SkinTextField::SkinTextField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setFont(font_);
    applyPalette();
    // textChanged fires for text set in code as well as for user edits, so lastText_ follows both,
    // including the setText in limitEdit.
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { lastText_ = t; });
    // textEdited fires only for user edits, so text set in code is never cut to maxChars_.
    QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { limitEdit(t); });
}

void SkinTextField::setTextValue(const std::string& t) { setText(QString::fromStdString(t)); }

void SkinTextField::limitEdit(const QString& edited) {
    // A maxChars_ of zero or less means no limit.
    if (maxChars_ <= 0 || edited.size() <= maxChars_) return;
    // Find what the edit inserted: the part between what it kept of the old
    // text at the front and at the back.
    const QString old = lastText_;
    qsizetype prefix = 0;
    const qsizetype common = std::min(old.size(), edited.size());
    while (prefix < common && old[prefix] == edited[prefix]) ++prefix;
    qsizetype suffix = 0;
    // Bounding the suffix by common - prefix keeps the kept front and back from overlapping in the
    // shorter string.
    while (suffix < common - prefix && old[old.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    // Example: with maxChars_ 5, old "abcd" and edited "abXYZcd", prefix is 2 and suffix is 2.
    // That gives inserted 3, kept 4, room 1 and take 1, so the result is "abXcd" with the cursor
    // at 3.
    const qsizetype inserted = edited.size() - prefix - suffix;
    if (inserted <= 0) return;  // a deletion never runs into the limit
    const qsizetype kept = edited.size() - inserted;
    // If the kept text alone is already longer than the limit, room is 0 and the whole insertion
    // is dropped.
    const qsizetype room = std::max<qsizetype>(0, maxChars_ - kept);
    const qsizetype take = std::min(room, inserted);
    const QString limited = edited.left(prefix) + edited.mid(prefix, take) + edited.right(suffix);
    setText(limited);
    setCursorPosition(static_cast<int>(prefix + take));
}

void SkinTextField::setForeColor(std::uint32_t c) {
    foreColor_ = c;
    applyPalette();
}

void SkinTextField::setBackColor(std::uint32_t c) {
    backColor_ = c;
    applyPalette();
}

void SkinTextField::setFont(const StdFont& f) {
    font_ = f;
    QLineEdit::setFont(toQFont(f));
}

void SkinTextField::applyPalette() {
    // The same colours in every group: a disabled field or window is not greyed.
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, toQColor(backColor_));
        pal.setColor(group, QPalette::Window, toQColor(backColor_));
        pal.setColor(group, QPalette::Text, toQColor(foreColor_));
        pal.setColor(group, QPalette::WindowText, toQColor(foreColor_));
    }
    setPalette(pal);
    setAutoFillBackground(true);
}

void SkinTextField::keyPressEvent(QKeyEvent* e) {
    std::int16_t keyCode = classicKeyCode(e->key());
    std::int16_t shift = shiftState(e->modifiers());
    if (KeyDown) KeyDown(keyCode, shift);

    const QString text = e->text();
    // Only one character below 256 typed without Ctrl goes through KeyPress; Ctrl combinations and
    // other input go straight to Qt.
    if (text.size() == 1 && text[0].unicode() < 256 && !(e->modifiers() & Qt::ControlModifier)) {
        std::int16_t ascii = static_cast<std::int16_t>(text[0].unicode());
        const std::int16_t original = ascii;
        if (KeyPress) KeyPress(ascii);
        if (ascii == 0) return;  // the handler swallowed the key
        // A replaced character is applied by hand and the original is not passed to Qt. Code 8
        // deletes backwards, a printable replacement is inserted, and anything else is dropped.
        if (ascii != original) {
            // Only the low byte of the replacement is used as the character.
            const QChar ch(static_cast<char16_t>(static_cast<std::uint8_t>(ascii)));
            if (ascii == 8)
                backspace();
            else if (ch.isPrint())
                insert(QString(ch));
            return;
        }
    }
    // An unchanged character, and any key that KeyPress never saw, gets Qt's normal editing.
    QLineEdit::keyPressEvent(e);
}

void SkinTextField::keyReleaseEvent(QKeyEvent* e) {
    std::int16_t keyCode = classicKeyCode(e->key());
    std::int16_t shift = shiftState(e->modifiers());
    if (KeyUp) KeyUp(keyCode, shift);
    QLineEdit::keyReleaseEvent(e);
}

namespace {
MouseArgs mouseArgs(const QMouseEvent* e, std::int16_t button) {
    MouseArgs a;
    a.Button = button;
    a.Shift = shiftState(e->modifiers());
    a.X = static_cast<float>(e->position().x());
    a.Y = static_cast<float>(e->position().y());
    return a;
}
// Any button other than left, right or middle gives 0.
std::int16_t code(Qt::MouseButton b) {
    return b == Qt::LeftButton ? kLeftButton : b == Qt::RightButton ? kRightButton
                                           : b == Qt::MiddleButton ? kMiddleButton : 0;
}
}  // namespace

void SkinTextField::mousePressEvent(QMouseEvent* e) {
    pressed_ = true;
    MouseArgs a = mouseArgs(e, code(e->button()));
    if (mouse.MouseDown) mouse.MouseDown(a);
    QLineEdit::mousePressEvent(e);
}

void SkinTextField::mouseMoveEvent(QMouseEvent* e) {
    std::int16_t buttons = 0;
    // A move reports every held button as a mask, so left and right held together give 3.
    if (e->buttons() & Qt::LeftButton) buttons |= kLeftButton;
    if (e->buttons() & Qt::RightButton) buttons |= kRightButton;
    if (e->buttons() & Qt::MiddleButton) buttons |= kMiddleButton;
    MouseArgs a = mouseArgs(e, buttons);
    if (mouse.MouseMove) mouse.MouseMove(a);
    QLineEdit::mouseMoveEvent(e);
}

void SkinTextField::mouseReleaseEvent(QMouseEvent* e) {
    MouseArgs a = mouseArgs(e, code(e->button()));
    // It counts as a click only if the left button was pressed here, outside a double click, and
    // is released inside the field.
    const bool click = pressed_ && e->button() == Qt::LeftButton && !inDoubleClick_ &&
                       rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton) inDoubleClick_ = false;
    // pressed_ stays set until every button is up.
    if (e->buttons() == Qt::NoButton) pressed_ = false;
    if (mouse.MouseUp) mouse.MouseUp(a);
    QLineEdit::mouseReleaseEvent(e);
    // Click is raised after MouseUp and after Qt's release handling, so the order is up, then
    // click.
    if (click && mouse.Click) mouse.Click();
}

void SkinTextField::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click of any button other than left is handled as another press.
    if (e->button() != Qt::LeftButton) return mousePressEvent(e);
    pressed_ = true;
    // This flag stops the release that follows from counting as a click, so a double click raises
    // down, up, click, double click, up.
    inDoubleClick_ = true;
    if (mouse.DblClick) mouse.DblClick();
    QLineEdit::mouseDoubleClickEvent(e);
}

}  // namespace vorlet::qt
