/*
 * Shows a surface's image in a widget and passes the mouse on as signals. When the surface reports
 * a refresh, the widget first takes the surface's outer size (inner size plus twice the border)
 * and then schedules a paint, which draws an optional black frame and copies the surface's pixel
 * rows in unchanged. `applyDesign` sets the border before the inner size, because the inner size
 * is the design row's size less the border. Mouse positions are reported relative to the inner
 * area, and `m_leftPressed` links a left press to the release that may raise `Click`.
 */
#include "platform/qt/PictureBox.h"

#include "platform/qt/SameLook.h"

#include <QEvent>
#include <QImage>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>

namespace vorlet::qt {

namespace {

// Buttons as bit flags: left 1, right 2, middle 4, any others 0; left and right held together give
// 3.
int buttonCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// Shift 1, Ctrl 2, Alt 4; Ctrl+Shift gives 3.
int shiftCode(Qt::KeyboardModifiers mods) {
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
           (mods & Qt::AltModifier ? 4 : 0);
}

}  // namespace

PictureBox::PictureBox(QWidget* parent, SurfaceContainer* container)
    : QWidget(parent), m_surface(0, 0, container) {
    // Qt skips clearing the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are reported with no button held too.
    setMouseTracking(true);
    // The size is taken before the repaint is scheduled, so the repaint covers a surface that has
    // just grown.
    m_surface.setRefreshListener([this] {
        syncSize();
        update();
    });
}

// A 100 x 50 surface with a 1-pixel border gives 102 x 52; resizing only when the size differs
// avoids a needless resize event.
void PictureBox::syncSize() {
    const int border = m_surface.borderPixels();
    const QSize outer(m_surface.widthPixels() + 2 * border, m_surface.heightPixels() + 2 * border);
    if (size() != outer) resize(outer);
}

void PictureBox::applyDesign(const ControlRow& row) {
    if (row.has("ScaleMode")) m_surface.setScaleMode(row.value("ScaleMode").toInt());
    if (row.value("BorderStyle", 0).toInt() == 1) m_surface.setBorderPixels(1);
    const int border = m_surface.borderPixels();
    // A 102-wide row with BorderStyle 1 gives a 100-wide surface; `max(0, …)` stops a row narrower
    // than the border from giving a negative size.
    m_surface.setSizePixels(std::max(0, row.width - 2 * border), std::max(0, row.height - 2 * border));
    // With no "BackColor" entry the surface's current colour is kept.
    m_surface.setBackColor(row.value("BackColor", m_surface.BackColor()).toUInt());
    if (row.has("ToolTipText")) setToolTip(row.value("ToolTipText").toString());
    setEnabled(row.value("Enabled", true).toBool());
    setGeometry(row.left, row.top, row.width, row.height);
}

void PictureBox::changeEvent(QEvent* event) {
    // The picture shows the same enabled or not: disabling its window (as
    // every dialog disables its opener) needs no repaint.
    if (unseenEnabledChange(*event, *this, Colours::Own)) return;
    QWidget::changeEvent(event);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int border = m_surface.borderPixels();
    if (border > 0) {
        p.setPen(Qt::black);
        // Shrinking the rect by one pixel puts the frame on the last row and column instead of
        // just past them.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const std::uint8_t* bits = m_surface.imageBits();
    const int w = m_surface.widthPixels();
    const int h = m_surface.heightPixels();
    if (!bits || w <= 0 || h <= 0) return;
    // The image is B, G, R, 0 per pixel, top row first, rows of 4 x width:
    // exactly Qt's RGB32 on a little-endian machine, fourth byte ignored.
    const QImage image(bits, w, h, 4 * w, QImage::Format_RGB32);
    p.drawImage(border, border, image);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_leftPressed = true;
    event->accept();
    // Positions are relative to the inner area: a press at (5, 5) with a 1-pixel border is
    // reported as (4, 4).
    const QPointF at = event->position() - QPointF(m_surface.borderPixels(), m_surface.borderPixels());
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()),
                   float(at.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position() - QPointF(m_surface.borderPixels(), m_surface.borderPixels());
    // A move reports every button held (`buttons()`), while a press reports only the button that
    // changed.
    emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), float(at.x()),
                   float(at.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release can click, and other releases leave the press flag as it is.
    if (event->button() != Qt::LeftButton) return;
    const bool wasPressed = m_leftPressed;
    m_leftPressed = false;
    // A click needs a left press on this widget and a release that is still inside it; dragging
    // off before releasing raises none.
    if (wasPressed && rect().contains(event->position().toPoint())) emit Click();
}

}  // namespace vorlet::qt
