/*
 * Draws a progress bar as a row of filled blocks on a face framed by four lines, optionally over a
 * background blended in from another surface. Every setter that changes what is shown ends in
 * Redraw. Redraw clears the face, repeats the blend stored by obtener_imagen_fondo if there is
 * one, and draws litFor(m_Value) blocks from the left. Redraw records that count in lit_, and
 * setValue compares a new value's count with it to skip redraws that would change nothing. The
 * setters keep 0 <= Value <= Max with Min pinned at 0, while readProperties loads the stored
 * numbers unchecked.
 */
#include "controls/elprogress.h"

#include "platform/core/Convert.h"
#include "platform/core/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorlet::controls {

namespace {
// Block k starts at kBlockPitch * k + kBlockLeft, so blocks are 8 pixels wide with a 4-pixel gap
// between them: block 0 spans x 4 to 11, block 1 spans 16 to 23.
constexpr int kBlockPitch = 12;
constexpr int kBlockLeft = 4;
constexpr int kBlockTop = 4;
constexpr int kBlockWidth = 8;
constexpr int kBlockHeight = 16;
}  // namespace

elprogress::elprogress(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinWellColor);
    image().setForeColor(SkinAccentColor);
    // Back to front: top, bottom, right, left; where two meet the later one shows.
    Line1[0] = addLine("Line1(0)");
    Line1[1] = addLine("Line1(1)");
    Line1[2] = addLine("Line1(2)");
    Line1[3] = addLine("Line1(3)");
    const float sw = 1500 / qt::kTwipsPerPixelF;
    Line1[0]->setPoints(0, 0, sw, 0);
    Line1[1]->setPoints(0, 345 / qt::kTwipsPerPixelF, sw, 345 / qt::kTwipsPerPixelF);
    Line1[2]->setPoints(sw - 1, 0, sw - 1, 360 / qt::kTwipsPerPixelF);
    Line1[3]->setPoints(0, 0, 0, 360 / qt::kTwipsPerPixelF);
    Line1[0]->setBorderColor(SkinDarkColor);
    Line1[3]->setBorderColor(SkinDarkColor);
    Line1[1]->setBorderColor(SkinLightColor);
    Line1[2]->setBorderColor(SkinLightColor);

    faceHandlers = raisingHandlers(*this);

    Redraw();
}

std::int32_t elprogress::get_the_hdc() { return hDC(); }

// Blends the background once now and stores its source, offset and alpha so that Redraw can repeat
// the blend after each Cls. Any non-zero hdc switches Redraw and setValue into blending mode, and
// a later call with hdc 0 turns it off again.
void elprogress::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    blendBackground(*this, hdc, x, y, alpha, BlendArea::Inset, m_Blend, m_BlendLong);
    m_BackHdc = hdc;
    m_Alpha = alpha;
    m_BackX = x;
    m_BackY = y;
}

std::int32_t elprogress::litFor(std::int32_t value) const {
    const float sw = static_cast<float>(ScaleWidth());
    // Whole blocks that fit the width: a 100-pixel face gives floor(100 / 12) = 8.
    const std::int64_t blocks = static_cast<std::int64_t>(std::floor(sw / kBlockPitch));
    // 64-bit product: a huge Value cannot wrap into a negative count. A Max of
    // 0 (set to 0 or below, or an empty job) lights nothing.
    if (m_Max == 0) return 0;
    // Worked example: 8 blocks, Max 10 and Value 5 give floor(40 / 10) = 4 lit, and Value 10
    // lights all 8. A negative share is clamped to 0.
    const double product = static_cast<double>(value) * static_cast<double>(blocks);
    const double share = std::floor(product / static_cast<double>(m_Max));
    // Blocks past the right edge are cut off anyway: draw one beyond at most.
    return static_cast<std::int32_t>(std::clamp(share, 0.0, static_cast<double>(blocks + 1)));
}

void elprogress::Redraw() {
    const float sw = static_cast<float>(ScaleWidth());
    const std::int32_t lit = litFor(m_Value);
    // Recorded before drawing so that setValue can tell whether a new value would change the bar.
    lit_ = lit;

    Cls();
    if (m_BackHdc != 0) {
        // The alpha is clamped to a byte because it arrives as a 16-bit value. The descriptor's
        // bytes are then copied into m_BlendLong, the form that alphaBlend takes.
        m_Blend = BlendDescriptor{0, 0, static_cast<std::uint8_t>(std::clamp<int>(m_Alpha, 0, 255)), 0};
        std::memcpy(&m_BlendLong, &m_Blend, sizeof m_BlendLong);
        // The blend covers the area inside the one-pixel frame, starting at (1, 1) and 2 pixels
        // smaller each way. A face of 2 pixels or less yields no area, and the call is skipped.
        const std::int32_t w = CLng(static_cast<double>(sw) - 2.0);
        const std::int32_t h = CLng(static_cast<double>(ScaleHeight()) - 2.0);
        if (w > 0 && h > 0)
            alphaBlend(hDC(), 1, 1, w, h, m_BackHdc, m_BackX, m_BackY, w, h,
                       static_cast<std::uint32_t>(m_BlendLong));
    }
    const std::uint32_t color = image().ForeColor();
    for (std::int32_t k = 0; k < lit; ++k) {
        const int left = static_cast<int>(kBlockPitch * k + kBlockLeft);
        // The corners passed are (left, 4) and (left + 7, 19), giving an 8 by 16 block.
        Box(left, kBlockTop, left + kBlockWidth - 1, kBlockTop + kBlockHeight - 1, color);
    }
    update();
}

