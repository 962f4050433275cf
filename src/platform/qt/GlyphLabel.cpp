/*
 * Draws a transparent one-line caption in its design colour and turns left-button input into Click
 * and DblClick signals. m_leftPressed links the mouse handlers: a press sets it, and a release
 * clears it, emitting Click only if it was set and the pointer is still inside. A double click
 * clears it, so its closing release emits nothing.
 */
#include "platform/qt/GlyphLabel.h"

#include "platform/qt/TextMetrics.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorlet::qt {

GlyphLabel::GlyphLabel(QWidget* parent) : QWidget(parent) {
    // A translucent background with no auto-fill lets the container show through around the glyph.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void GlyphLabel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void GlyphLabel::setForeColor(quint32 bgr) {
    m_foreColor = bgr;
    update();
}

void GlyphLabel::setAlignment(int alignment) {
    m_alignment = alignment;
    update();
}

void GlyphLabel::applyDesign(const ControlRow& row) {
    setFont(toQFont(designFont(row)));
    m_caption = row.value("Caption").toString();
    m_foreColor = row.value("ForeColor", 0u).toUInt();
    m_alignment = row.value("Alignment", 0).toInt();
    if (row.has("ToolTipText")) setToolTip(row.value("ToolTipText").toString());
    setEnabled(row.value("Enabled", true).toBool());
}

void GlyphLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(designColorToQt(m_foreColor));
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    // Alignment 1 is right, 2 is centre, and any other value is left.
    flags |= m_alignment == 1 ? Qt::AlignRight : m_alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    p.drawText(rect(), flags, m_caption);
}

void GlyphLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_leftPressed = true;
    event->accept();
}

void GlyphLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool wasPressed = m_leftPressed;
    m_leftPressed = false;
    if (wasPressed && rect().contains(event->position().toPoint())) emit Click();
}

}  // namespace vorlet::qt

namespace vorlet::qt {

void GlyphLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click of another button is handled as a press, which accepts it without marking a
    // left press.
    if (event->button() != Qt::LeftButton) return mousePressEvent(event);
    // The second press of a double click is no new click: one double click
    // on an arrow moves a frame once.
    m_leftPressed = false;
    event->accept();
    emit DblClick();
}

}  // namespace vorlet::qt
