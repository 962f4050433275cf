/*
 * Skinned push button built on the control's face from a caption label, its shadow label and four
 * edge lines. Input on the caption or the face goes through pressStep and releaseStep. These swap
 * the light and dark edge colours while the left button is held, then raise MouseDown or MouseUp.
 * Each change of caption, font or centring, and each resize, paint, focus or show, runs
 * PositionCaption. readProperties and writeProperties use the same defaults the constructor sets.
 */
#include "controls/elboton.h"

namespace vorlet::controls {

elboton::elboton(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinFaceColor);
    // Back to front, so the caption lies in front of the edges and the shadow behind them.
    shadow1 = addLabel("shadow1");
    lineB[1] = addLine("lineB(1)");
    lineB[0] = addLine("lineB(0)");
    lineA[1] = addLine("lineA(1)");
    lineA[0] = addLine("lineA(0)");
    label = addLabel("label");

    // Gives both labels the default text "Boton" and the ambient font, with the shadow black and
    // hidden.
    setUpShadowedCaption(*label, *shadow1, AmbientFont(), "Boton");
    // With auto-size on, each label's size follows its text, and PositionCaption relies on this to
    // centre it.
    for (SkinLabel* l : {label, shadow1}) l->setAutoSize(true);
    label->setForeColor(SkinWhite);
    // The shadow sits one pixel right of and below the caption; the non-centred branch of
    // PositionCaption keeps these same left offsets.
    label->move(6, 3, label->Width(), label->Height());
    shadow1->move(7, 4, shadow1->Width(), shadow1->Height());

    // These points lay the edges out on an 80x24 face: lineA is top and left, lineB is right and
    // bottom. Resize carries the ends across the real width.
    lineA[0]->setPoints(0, 0, 80, 0);
    lineA[1]->setPoints(0, 0, 0, 23);
    lineB[0]->setPoints(79, 0, 79, 23);
    lineB[1]->setPoints(1, 23, 78, 23);
    for (SkinLine* l : lineA) l->setBorderColor(SkinLightColor);
    for (SkinLine* l : lineB) l->setBorderColor(SystemWindowText);

    // The caption gets the same press and release steps as the face, so pressing on the text also
    // sinks the button.
    label->handlers.Click = [this] { RaiseEvent("Click"); };
    label->handlers.MouseDown = [this](MouseArgs& a) { pressStep(a); };
    label->handlers.MouseMove = [this](MouseArgs& a) { RaiseMouseEvent("MouseMove", a); };
    label->handlers.MouseUp = [this](MouseArgs& a) { releaseStep(a); };
    faceHandlers.Click = [this] { RaiseEvent("Click"); };
    faceHandlers.MouseDown = [this](MouseArgs& a) { pressStep(a); };
    faceHandlers.MouseUp = [this](MouseArgs& a) { releaseStep(a); };
}

std::int32_t elboton::get_the_hdc() { return hDC(); }

void elboton::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    blendBackground(*this, hdc, x, y, alpha, BlendArea::Inset, m_Blend, m_BlendLong);
}

void elboton::pressStep(MouseArgs& a) {
    // Only the left button changes the look: top and left go dark and right and bottom go light.
    // Every button still raises MouseDown.
    if (a.Button == qt::kLeftButton) {
        lineA[0]->setBorderColor(m_Color3DDark);
        lineA[1]->setBorderColor(m_Color3DDark);
        lineB[1]->setBorderColor(m_Color3DLight);
        lineB[0]->setBorderColor(m_Color3DLight);
    }
    RaiseMouseEvent("MouseDown", a);
}

void elboton::releaseStep(MouseArgs& a) {
    // Restores the raised look from the stored colours, which setColor3DLight and setColor3DDark
    // keep in step with the edges.
    if (a.Button == qt::kLeftButton) {
        lineB[0]->setBorderColor(m_Color3DDark);
        lineB[1]->setBorderColor(m_Color3DDark);
        lineA[1]->setBorderColor(m_Color3DLight);
        lineA[0]->setBorderColor(m_Color3DLight);
    }
    RaiseMouseEvent("MouseUp", a);
}

void elboton::PositionCaption() {
    if (m_CenterCaption) {
        // Half the control's width, scaled to pixels. If half is 40 and the label is 30 wide, the
        // label goes to left 25 and the shadow to 26.
        const float half = (Width() / 2.0f) / qt::kTwipsPerPixelF;
        label->setLeft(half - label->Width() / 2.0f);
        shadow1->setLeft(half - shadow1->Width() / 2.0f + 1.0f);
    } else {
        label->setLeft(6);
        shadow1->setLeft(7);
    }
    // Vertical placement follows in every case, after the left has been set.
    centreCaptionVertically(*this, *label, *shadow1);
}

