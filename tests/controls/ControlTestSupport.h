#pragma once
// Helpers for the control tests: a dark host window, pixels as 0x00BBGGRR,
// and mouse input sent the way the platform delivers it.

#include "platform/qt/CustomControl.h"
#include "platform/qt/PropertyBag.h"
#include "platform/qt/SkinColor.h"

#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace vorlet::test {

inline std::uint32_t pixelAt(const QImage& img, int x, int y) {
    return qt::fromQRgb(img.pixel(x, y));
}

// Edge colours no skin colour equals, so each edge line shows at its own
// pixels.
inline constexpr std::uint32_t kLight = 0x0000FF;  // red
inline constexpr std::uint32_t kDark = 0x00FF00;   // green

// Stored properties that give a control's edges those two colours.
inline qt::PropertyBag distinctEdges() {
    qt::PropertyBag bag;
    bag.set("Color3DLight", kLight);
    bag.set("Color3DDark", kDark);
    return bag;
}

// How many pixels of `color` lie in the rectangle.
inline int countPixels(const QImage& img, QRect r, std::uint32_t color) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += pixelAt(img, x, y) == color;
    return n;
}

// Sends one mouse event to a widget at a position in its pixels.
void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Press and release of one button.
void click(QWidget* w, QPointF pos, Qt::MouseButton button = Qt::LeftButton);
// A click sent to whatever widget of `top` lies under `pos` (in `top`'s
// pixels), as the window routes it; answers that widget.
QWidget* routedClick(QWidget* top, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
// The platform's double click: press, release, double-click press, release.
void doubleClick(QWidget* w, QPointF pos);

// Records the events a control raises, as "Name" or "Name b s x y".
struct EventLog {
    std::vector<std::string> events;
    std::vector<qt::EventArgs> args;
    void attach(qt::CustomControl& c);
    std::string joined() const;
};

}  // namespace vorlet::test