void elprogress::UserControl_Resize() {
    // The height is fixed, and the width has a floor of 360 in the same units that setHeight
    // takes. The top and bottom lines are then stretched to the new scale width, and the right
    // line is moved to its last pixel column. Redraw follows because the block count depends on
    // the width.
    setHeight(360);
    if (Width() < 360) setWidth(360);
    const float sw = static_cast<float>(ScaleWidth());
    Line1[0]->setX2(sw);
    Line1[1]->setX2(sw);
    Line1[2]->setX1(sw - 1);
    Line1[2]->setX2(sw - 1);
    Redraw();
}

std::uint32_t elprogress::ForeColor() const { return image().ForeColor(); }
void elprogress::setForeColor(std::uint32_t c) {
    image().setForeColor(c);
    Redraw();
    PropertyChanged("ForeColor");
}

void elprogress::setBackColor(std::uint32_t c) {
    SkinFace::setBackColor(c);
    Redraw();
    PropertyChanged("BackColor");
}

std::uint32_t elprogress::Color3DLight() const { return Line1[1]->BorderColor(); }
void elprogress::setColor3DLight(std::uint32_t c) {
    Line1[1]->setBorderColor(c);
    Line1[2]->setBorderColor(c);
    PropertyChanged("Color3DLight");
}

std::uint32_t elprogress::Color3DDark() const { return Line1[0]->BorderColor(); }
void elprogress::setColor3DDark(std::uint32_t c) {
    Line1[0]->setBorderColor(c);
    Line1[3]->setBorderColor(c);
    PropertyChanged("Color3DDark");
}

void elprogress::setEnabled(bool on) {
    CustomControl::setEnabled(on);
    PropertyChanged("Enabled");
}

void elprogress::setMin(std::int32_t v) {
    m_Min = v;
    // The lower bound is always 0.
    if (m_Min != 0) m_Min = 0;
    if (m_Value < m_Min) m_Value = m_Min;
    Redraw();
    PropertyChanged("Min");
}

void elprogress::setMax(std::int32_t v) {
    // A Max below Min becomes Min, that is 0: setMax(-5) stores 0 and pulls Value down to 0.
    m_Max = v < m_Min ? m_Min : v;
    if (m_Value > m_Max) m_Value = m_Max;
    Redraw();
    PropertyChanged("Max");
}

// With 8 blocks and Max 1000, values 0 to 124 all light 0 blocks and 125 lights 1. Stepping by 1
// therefore redraws only at every 125th value unless a background is blended.
void elprogress::setValue(std::int32_t v) {
    if (v < m_Min) v = m_Min;
    if (v > m_Max) v = m_Max;
    m_Value = v;
    // A job steps its bar once per item, far more often than a block changes:
    // a value that lights the blocks already lit would redraw the same bar.
    // (A blended background is blended afresh by every redraw, so a bar on
    // one is always redrawn.)
    if (litFor(v) != lit_ || m_BackHdc != 0) Redraw();
    // PropertyChanged is raised on every call, whether or not the bar was redrawn.
    PropertyChanged("Value");
}

void elprogress::writeProperties(PropertyBag& bag) const {
    // Only Line1[1] and Line1[0] are written, since setColor3DLight and setColor3DDark keep each
    // pair of lines the same colour.
    bag.WriteProperty("ForeColor", image().ForeColor(), SkinAccentColor);
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinWellColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Min", m_Min, std::int32_t{0});
    bag.WriteProperty("Max", m_Max, std::int32_t{10});
    bag.WriteProperty("Value", m_Value, std::int32_t{0});
    bag.WriteProperty("Color3DLight", Line1[1]->BorderColor(), SkinLightColor);
    bag.WriteProperty("Color3DDark", Line1[0]->BorderColor(), SystemWindowText);
}

void elprogress::readProperties(const PropertyBag& bag) {
    image().setForeColor(bag.ReadProperty("ForeColor", SkinAccentColor));
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinWellColor));
    CustomControl::setEnabled(bag.ReadProperty("Enabled", true));
    // Stored numbers are taken as they are, without the setters' rules.
    m_Min = bag.ReadProperty("Min", std::int32_t{0});
    m_Max = bag.ReadProperty("Max", std::int32_t{10});
    m_Value = bag.ReadProperty("Value", std::int32_t{0});
    // Each stored 3D colour is read twice, once for each line of its pair.
    Line1[1]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    Line1[2]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    Line1[0]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    Line1[3]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    Redraw();
}

}  // namespace vorlet::controls
