#pragma once
// The standard picture box: a widget that shows a picture surface. The
// surface holds the image and does all the drawing; the widget only paints
// the image when the surface is refreshed and takes the surface's outer size
// (in pixels of a window measured in pixels). A left click raises `Click`;
// every press raises `MouseDown` and every move `MouseMove`, with the buttons
// (1 left, 2 right, 4 middle; on a move, those held) and the position in
// pixels of the surface's inner area.

#include "platform/core/Surface.h"
#include "platform/qt/WindowDesign.h"

#include <QWidget>

namespace vorlet::qt {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    // `container` is what the surface's outer size is measured in (the
    // window); without one, pixels.
    explicit PictureBox(QWidget* parent = nullptr, SurfaceContainer* container = nullptr);

    Surface& surface() { return m_surface; }
    const Surface& surface() const { return m_surface; }

    // Takes the surface's outer size, in pixels.
    void syncSize();

    // "BackColor", "ToolTipText", "BorderStyle" (1: a 1-pixel border inside
    // the outer size), "ScaleMode"; the row's size is the outer size.
    void applyDesign(const ControlRow& row);

signals:
    void Click();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Surface m_surface;
    bool m_leftPressed = false;
};

}  // namespace vorlet::qt
