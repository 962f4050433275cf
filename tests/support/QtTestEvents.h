#pragma once
// Synthetic input for the offscreen Qt tests: events sent straight to a
// widget, as the platform would deliver them.

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace vorlet::test {

inline bool sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    return QApplication::sendEvent(w, &e);
}

inline void click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(w, QEvent::MouseButtonPress, at, button, button, mods);
    sendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
}

inline void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// Runs the event loop until `done` holds or `ms` milliseconds have passed;
// answers whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The message box on screen, or nullptr.
inline QMessageBox* shownMessageBox() {
    QMessageBox* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown = box;
    return shown;
}

// What a person does to be rid of a box without answering it.
enum class Dismissal { Escape, WindowManagersClose };

inline const char* nameOf(Dismissal how) {
    return how == Dismissal::Escape ? "Escape" : "the window manager's close";
}

inline void tryToDismiss(QMessageBox* box, Dismissal how) {
    if (how == Dismissal::Escape) {
        pressKey(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
    } else {
        QCloseEvent close;   // as the window manager delivers it (WM_DELETE_WINDOW)
        QApplication::sendEvent(box->windowHandle(), &close);
    }
}

// Whether the box's window asks the window manager for a title and no close
// button (what a question answered by its buttons alone asks for).
inline bool asksForNoCloseButton(const QMessageBox* box) {
    const Qt::WindowFlags flags = box->windowHandle() ? box->windowHandle()->flags() : box->windowFlags();
    return flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint) &&
           !flags.testFlag(Qt::WindowCloseButtonHint);
}

// Runs the deletions that windows scheduled when they were unloaded.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace vorlet::test
