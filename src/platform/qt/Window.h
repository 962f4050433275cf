#pragma once
// A program window: a parentless, frameless top-level Qt widget.
//
// Every window of the program draws its own title panel, so the platform's
// frame is off. Windows are never Qt children of each other: a dialog that was
// a child of its opener would be disabled together with it, and our dialogs
// work precisely by disabling the opener while they stay usable. The opener
// is only the dialog's transient parent, which keeps the dialog above it.
//
// A disabled window takes no mouse or key input but keeps its look (nothing
// greys out). When the window manager hands it the focus anyway (a click on
// it), it passes the focus on to the window in front, as the dialog it waits
// for is there. Positions are kept in twips, 15 to the pixel.
//
// A window is built from its design table (WindowDesign.h) when it is loaded
// and destroyed when it is unloaded (WindowRegistry.h), so each opening
// starts from the design. A close request from the window manager (Alt+F4,
// the task bar) never closes the widget behind the program's back: it runs
// the window's own close path, `windowManagerClose()`.

#include "platform/core/Surface.h"
#include "platform/qt/WindowDesign.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace vorlet::qt {

inline constexpr int kTwipsPerPixel = 15;

class Window : public QWidget, public SurfaceContainer {
    Q_OBJECT
public:
    explicit Window(const QString& name);
    ~Window() override;

    // The load step: builds the controls of the window's design, then runs
    // `loaded()`. The registry calls it once, right after construction.
    void load();

    // Builds the controls of a design table, in row order.
    void buildFrom(const WindowDesign& design);

    // The control of a row, by name and array index (-1 for a plain control);
    // nullptr when the design has no such row.
    QObject* control(const std::string& name, int index = -1) const;
    template <class T>
    T* controlAs(const std::string& name, int index = -1) const {
        return dynamic_cast<T*>(control(name, index));
    }

    // Position and size in twips. Reading gives back what was set last, even
    // when it is not a whole number of pixels.
    int Left() const;
    int Top() const;
    void setLeft(int twips);
    void setTop(int twips);
    int WidthTwips() const { return width() * kTwipsPerPixel; }
    int HeightTwips() const { return height() * kTwipsPerPixel; }

    // Shows the window above its opener (the opener becomes the transient
    // parent). Without an opener it is an ordinary top-level window. A window
    // whose Left/Top were never set is centred over its opener (or on the
    // screen) when it first shows.
    void Show(Window* opener = nullptr);
    Window* opener() const { return m_opener; }

    // The window the user is working in: the newest open window over which
    // no open window was opened. Message boxes and file dialogs are kept
    // above it.
    static Window* front();

    // The unit of the window's inner measures, for the pictures on it:
    // 1 twips, 3 pixels (the default: the program's windows work in pixels).
    std::int32_t ScaleMode() const override { return m_scaleMode; }
    void setScaleMode(std::int32_t mode) override;

    // Stops every timer of the window; part of unloading.
    void stopTimers();

    // Counts window-manager close requests that were turned away because the
    // window was disabled (for tests and diagnostics).
    int refusedCloseRequests() const { return m_refusedCloses; }

protected:
    // The window's design table; empty for a window without controls.
    virtual WindowDesign design() const { return {}; }
    // Runs after the controls exist (the window's own load handler).
    virtual void loaded() {}

    // The window manager asked to close the window. The default re-enables
    // the opener and unloads the window, so no opener is ever left disabled;
    // windows with a close box or a Cancel override this with that path.
    virtual void windowManagerClose();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A window that keeps its look when disabled is not painted again; one
    // given the focus while disabled passes it to the window in front.
    void changeEvent(QEvent* event) override;

private:
    void placeCentred();

    std::map<std::pair<std::string, int>, QObject*> m_controls;
    QPointer<Window> m_opener;
    int m_leftTwips = 0;
    int m_topTwips = 0;
    int m_refusedCloses = 0;
    bool m_placed = false;
    std::int32_t m_scaleMode = kScalePixels;
};

// Ends the program at once. Tests install a hook that records the call
// instead; the default quits the Qt event loop.
void EndProgram();
std::function<void()> setEndProgramHook(std::function<void()> hook);

}  // namespace vorlet::qt
