#pragma once
// The program's windows keep their look when disabled: their disabled colours
// are their active ones. Disabling a window (as every dialog does to its
// opener) then changes nothing on screen, and the repaint Qt makes for each of
// its controls can be left out.
//
// The rule every window and control follows: an enabled-state change that
// leaves its look as it was is not passed on to Qt, whose only answer to it is
// a repaint (`unseenEnabledChange`).

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace vorlet::qt {

// Whether the widget's disabled colours are the ones it shows while enabled
// (its window active or not), so that being disabled or enabled changes
// nothing it shows.
inline bool sameColours(const QPalette& pal, QPalette::ColorGroup a, QPalette::ColorGroup b) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        // No colour is ever set for NoRole, nor drawn with it.
        if (r != QPalette::NoRole && pal.brush(a, r) != pal.brush(b, r)) return false;
    }
    return true;
}

inline bool looksTheSameDisabled(const QWidget& w) {
    const QPalette::ColorGroup shown = w.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    return sameColours(w.palette(), shown, QPalette::Disabled);
}

// Where a widget's colours come from, which decides whether being disabled
// changes its look.
enum class Colours {
    Own,      // its own picture, or a style sheet's colours for every state: never
    Palette,  // its palette: unless its disabled colours are the ones it shows
};

// Whether `event` is an enabled-state change that changes nothing `w` shows,
// so that it can be left out.
inline bool unseenEnabledChange(const QEvent& event, const QWidget& w, Colours colours) {
    return event.type() == QEvent::EnabledChange &&
           (colours == Colours::Own || looksTheSameDisabled(w));
}

// Whether the widget looks the same in an active window and an inactive one.
inline bool looksTheSameInactive(const QWidget& w) {
    return sameColours(w.palette(), QPalette::Active, QPalette::Inactive);
}

}  // namespace vorlet::qt
