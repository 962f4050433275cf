#pragma once
// The program's windows keep their look when disabled: their disabled colours
// are their active ones. Disabling a window (as every dialog does to its
// opener) then changes nothing on screen, and the repaint Qt makes for each of
// its controls can be left out.

#include <QPalette>
#include <QWidget>

namespace vorlet::qt {

// Whether the widget's disabled colours are the ones it shows while enabled
// (its window active or not), so that being disabled or enabled changes
// nothing it shows.
inline bool looksTheSameDisabled(const QWidget& w) {
    const QPalette::ColorGroup shown = w.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QPalette& pal = w.palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        // No colour is ever set for NoRole, nor drawn with it.
        if (r != QPalette::NoRole && pal.brush(shown, r) != pal.brush(QPalette::Disabled, r)) return false;
    }
    return true;
}

}  // namespace vorlet::qt
