/*
 * Shows a painted closing picture and ends the program on a left click inside the window or on a
 * tick of its timer. closingPicture paints the image with QPainter. loaded copies its bytes into
 * the picture control's surface with the fourth byte of each pixel zeroed, then connects the
 * timer. The timer is created disabled with a 5000 ms interval, so it ends the program only once
 * something enables it. The press and release handlers share m_leftPressed, so a click counts only
 * when both a left press and a left release reach the window.
 */
#include "windows/Form9.h"

#include "platform/qt/PictureBox.h"
#include "platform/qt/Timer.h"

#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <vector>

namespace vorlet::windows {

namespace {

constexpr int kPictureWidth = 597;
constexpr int kPictureHeight = 255;

// The closing picture: the program's name on the skin's face colour.
QImage closingPicture() {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(QColor(0x4C, 0x58, 0x44));
    QPainter p(&image);
    p.setPen(QColor(0xA0, 0xAA, 0x95));
    // A light border all round, then dark bottom and right edges over it, give the picture a
    // raised edge.
    p.drawRect(0, 0, kPictureWidth - 1, kPictureHeight - 1);
    p.setPen(QColor(0x28, 0x2E, 0x22));
    p.drawLine(1, kPictureHeight - 1, kPictureWidth - 1, kPictureHeight - 1);
    p.drawLine(kPictureWidth - 1, 1, kPictureWidth - 1, kPictureHeight - 1);
    QFont title("Tahoma");
    title.setPixelSize(56);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    // The same title in black, 2 pixels lower and to the right under the white one, reads as its
    // drop shadow.
    p.drawText(QRect(2, 2, kPictureWidth, 170), Qt::AlignHCenter | Qt::AlignBottom, "Vorlet 1.0");
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kPictureWidth, 168), Qt::AlignHCenter | Qt::AlignBottom, "Vorlet 1.0");
    QFont line("Tahoma");
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(QColor(0xD8, 0xDE, 0xD3));
    p.drawText(QRect(0, 180, kPictureWidth, 24), Qt::AlignHCenter, "Half-Life sprite editor");
    return image;
}

}  // namespace

Form9::Form9() : Window("Form9") { setFixedSize(kPictureWidth, kPictureHeight); }

qt::WindowDesign Form9::design() const {
    return {
        {"PictureBox", "Picture1", -1, "", 0, 0, kPictureWidth, kPictureHeight, {}},
        {"Timer", "Timer1", -1, "", 0, 0, 0, 0, {{"Interval", 5000}, {"Enabled", false}}},
    };
}

void Form9::loaded() {
    Picture1 = controlAs<qt::PictureBox>("Picture1");
    Timer1 = controlAs<qt::Timer>("Timer1");
    // A click anywhere is a click on the window.
    Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Surface pixels are B, G, R, 0; Qt's carry 0xFF in the fourth byte.
    const QImage picture = closingPicture();
    // A copy, because constBits is read-only. RGB32 rows need no padding, so this is 597 * 255 * 4
    // = 608940 bytes.
    std::vector<std::uint8_t> bits(picture.constBits(), picture.constBits() + picture.sizeInBytes());
    // Starts at byte 3 and steps one 4-byte pixel at a time.
    for (std::size_t i = 3; i < bits.size(); i += 4) bits[i] = 0;
    Surface& s = Picture1->surface();
    setBitmapBits(s.Image(), static_cast<std::int64_t>(bits.size()), bits.data());
    s.setPictureFromImage();
    s.Refresh();
    connect(Timer1, &qt::Timer::Tick, this, &Form9::Timer1_Timer);
}

void Form9::Form_Click() { qt::EndProgram(); }

void Form9::Timer1_Timer() { qt::EndProgram(); }

void Form9::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_leftPressed = true;
}

void Form9::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The flag is cleared on every left release, so a later release without a press is not a
    // click.
    const bool wasPressed = m_leftPressed;
    m_leftPressed = false;
    // A release outside the window cancels the click even when the press was inside.
    if (wasPressed && rect().contains(event->position().toPoint())) Form_Click();
}

}  // namespace vorlet::windows
