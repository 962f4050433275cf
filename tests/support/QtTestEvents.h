#pragma once
// Synthetic input for the offscreen Qt tests: events sent straight to a
// widget, as the platform would deliver them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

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

// A person facing the first message box that shows, from the moment this is
// made until stop(): they try to be rid of it in each of `tries` ways in
// turn, each time looking again a moment later, once the try has had its
// effect. At each look that finds the same box still up, `stillUp` runs; after
// the last try they answer that box with `answer`.
class PersonAtABox {
public:
    PersonAtABox(std::vector<Dismissal> tries, QMessageBox::StandardButton answer,
                 std::function<void()> stillUp = {})
        : tries_(std::move(tries)), answer_(answer), stillUp_(std::move(stillUp)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(10);
    }
    void stop() { timer_.stop(); }

    bool appeared = false;
    bool askedForNoCloseButton = false;  // when it appeared
    int triesOutlasted = 0;              // tries after which the box was still up

private:
    void look() {
        QMessageBox* box = shownMessageBox();
        if (!seen_) {
            if (!box) return;
            seen_ = box;
            appeared = true;
            askedForNoCloseButton = asksForNoCloseButton(box);
            tryNext(box);
            return;
        }
        if (++ticks_ < 5) return;
        if (!box || box != seen_) {
            stop();
            return;
        }
        ++triesOutlasted;
        if (stillUp_) stillUp_();
        if (std::size_t(triesOutlasted) < tries_.size()) {
            tryNext(box);
            return;
        }
        stop();
        if (QAbstractButton* button = box->button(answer_)) {
            button->click();
        } else {
            ADD_FAILURE() << "the box has no button to answer with";
            box->done(QMessageBox::Cancel);  // rather than leave it up for good
        }
    }
    void tryNext(QMessageBox* box) {
        tryToDismiss(box, tries_[std::size_t(triesOutlasted)]);
        ticks_ = 0;
    }

    std::vector<Dismissal> tries_;
    QMessageBox::StandardButton answer_;
    std::function<void()> stillUp_;
    QTimer timer_;
    QPointer<QMessageBox> seen_;
    int ticks_ = 0;
};

// Runs the deletions that windows scheduled when they were unloaded.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace vorlet::test
