/*
 * Turns the controls' fonts into hinted, unantialiased QFonts at a whole-pixel em and measures
 * them. Heights come from the font file's win ascent and descent scaled to that em; widths come
 * from Qt's advances. measureFont keeps its result per name, em, bold and italic, so textHeight is
 * a table lookup after the first call for a font.
 */
#include "platform/qt/TextMetrics.h"

#include "platform/core/Convert.h"

#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QtEndian>

#include <cmath>

namespace vorlet::qt {

int fontEmPixels(float points) {
    // The negated test also catches NaN, so zero, negative or NaN sizes all get an em of one
    // pixel. For example, 9.75 pt gives 9.75 * 96 / 72 = 13.
    if (!(points > 0.0f)) return 1;
    const int em = CLng(static_cast<double>(points) * kPixelsPerInch / 72.0);
    return em < 1 ? 1 : em;
}

QFont toQFont(const StdFont& font) {
    QFont q(QString::fromStdString(font.Name));
    q.setPixelSize(fontEmPixels(font.Size));
    q.setBold(font.Bold);
    q.setItalic(font.Italic);
    q.setUnderline(font.Underline);
    q.setStrikeOut(font.Strikethrough);
    // Whole-pixel advances, as the original display laid text out.
    q.setHintingPreference(QFont::PreferFullHinting);
    q.setKerning(false);
    // Solid pixels in the text colour, as the classic display drew small text.
    q.setStyleStrategy(QFont::NoAntialias);
    return q;
}

namespace {

// OS/2 usWinAscent/usWinDescent and head unitsPerEm of the font Qt picked.
bool winMetrics(const QFont& q, int& winAscent, int& winDescent, int& unitsPerEm) {
    const QRawFont raw = QRawFont::fromFont(q);
    if (!raw.isValid()) return false;
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    // The reads below need bytes 18-19 of head and 74-77 of OS/2, hence the minimum sizes of 20
    // and 78.
    if (os2.size() < 78 || head.size() < 20) return false;
    unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
    winAscent = qFromBigEndian<quint16>(os2.constData() + 74);
    winDescent = qFromBigEndian<quint16>(os2.constData() + 76);
    return unitsPerEm > 0;
}

// Underline and strikethrough are not in the key, so fonts that differ only in those, or only in
// sizes that round to the same em, share one cached entry.
QString cacheKey(const StdFont& f) {
    return QString::fromStdString(f.Name).toLower() + '|' + QString::number(fontEmPixels(f.Size)) +
           '|' + QString::number(f.Bold) + QString::number(f.Italic);
}

}  // namespace

FontPixelMetrics measureFont(const StdFont& font) {
    static QHash<QString, FontPixelMetrics> cache;
    const QString key = cacheKey(font);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;

    FontPixelMetrics m;
    const QFont q = toQFont(font);
    m.em = q.pixelSize();
    int winAscent = 0, winDescent = 0, unitsPerEm = 0;
    if (winMetrics(q, winAscent, winDescent, unitsPerEm)) {
        // Scales font units to pixels: a winAscent of 1024 in a 2048-unit em at 13 pixels gives
        // 6.5 before CLng rounds it.
        m.ascent = CLng(static_cast<double>(winAscent) * m.em / unitsPerEm);
        m.descent = CLng(static_cast<double>(winDescent) * m.em / unitsPerEm);
    } else {
        // A font without the tables (should not happen with the program's fonts).
        const QFontMetrics fm(q);
        m.ascent = fm.ascent();
        m.descent = fm.descent();
    }
    cache.insert(key, m);
    return m;
}

int textHeight(const StdFont& font) { return measureFont(font).height(); }

int textWidth(const StdFont& font, const QString& text) {
    return QFontMetrics(toQFont(font)).horizontalAdvance(text);
}

}  // namespace vorlet::qt
