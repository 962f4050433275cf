#pragma once
// The drop-down list inside a skinned combo box: a Qt combo box in
// drop-down-list style (pick an item; nothing can be typed).
//
// It behaves as the classic list does: adding items to a list with no
// selection leaves it without one (Qt would select the first item), removing
// the selected item leaves none selected, and its height follows its font
// (the text height plus 8 pixels) rather than the widget's geometry. Its
// colours do not change when it or its window is disabled. `Click` is raised
// when the user chooses an item.
//
// The open list drops below the control, as a platform drop-down list does,
// rather than opening over it centred on the current item. The current item
// of the open list, and the closed list while it has the focus, show the
// highlight colours, so the arrow keys visibly move something.

#include "platform/qt/StdFont.h"

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <string>

namespace vorlet::qt {

class SkinListField : public QComboBox {
public:
    explicit SkinListField(QWidget* parent = nullptr);

    void AddItem(const std::string& text);
    void RemoveItem(int index);
    void Clear();
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index);
    int ListCount() const { return count(); }
    std::string List(int index) const;
    void setList(int index, const std::string& text);

    std::uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(std::uint32_t c);
    std::uint32_t BackColor() const { return backColor_; }
    void setBackColor(std::uint32_t c);
    std::uint32_t HighlightBackColor() const { return highlightBack_; }
    std::uint32_t HighlightForeColor() const { return highlightFore_; }
    void setHighlightColors(std::uint32_t back, std::uint32_t fore);
    const StdFont& Font() const { return font_; }
    void setFont(const StdFont& f);

    // The height the font gives the list, in pixels.
    int fontHeight() const;

    std::function<void()> Click;

    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    std::uint32_t foreColor_ = 0xFFFFFF;
    std::uint32_t backColor_ = 0x37463E;
    std::uint32_t highlightBack_ = 0x95AAA0;
    std::uint32_t highlightFore_ = 0x222E28;
    StdFont font_;
};

}  // namespace vorlet::qt
