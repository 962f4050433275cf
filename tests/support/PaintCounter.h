#pragma once
// Counts the paint events of the widgets it is installed on (as an event
// filter), for tests of what is painted again and what is not.

#include <QEvent>
#include <QObject>

namespace vorlet::test {

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace vorlet::test
