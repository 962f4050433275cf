#include "platform/qt/Window.h"

#include "platform/core/Convert.h"
#include "platform/qt/SameLook.h"
#include "platform/qt/Timer.h"
#include "platform/qt/WindowRegistry.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <QtDebug>

#include <algorithm>
#include <vector>

namespace vorlet::qt {

namespace {

int twipsToPixels(int twips) { return CLng(static_cast<double>(twips) / kTwipsPerPixel); }

// The windows in the order they were opened, the latest at the back.
std::vector<QPointer<Window>>& openedOrder() {
    static std::vector<QPointer<Window>> order;
    return order;
}

std::function<void()>& endProgramHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

Window::Window(const QString& name) {
    setObjectName(name);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(name);
    // Disabling a window only blocks its input: the disabled colours are the
    // active ones, so nothing greys out while a dialog is open.
    QPalette pal = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        pal.setColor(QPalette::Disabled, r, pal.color(QPalette::Active, r));
    }
    setPalette(pal);
}

Window::~Window() = default;

void Window::load() {
    buildFrom(design());
    loaded();
}

void Window::buildFrom(const WindowDesign& rows) {
    for (const ControlRow& row : rows) {
        QWidget* container = this;
        if (!row.container.empty()) {
            container = qobject_cast<QWidget*>(control(row.container));
            if (!container) {
                qWarning("%s: container %s of %s is missing", qPrintable(objectName()),
                         row.container.c_str(), row.name.c_str());
                container = this;
            }
        }
        QObject* made = createControl(container, row);
        if (!made) {
            qWarning("%s: no control class %s for %s", qPrintable(objectName()),
                     row.className.c_str(), row.name.c_str());
            continue;
        }
        made->setObjectName(QString::fromStdString(row.name));
        m_controls[{row.name, row.index}] = made;
        if (auto* widget = qobject_cast<QWidget*>(made))
            widget->setVisible(row.value("Visible", true).toBool());
    }
}

QObject* Window::control(const std::string& name, int index) const {
    auto it = m_controls.find({name, index});
    return it == m_controls.end() ? nullptr : it->second;
}

void Window::setLeft(int twips) {
    m_placed = true;
    m_leftTwips = twips;
    move(twipsToPixels(twips), y());
}

void Window::setTop(int twips) {
    m_placed = true;
    m_topTwips = twips;
    move(x(), twipsToPixels(twips));
}

// The twips that were set are kept as long as they still name the pixel the
// window is at; a move by anyone else gives the pixel position.
int Window::Left() const {
    return twipsToPixels(m_leftTwips) == x() ? m_leftTwips : x() * kTwipsPerPixel;
}

int Window::Top() const {
    return twipsToPixels(m_topTwips) == y() ? m_topTwips : y() * kTwipsPerPixel;
}

void Window::Show(Window* opener) {
    m_opener = opener;
    if (opener) {
        // The window system publishes the transient parent (WM_TRANSIENT_FOR
        // on X11) only for windows of a dialog type; a plain top-level
        // window keeps it to itself and the window manager may then raise
        // the opener over it. The type is set before the native window
        // exists, since changing it later recreates that window.
        if (windowType() != Qt::Dialog) setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        winId();
        opener->winId();
        if (windowHandle() && opener->windowHandle())
            windowHandle()->setTransientParent(opener->windowHandle());
    }
    if (!m_placed) placeCentred();
    show();
    raise();
    activateWindow();
}

// Which window is in front follows which windows are open and which opened
// which, never the order in which the window system maps them: a window
// manager may map an opener again after its dialogs (restoring a minimised
// window), and the dialog is still the one the user works in.
Window* Window::front() {
    auto& order = openedOrder();
    std::erase_if(order, [](const QPointer<Window>& w) { return !w; });
    const auto isOpen = [](const QPointer<Window>& w) { return w->isVisible(); };
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!isOpen(*it)) continue;
        const bool openedOver = std::any_of(order.begin(), order.end(), [&](const QPointer<Window>& w) {
            return isOpen(w) && w->opener() == it->data();
        });
        if (!openedOver) return it->data();
    }
    return nullptr;
}

void Window::showEvent(QShowEvent* event) {
    // A spontaneous show is the window system mapping the window again (a
    // restore after a minimise): the window was open all along.
    if (!event->spontaneous()) {
        auto& order = openedOrder();
        std::erase_if(order, [this](const QPointer<Window>& w) { return !w || w == this; });
        order.emplace_back(this);
    }
    QWidget::showEvent(event);
}

void Window::changeEvent(QEvent* event) {
    // Disabling a window, as every dialog disables its opener, changes
    // nothing on screen while its disabled colours are the ones it shows.
    if (unseenEnabledChange(*event, *this, Colours::Palette)) return;
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || isEnabled()) return;
    // Deferred: the window manager is still busy with this activation.
    QTimer::singleShot(0, this, [this] {
        Window* inFront = front();
        if (isActiveWindow() && !isEnabled() && inFront && inFront != this && inFront->isEnabled()) {
            inFront->raise();
            inFront->activateWindow();
        }
    });
}

// A window nobody has placed opens centred over its opener, or on the screen,
// rather than in a corner on top of the main window.
void Window::placeCentred() {
    QRect area;
    if (m_opener && m_opener->isVisible())
        area = m_opener->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty()) return;
    QPoint topLeft(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    if (QScreen* screen = QGuiApplication::screenAt(area.center())) {
        const QRect avail = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), avail.left(), std::max(avail.left(), avail.right() - width() + 1)));
        topLeft.setY(std::clamp(topLeft.y(), avail.top(), std::max(avail.top(), avail.bottom() - height() + 1)));
    }
    move(topLeft);
    m_placed = true;
    m_leftTwips = topLeft.x() * kTwipsPerPixel;
    m_topTwips = topLeft.y() * kTwipsPerPixel;
}

void Window::setScaleMode(std::int32_t mode) {
    if (mode == kScaleTwips || mode == kScalePixels) m_scaleMode = mode;
}

void Window::stopTimers() {
    for (Timer* timer : findChildren<Timer*>()) timer->setEnabled(false);
}

void Window::closeEvent(QCloseEvent* event) {
    // The widget is never closed behind the program's back: it lives until
    // it is unloaded.
    event->ignore();
    if (!isEnabled()) {
        // A disabled window takes no input, the window manager's included.
        ++m_refusedCloses;
        return;
    }
    windowManagerClose();
}

void Window::windowManagerClose() {
    if (m_opener) m_opener->setEnabled(true);
    WindowRegistry::Unload(this);
}

void EndProgram() {
    if (auto& hook = endProgramHook()) {
        hook();
        return;
    }
    QCoreApplication::exit(0);
}

std::function<void()> setEndProgramHook(std::function<void()> hook) {
    auto previous = std::move(endProgramHook());
    endProgramHook() = std::move(hook);
    return previous;
}

}  // namespace vorlet::qt