void elboton::UserControl_Resize() {
    // The height is always forced to 360 and the width raised to at least 500. Because the height
    // never changes, only the edges across need stretching.
    setHeight(360);
    if (Width() < 500) setWidth(500);
    const float w = widthPixels();
    stretchEdgesAcross(lineA, lineB, w);
    PositionCaption();
}

void elboton::setEnabled(bool on) {
    CustomControl::setEnabled(on);
    PropertyChanged("Enabled");
}

bool elboton::DropShadow() const { return shadow1->Visible(); }
void elboton::setDropShadow(bool on) {
    showDropShadow(*shadow1, on);
    PropertyChanged("DropShadow");
}

const StdFont& elboton::Font() const { return label->Font(); }

void elboton::applyFont(const StdFont& f, const char* key) {
    // Applies the font to both labels, then repositions them, since a new size or name changes the
    // auto-sized labels' dimensions.
    setShadowedFont(*label, *shadow1, f, key);
    PositionCaption();
    PropertyChanged(key);
}

std::uint32_t elboton::Color3DLight() const { return lineA[0]->BorderColor(); }
void elboton::setColor3DLight(std::uint32_t c) {
    lineA[0]->setBorderColor(c);
    lineA[1]->setBorderColor(c);
    // The stored copy is what releaseStep restores after a press; the getter reads the line
    // itself.
    m_Color3DLight = c;
    PropertyChanged("Color3DLight");
}

std::uint32_t elboton::Color3DDark() const { return lineB[0]->BorderColor(); }
void elboton::setColor3DDark(std::uint32_t c) {
    lineB[0]->setBorderColor(c);
    lineB[1]->setBorderColor(c);
    m_Color3DDark = c;
    PropertyChanged("Color3DDark");
}

std::uint32_t elboton::ForeColor() const { return label->ForeColor(); }
void elboton::setForeColor(std::uint32_t c) {
    label->setForeColor(c);
    PropertyChanged("ForeColor");
}

void elboton::setBackColor(std::uint32_t c) {
    SkinFace::setBackColor(c);
    PropertyChanged("BackColor");
}

std::string elboton::Caption() const { return label->Caption(); }
void elboton::setCaption(const std::string& text) {
    setShadowedCaption(*label, *shadow1, text);
    PositionCaption();
    PropertyChanged("Caption");
}

void elboton::setCenterCaption(bool on) {
    m_CenterCaption = on;
    PositionCaption();
    PropertyChanged("CenterCaption");
}

void elboton::writeProperties(PropertyBag& bag) const {
    bag.WriteProperty("ForeColor", label->ForeColor(), SkinWhite);
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinFaceColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Caption", label->Caption(), std::string("Boton"));
    bag.WriteProperty("Color3DLight", lineA[0]->BorderColor(), SkinLightColor);
    bag.WriteProperty("Color3DDark", lineB[0]->BorderColor(), SystemWindowText);
    writeFontAndShadow(bag, *label, *shadow1, AmbientFont());
    bag.WriteProperty("CenterCaption", m_CenterCaption, false);
}

void elboton::readProperties(const PropertyBag& bag) {
    // readProperties sets no positions; PositionCaption runs on the later resize, paint, focus or
    // show.
    m_CenterCaption = bag.ReadProperty("CenterCaption", false);
    label->setForeColor(bag.ReadProperty("ForeColor", SkinWhite));
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinFaceColor));
    CustomControl::setEnabled(bag.ReadProperty("Enabled", true));
    // The caption text is restored before the font, and the last call then gives both labels the
    // whole stored font.
    setShadowedCaption(*label, *shadow1, bag.ReadProperty("Caption", std::string("Boton")));
    lineA[0]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    lineA[1]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    lineB[0]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    lineB[1]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    // Reads the edge colours again so that press and release use the restored colours and not the
    // defaults.
    m_Color3DLight = bag.ReadProperty("Color3DLight", SkinLightColor);
    m_Color3DDark = bag.ReadProperty("Color3DDark", SystemWindowText);
    readFontAndShadow(bag, *label, *shadow1, AmbientFont());
}

}  // namespace vorlet::controls
