/*
 * Checks the Qt text metrics helpers against real installed fonts. measureFont turns a StdFont's
 * point size into whole-pixel em, ascent and descent, and textHeight and textWidth give
 * whole-pixel line heights and string widths. toQFont is checked by drawing Marlett glyphs into
 * small images and comparing them. The Tahoma and Marlett tests stop at once when that font is
 * missing.
 */
#include "platform/qt/TextMetrics.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace vorlet::qt;

TEST(TextMetrics, TahomaHeightsFromTheFontsWinMetrics) {
    ASSERT_TRUE(QFontDatabase::families().contains("Tahoma"));
    struct Case {
        float points;
        int em, ascent, descent;
    };
    for (Case c : {Case{8.25f, 11, 11, 2}, Case{9.75f, 13, 13, 3}}) {
        StdFont f;
        f.Size = c.points;
        const FontPixelMetrics m = measureFont(f);
        EXPECT_EQ(m.em, c.em) << c.points;
        EXPECT_EQ(m.ascent, c.ascent) << c.points;
        EXPECT_EQ(m.descent, c.descent) << c.points;
    }
    StdFont f;
    // 13 matches ascent 11 plus descent 2 of the 8.25-point case, and 16 at 9.75 points matches 13
    // plus 3.
    EXPECT_EQ(textHeight(f), 13);
    f.Size = 9.75f;
    EXPECT_EQ(textHeight(f), 16);
}

TEST(TextMetrics, WidthsAreWholePixelsAndGrowWithText) {
    StdFont f;
    const int one = textWidth(f, std::string("Open"));
    const int two = textWidth(f, std::string("OpenOpen"));
    EXPECT_GT(one, 10);
    EXPECT_EQ(two, 2 * one);
    EXPECT_EQ(textWidth(f, std::string("")), 0);
}

TEST(TextMetrics, MarlettDrawsGlyphsByTheirCharacters) {
    ASSERT_TRUE(QFontDatabase::families().contains("Marlett"));
    StdFont marlett;
    marlett.Name = "Marlett";
    marlett.Size = 9.75f;
    auto draw = [](const StdFont& font, const QString& text) {
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(toQFont(font));
        p.setPen(Qt::black);
        // The baseline sits one ascent below a 2-pixel margin, so the glyph lands inside the 20 x
        // 20 image.
        p.drawText(QPointF(2, 2 + measureFont(font).ascent), text);
        return img;
    };
    const QImage close = draw(marlett, "r");
    // The default font's "r" must look different from Marlett's, which shows that the font name
    // reaches the painter.
    const QImage tahomaR = draw(StdFont{}, "r");
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) inked += close.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 30);  // the close cross is a sizeable glyph
    EXPECT_NE(close, tahomaR);
    // Different characters, different glyphs (arrow, check, play).
    EXPECT_NE(draw(marlett, "6"), close);
    EXPECT_NE(draw(marlett, "a"), close);
    EXPECT_NE(draw(marlett, "4"), draw(marlett, "6"));
}
