#include "controls/elframe.h"

namespace vorlet::controls {

// ---- elframe ----------------------------------------------------------------

elframe::elframe(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinWellColor);
    // Back to front: where two edges meet, the top edge wins, then the left, then the right.
    LineB[1] = addLine("LineB(1)");
    LineB[0] = addLine("LineB(0)");
    LineA[1] = addLine("LineA(1)");
    LineA[0] = addLine("LineA(0)");
    for (SkinLine* l : LineA) l->setBorderColor(SkinDarkColor);
    for (SkinLine* l : LineB) l->setBorderColor(SkinLightColor);
    // The face's handlers come from raisingHandlers for this control.
    faceHandlers = raisingHandlers(*this);
}

std::int32_t elframe::get_the_hdc() { return hDC(); }

void elframe::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    // Blends the given device context into the face's inset area and not the whole face, so the
    // edge lines are not covered.
    blendBackground(*this, hdc, x, y, alpha, BlendArea::Inset, m_Blend, m_BlendLong);
}

void elframe::UserControl_Resize() {
    const float w = widthPixels();
    const float h = heightPixels();
    stretchEdgesAcross(LineA, LineB, w);
    // Both stretch calls take sizes in pixels, from widthPixels and heightPixels.
    stretchEdgesDown(LineA, LineB, h);
}

void elframe::setEnabled(bool on) {
    CustomControl::setEnabled(on);
    PropertyChanged("Enabled");
}

void elframe::setBackColor(std::uint32_t c) {
    SkinFace::setBackColor(c);
    PropertyChanged("BackColor");
}

std::uint32_t elframe::Color3DLight() const { return LineB[0]->BorderColor(); }
void elframe::setColor3DLight(std::uint32_t c) {
    LineB[0]->setBorderColor(c);
    // Both light edges take the colour, because the getter reads only LineB[0].
    LineB[1]->setBorderColor(c);
    PropertyChanged("Color3DLight");
}

std::uint32_t elframe::Color3DDark() const { return LineA[0]->BorderColor(); }
void elframe::setColor3DDark(std::uint32_t c) {
    LineA[0]->setBorderColor(c);
    LineA[1]->setBorderColor(c);
    PropertyChanged("Color3DDark");
}

void elframe::writeProperties(PropertyBag& bag) const {
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinFaceColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Color3DLight", LineB[0]->BorderColor(), SkinLightColor);
    bag.WriteProperty("Color3DDark", LineA[0]->BorderColor(), SystemWindowText);
}

void elframe::readProperties(const PropertyBag& bag) {
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinFaceColor));
    // The base setter is called directly, so loading raises no Enabled notice.
    CustomControl::setEnabled(bag.ReadProperty("Enabled", true));
    LineB[0]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    LineB[1]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    LineA[0]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    LineA[1]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
}

// ---- elline3d ---------------------------------------------------------------

elline3d::elline3d(QWidget* parent) : CustomControl(parent) {
    // Twips scaling makes every coordinate below, and the Width value in UserControl_Resize, count
    // in twips.
    setScaleInTwips(true);
    // The lines always cover the face; its colour never shows.
    SkinFace::setBackColor(SkinFaceColor);
    Line2 = addLine("Line2");
    Line1 = addLine("Line1");
    // Both lines start with zero length. Only UserControl_Resize gives them their length, through
    // setX2.
    Line1->setPoints(0, 0, 0, 0);
    // The light line sits 15 twips below the dark one, which gives the etched look.
    Line2->setPoints(0, 15, 0, 15);
    Line1->setBorderColor(SkinDarkColor);
    Line2->setBorderColor(SkinLightColor);
    faceHandlers = raisingHandlers(*this);
}

void elline3d::UserControl_Resize() {
    if (Width() < 30) setWidth(30);
    // The width has a floor of 30. The height is always set to 30, just enough for the two lines.
    setHeight(30);
    // Both lines end at the control's width, so they span it from x 0.
    Line1->setX2(Width());
    Line2->setX2(Width());
}

std::uint32_t elline3d::Color3DLight() const { return Line2->BorderColor(); }
void elline3d::setColor3DLight(std::uint32_t c) {
    // Each colour belongs to a single line: light is Line2 and dark is Line1.
    Line2->setBorderColor(c);
    PropertyChanged("Color3DLight");
}

std::uint32_t elline3d::Color3DDark() const { return Line1->BorderColor(); }
void elline3d::setColor3DDark(std::uint32_t c) {
    Line1->setBorderColor(c);
    PropertyChanged("Color3DDark");
}

void elline3d::writeProperties(PropertyBag& bag) const {
    bag.WriteProperty("Color3DLight", Line2->BorderColor(), SkinLightColor);
    bag.WriteProperty("Color3DDark", Line1->BorderColor(), SystemWindowText);
}

void elline3d::readProperties(const PropertyBag& bag) {
    Line2->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    Line1->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
}

}  // namespace vorlet::controls
