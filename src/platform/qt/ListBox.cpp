#include "platform/qt/ListBox.h"

#include "platform/qt/SameLook.h"
#include "platform/qt/TextMetrics.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace vorlet::qt {

namespace {

// Takes the enabled-state change of a list, its viewport and its scroll
// bars, which would only repaint them, while the list's colours are the same
// either way. A scroll bar held by the mouse is left to handle it (a disabled
// one lets go of its slider and stops repeating). Likewise the viewport's
// notice that its window became active or inactive (as it does whenever a
// dialog or the progress window opens over it): an item view repaints its
// viewport on it, whatever the colours.
class SameLookWhenDisabled : public QObject {
public:
    // The viewport is kept apart: when its window's last notices reach the
    // viewport of a list being destroyed, the list's scroll-area part is
    // already gone.
    explicit SameLookWhenDisabled(QAbstractScrollArea& list)
        : QObject(&list), list_(list), viewport_(list.viewport()) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (unseenEnabledChange(*event, list_, Colours::Palette))
            return QGuiApplication::mouseButtons() == Qt::NoButton;
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            return watched == viewport_ && looksTheSameInactive(*viewport_);
        default:
            return false;
        }
    }

private:
    QWidget& list_;
    QWidget* viewport_;
};

}  // namespace

void keepLookWhenDisabled(QAbstractScrollArea& list) {
    auto* filter = new SameLookWhenDisabled(list);
    list.installEventFilter(filter);
    list.viewport()->installEventFilter(filter);
    // Each scroll bar lies in a container of its own.
    for (QScrollBar* bar : {list.verticalScrollBar(), list.horizontalScrollBar()}) {
        bar->installEventFilter(filter);
        if (QWidget* holder = bar->parentWidget(); holder && holder != &list) holder->installEventFilter(filter);
    }
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    keepLookWhenDisabled(*this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ListBox::AddItem(const QString& text) { addItem(text); }

void ListBox::Clear() {
    // Emptying an empty list would only repaint it.
    if (count() > 0) clear();
}

int ListBox::ListCount() const { return count(); }

QString ListBox::List(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

int ListBox::ListIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListBox::setListIndex(int index) {
    const QModelIndex target =
        (index >= 0 && index < count()) ? model()->index(index, 0) : QModelIndex();
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    if (target.isValid()) scrollTo(target);
}

bool ListBox::Selected(int index) const {
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void ListBox::setSelected(int index, bool selected) {
    if (QListWidgetItem* it = item(index)) it->setSelected(selected);
}

int ListBox::SelCount() const { return static_cast<int>(selectionModel()->selectedRows().size()); }

void ListBox::applyDesign(const ControlRow& row) {
    setFont(toQFont(designFont(row)));
    QPalette pal = palette();
    if (row.has("BackColor")) {
        const QColor c = designColorToQt(row.value("BackColor").toUInt());
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Window, c);
    }
    if (row.has("ForeColor")) {
        const QColor c = designColorToQt(row.value("ForeColor").toUInt());
        pal.setColor(QPalette::Text, c);
        pal.setColor(QPalette::WindowText, c);
    }
    // A disabled list keeps its colours, as every control of the program does.
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Text, QPalette::WindowText,
                      QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    setPalette(pal);
    setEnabled(row.value("Enabled", true).toBool());
}

ListBox::Snapshot ListBox::snapshot() const {
    Snapshot s;
    s.current = ListIndex();
    for (const QModelIndex& i : selectionModel()->selectedRows()) s.selected.push_back(i.row());
    std::sort(s.selected.begin(), s.selected.end());
    return s;
}

void ListBox::raiseClickIfChanged(const Snapshot& before) {
    if (!(snapshot() == before)) emit Click();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const Snapshot before = snapshot();
    QListWidget::mousePressEvent(event);
    raiseClickIfChanged(before);
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
    const Snapshot before = snapshot();
    QListWidget::mouseMoveEvent(event);
    raiseClickIfChanged(before);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    const Snapshot before = snapshot();
    QListWidget::mouseReleaseEvent(event);
    raiseClickIfChanged(before);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const Snapshot before = snapshot();
    QListWidget::mouseDoubleClickEvent(event);
    raiseClickIfChanged(before);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const Snapshot before = snapshot();
    QListWidget::keyPressEvent(event);
    raiseClickIfChanged(before);
}

}  // namespace vorlet::qt
