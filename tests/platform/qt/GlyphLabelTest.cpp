/*
 * Tests GlyphLabel, a label that paints its caption as a glyph from a symbol font and raises Click
 * and DblClick from mouse events. Painting is checked by grabbing the host widget and counting
 * pixels. Clicks are checked with synthetic presses and releases, including a release outside the
 * label, a right-button click, a disabled label and a double click.
 */
#include "platform/qt/GlyphLabel.h"

#include "support/QtTestEvents.h"

#include <QImage>

#include <string>

#include <gtest/gtest.h>

using namespace vorlet::qt;
using namespace vorlet::test;

namespace {

TEST(GlyphLabel, DrawsItsMarlettGlyphInItsColourOverAClearBackground) {
    QWidget host;
    host.resize(40, 40);
    // The host is painted pure green, so green pixels inside the label's area show that the label
    // left its own background unpainted.
    host.setStyleSheet("background: #00FF00");
    auto* label = new GlyphLabel(&host);
    label->applyDesign({"Label", "Label1", -1, "", 10, 10, 20, 20,
                        {{"Caption", "5"}, {"FontName", "Marlett"}, {"FontSize", 12.0},
                         {"ForeColor", 0x0000FFu}}});
    label->setGeometry(10, 10, 20, 20);
    const QImage shot = host.grab().toImage();
    int red = 0, green = 0;
    // The loop scans the 400 pixels of the label's 20 by 20 area and counts only exact pure red
    // and pure green, so blended edge pixels fall into neither count.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == QColor(255, 0, 0)) ++red;
            if (c == QColor(0, 255, 0)) ++green;
        }
    EXPECT_GT(red, 10);     // the up-arrow glyph, in the label's colour
    EXPECT_GT(green, 200);  // the rest shows what lies under the label
}

TEST(GlyphLabel, ClickIsALeftPressAndReleaseOverTheLabel) {
    GlyphLabel label;
    label.resize(20, 20);
    label.show();
    int clicks = 0;
    QObject::connect(&label, &GlyphLabel::Click, [&] { ++clicks; });
    // A right-button click raises nothing; only the left button counts.
    click(&label, {5, 5}, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(clicks, 0);
    click(&label, {5, 5});
    EXPECT_EQ(clicks, 1);
    sendMouse(&label, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    // The press lands inside, but the release at x = 40 is outside the 20-pixel-wide label, so no
    // Click is raised: the release must also be over the label.
    sendMouse(&label, QEvent::MouseButtonRelease, {40, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    // A disabled label ignores even a valid left click.
    label.setEnabled(false);
    click(&label, {5, 5});
    EXPECT_EQ(clicks, 1);
}

TEST(GlyphLabel, ADoubleClickIsClickThenDblClick) {
    GlyphLabel label;
    label.resize(20, 20);
    label.show();
    std::string log;
    QObject::connect(&label, &GlyphLabel::Click, [&] { log += "Click "; });
    QObject::connect(&label, &GlyphLabel::DblClick, [&] { log += "DblClick "; });
    // As the platform delivers it: press, release, double-click press, release.
    sendMouse(&label, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&label, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    // The double-click press and its release give one DblClick and no second Click, so the pair
    // yields exactly the two entries expected below.
    sendMouse(&label, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&label, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, "Click DblClick ");
    // The next single click is a click again.
    click(&label, {5, 5});
    EXPECT_EQ(log, "Click DblClick Click ");
}

}  // namespace
