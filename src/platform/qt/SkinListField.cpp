#include "platform/qt/SkinListField.h"

#include "platform/qt/SkinColor.h"
#include "platform/qt/TextMetrics.h"

#include <QAbstractItemView>
#include <QPalette>

namespace vorlet::qt {

namespace {
// The classic list adds its border and padding to the text height.
constexpr int kListChrome = 8;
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
    const QString fg = toQColor(foreColor_).name();
    const QString bg = toQColor(backColor_).name();
    setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: none; padding: 0 0 0 3px; }"
                                 "QComboBox QAbstractItemView { background: %1; color: %2; }")
                      .arg(bg, fg));
}

}  // namespace vorlet::qt
