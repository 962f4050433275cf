#include "platform/qt/SkinListField.h"

#include "platform/qt/SameLook.h"
#include "platform/qt/SkinColor.h"
#include "platform/qt/TextMetrics.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPalette>

namespace vorlet::qt {

namespace {
// The classic list adds its border and padding to the text height.
constexpr int kListChrome = 8;
}

void SkinListField::changeEvent(QEvent* event) {
    // Its style sheet gives its colours for every state, with no frame: being
    // disabled or enabled changes nothing it shows. What Qt's combo box does with
    // the change besides repainting is done here.
    if (unseenEnabledChange(*event, *this, Colours::Own)) {
        if (!isEnabled()) hidePopup();
        return;
    }
    QComboBox::changeEvent(event);
}

SkinListField::SkinListField(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setFrame(false);
    setFont(font_);
    applyColors();
    QObject::connect(this, &QComboBox::activated, this, [this](int) {
        if (Click) Click();
    });
}

void SkinListField::AddItem(const std::string& text) {
    const bool none = currentIndex() < 0;
    addItem(QString::fromStdString(text));
    if (none) setCurrentIndex(-1);
}

void SkinListField::RemoveItem(int index) {
    if (index < 0 || index >= count()) return;
    const bool selected = index == currentIndex();
    removeItem(index);
    if (selected) setCurrentIndex(-1);
}

void SkinListField::Clear() { clear(); }

void SkinListField::setListIndex(int index) {
    if (index < -1 || index >= count()) return;
    setCurrentIndex(index);
}

std::string SkinListField::List(int index) const { return itemText(index).toStdString(); }

void SkinListField::setList(int index, const std::string& text) {
    setItemText(index, QString::fromStdString(text));
}

void SkinListField::setForeColor(std::uint32_t c) {
    foreColor_ = c;
    applyColors();
}

void SkinListField::setBackColor(std::uint32_t c) {
    backColor_ = c;
    applyColors();
}

void SkinListField::setHighlightColors(std::uint32_t back, std::uint32_t fore) {
    highlightBack_ = back;
    highlightFore_ = fore;
    applyColors();
}

void SkinListField::showPopup() {
    QComboBox::showPopup();
    // The style lays the list over our last row; the platform's list starts
    // just under the field.
    QWidget* popup = view()->window();
    const int below = mapToGlobal(QPoint(0, height())).y();
    if (popup != window() && popup->y() >= mapToGlobal(QPoint(0, 0)).y() && popup->y() < below)
        popup->move(popup->x(), below);
}

int SkinListField::fontHeight() const { return textHeight(font_) + kListChrome; }

void SkinListField::setFont(const StdFont& f) {
    font_ = f;
    QComboBox::setFont(toQFont(f));
    view()->setFont(toQFont(f));
    setFixedHeight(fontHeight());
}

void SkinListField::applyColors() {
    // A flat item area in the same colours in every state: a disabled list or
    // window is not greyed.
    // combobox-popup 0 makes the list drop below the control instead of
    // opening centred on the current item over the control and its neighbours.
    const QString fg = toQColor(foreColor_).name();
    const QString bg = toQColor(backColor_).name();
    const QString hbg = toQColor(highlightBack_).name();
    const QString hfg = toQColor(highlightFore_).name();
    setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: none; padding: 0 0 0 3px;"
                                 " combobox-popup: 0; }"
                                 "QComboBox:focus { background: %3; color: %4; }"
                                 "QComboBox QAbstractItemView { background: %1; color: %2; border: none;"
                                 " selection-background-color: %3; selection-color: %4; outline: 0; }")
                      .arg(bg, fg, hbg, hfg));
}

}  // namespace vorlet::qt
