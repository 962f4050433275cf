#pragma once
// The standard label as the windows use it: a transparent one-line caption,
// most often a single Marlett glyph ("5" up arrow, "6" down arrow, "r"
// close...), raising `Click` on a left-button release over the label after a
// press on it. A double click raises `Click` for its first press and release
// and `DblClick` for its second press; the second release raises nothing.

#include "platform/qt/WindowDesign.h"

#include <QWidget>

namespace vorlet::qt {

class GlyphLabel : public QWidget {
    Q_OBJECT
public:
    explicit GlyphLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 bgr);
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return m_alignment; }
    void setAlignment(int alignment);

    // "Caption", the font entries, "ForeColor",
    // "Alignment", "ToolTipText", "Enabled".
    void applyDesign(const ControlRow& row);

signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    quint32 m_foreColor = 0;
    int m_alignment = 0;
    bool m_leftPressed = false;
};

}  // namespace vorlet::qt
