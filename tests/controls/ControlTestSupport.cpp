/*
 * Builds mouse input for control tests and records what controls raise. sendMouse maps the
 * position to global coordinates and delivers the event through QApplication::sendEvent, so the
 * handler has run before the call returns. click, routedClick and doubleClick are sequences of
 * sendMouse calls. EventLog hooks a control's sink and stores each event as text along with its
 * arguments.
 */
#include "ControlTestSupport.h"

#include <QApplication>

#include <sstream>

namespace vorlet::test {

void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

void click(QWidget* w, QPointF pos, Qt::MouseButton button) {
    sendMouse(w, QEvent::MouseButtonPress, pos, button, button);
    // On release no button is held any longer, so the buttons set is empty.
    sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

QWidget* routedClick(QWidget* top, QPoint pos, Qt::MouseButton button) {
    QWidget* target = top->childAt(pos);
    // When no child lies under pos, the window itself takes the click, and mapFrom leaves the
    // point unchanged.
    if (!target) target = top;
    click(target, target->mapFrom(top, QPointF(pos)), button);
    return target;
}

void doubleClick(QWidget* w, QPointF pos) {
    click(w, pos);
    sendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

void EventLog::attach(qt::CustomControl& c) {
    // The sink keeps this log's address, so the log must outlive any event the control raises.
    c.setEventSink([this](qt::CustomControl&, std::string_view name, qt::EventArgs& a) {
        std::ostringstream s;
        s << name;
        if (name.find("Mouse") != std::string_view::npos)
            s << ' ' << a.Button << ' ' << a.Shift << ' ' << a.X << ' ' << a.Y;
        events.push_back(s.str());
        args.push_back(a);
    });
}

std::string EventLog::joined() const {
    std::string out;
    for (const auto& e : events) {
        if (!out.empty()) out += ", ";
        out += e;
    }
    return out;
}

}  // namespace vorlet::test
