#pragma once
// Text measurement as the original display did it, at 96 pixels per inch: a
// font of S points has an em of round(S * 96 / 72) pixels, and its ascent and
// descent come from the font file's OS/2 "win" metrics, each rounded to whole
// pixels. So Tahoma 8.25 pt is 11 + 2 = 13 pixels high and 9.75 pt is
// 13 + 3 = 16, which is where the controls' caption layout puts the text.
// Qt's own typographic height differs by a pixel or two and is not used.
// Widths are whole-pixel advances of the hinted font.

#include "platform/qt/StdFont.h"

#include <QFont>
#include <QString>

#include <string>

namespace vorlet::qt {

inline constexpr int kPixelsPerInch = 96;

struct FontPixelMetrics {
    int em = 0;       // the font's pixel size
    int ascent = 0;   // baseline below the top of a text line
    int descent = 0;  // below the baseline
    int height() const { return ascent + descent; }
};

int fontEmPixels(float points);

// The QFont that draws a StdFont at its em size.
QFont toQFont(const StdFont& font);

FontPixelMetrics measureFont(const StdFont& font);
int textHeight(const StdFont& font);
int textWidth(const StdFont& font, const QString& text);
inline int textWidth(const StdFont& font, const std::string& text) {
    return textWidth(font, QString::fromStdString(text));
}

}  // namespace vorlet::qt
