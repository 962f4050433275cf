#pragma once
// The standard list box with extended multiple selection (click, Shift+click,
// Ctrl+click, arrow keys).
//
// The current position (`ListIndex`) and the selection are separate: setting
// one from code never changes the other, and neither raises `Click`. `Click`
// is raised once per user action (mouse or key) that changed the current
// position or the selection, which is when the user has picked something.

#include "platform/qt/WindowDesign.h"

#include <QListWidget>

namespace vorlet::qt {

// A list whose disabled colours are its normal ones (as the program's windows
// give them) is not painted again, nor its scroll bars, when it or the window
// it is on is disabled or enabled; nor, when its colours are the same in an
// inactive window, when its window becomes active or inactive.
void keepLookWhenDisabled(QAbstractScrollArea& list);

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    void Clear();
    int ListCount() const;
    QString List(int index) const;

    // -1 when there is no current item.
    int ListIndex() const;
    // Makes `index` the current item without touching the selection; -1 (or
    // any position that does not exist) leaves no current item.
    void setListIndex(int index);

    bool Selected(int index) const;
    void setSelected(int index, bool selected);
    int SelCount() const;

    // Font and colours of the design: the font entries, "ForeColor",
    // "BackColor" (0x00BBGGRR), "Enabled".
    void applyDesign(const ControlRow& row);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Snapshot {
        int current = -1;
        QList<int> selected;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const;
    void raiseClickIfChanged(const Snapshot& before);
};

}  // namespace vorlet::qt
