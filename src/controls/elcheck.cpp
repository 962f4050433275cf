/*
 * Skinned check box: a caption and shadow on the face, plus an inner face (Picture2) for the box
 * with four edge lines and a glyph label. The glyph's visibility is the check value. Clicks on the
 * glyph, the box or the caption all go to Label1_Click, which toggles it. UpdateCheckColors sets
 * the caption colour from the state, and set_over_state and set_normal_state switch to and from
 * the hover colour. Properties are stored and restored with defaults that match the constructor.
 */
#include "controls/elcheck.h"

namespace vorlet::controls {

namespace {
// One default shared by the constructor, writeProperties and readProperties, so the three agree.
const std::string kDefaultCaption = "Caption";
}

elcheck::elcheck(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinFaceColor);
    shadow1 = addLabel("shadow1");
    Label2 = addLabel("Label2");
    setUpShadowedCaption(*Label2, *shadow1, AmbientFont(), kDefaultCaption);
    Label2->setForeColor(SkinTextColor);
    // The caption starts at x 19, to the right of the 12-pixel box at x 0; PositionCaption later
    // widens both labels to the face.
    Label2->move(19, 0, 43, 16);
    shadow1->move(20, 1, 143, 15);

    Picture2 = new qt::SkinFace(this);
    // The box is 12x12 and sits 3 pixels down on the 18-pixel face.
    Picture2->setGeometry(0, 3, 12, 12);
    Picture2->setBackColor(SkinWellColor);
    // Back to front: the glyph under the edges, so the box keeps its border.
    Label1 = Picture2->addLabel("Label1");
    Line2 = Picture2->addLine("Line2");
    Line3 = Picture2->addLine("Line3");
    Line4 = Picture2->addLine("Line4");
    Line1 = Picture2->addLine("Line1");
    // Dark left and top edges with light bottom and right edges at 11 give the box its sunken
    // look.
    Line1->setPoints(0, 0, 0, 12);
    Line2->setPoints(0, 0, 12, 0);
    Line3->setPoints(0, 11, 12, 11);
    Line4->setPoints(11, 0, 11, 12);
    for (SkinLine* l : {Line1, Line2}) l->setBorderColor(SkinDarkColor);
    for (SkinLine* l : {Line3, Line4}) l->setBorderColor(SkinFrameLightColor);
    StdFont marlett;
    marlett.Name = "Marlett";
    marlett.Size = 9.75f;
    Label1->setFont(marlett);
    Label1->setCaption("b");
    Label1->setAlignment(qt::TextAlign::Center);
    Label1->setForeColor(SkinAccentColor);
    Label1->move(0, 0, 14, 14);
    // Hidden means unchecked, which is the starting value.
    Label1->setVisible(false);

    // Three click paths lead to the same toggle; only the caption also passes on its mouse events.
    Label1->handlers.Click = [this] { Label1_Click(); };
    Picture2->faceHandlers.Click = [this] { Label1_Click(); };
    Label2->handlers.Click = [this] { Label1_Click(); };
    Label2->handlers.MouseDown = [this](MouseArgs& a) { RaiseMouseEvent("MouseDown", a); };
    Label2->handlers.MouseMove = [this](MouseArgs& a) { RaiseMouseEvent("MouseMove", a); };
    Label2->handlers.MouseUp = [this](MouseArgs& a) { RaiseMouseEvent("MouseUp", a); };
}

std::int32_t elcheck::get_the_hdc() { return hDC(); }

void elcheck::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    blendBackground(*this, hdc, x, y, alpha, BlendArea::WholeFace, m_Blend, m_BlendLong);
}

void elcheck::UpdateCheckColors() {
    // While checked, the caption and the glyph take the checked colour. While unchecked, only the
    // caption changes, because the glyph is hidden.
    if (Label1->Visible()) {
        Label1->setForeColor(m_CheckedColor);
        Label2->setForeColor(m_CheckedColor);
    } else {
        Label2->setForeColor(m_UncheckedColor);
    }
}

void elcheck::Label1_Click() {
    // The value changes and is recoloured before Click is raised, so Click handlers see the new
    // value.
    Label1->setVisible(!Label1->Visible());
    UpdateCheckColors();
    PropertyChanged("Value");
    RaiseEvent("Click");
}

void elcheck::set_over_state() {
    // Hover only recolours an unchecked caption; a checked caption keeps the checked colour.
    if (!Label1->Visible() && Label2->ForeColor() != m_OverColor) Label2->setForeColor(m_OverColor);
}

void elcheck::set_normal_state() { UpdateCheckColors(); }

void elcheck::PositionCaption() { fitCaptionToFace(*this, *Label2, *shadow1); }

void elcheck::UserControl_Resize() {
    // The height is always forced to 270 and the width raised to at least 500. The box keeps its
    // fixed size, so only the caption is refitted.
    setHeight(270);
    if (Width() < 500) setWidth(500);
    PositionCaption();
}

bool elcheck::DropShadow() const { return shadow1->Visible(); }
void elcheck::setDropShadow(bool on) {
    showDropShadow(*shadow1, on);
    PropertyChanged("DropShadow");
}

const StdFont& elcheck::Font() const { return Label2->Font(); }

void elcheck::applyFont(const StdFont& f, const char* key) {
    setShadowedFont(*Label2, *shadow1, f, key);
    PositionCaption();
    PropertyChanged(key);
}

void elcheck::setEnabled(bool on) {
    CustomControl::setEnabled(on);
    PropertyChanged("Enabled");
}

void elcheck::setCheckedColor(std::uint32_t c) {
    m_CheckedColor = c;
    UpdateCheckColors();
    PropertyChanged("CheckedColor");
}

void elcheck::setUncheckedColor(std::uint32_t c) {
    m_UncheckedColor = c;
    UpdateCheckColors();
    PropertyChanged("UncheckedColor");
}

void elcheck::setOverColor(std::uint32_t c) {
    m_OverColor = c;
    // Recolouring puts back the normal colour, so the new hover colour first shows on the next
    // set_over_state.
    UpdateCheckColors();
    PropertyChanged("OverColor");
}

void elcheck::setBackColor(std::uint32_t c) {
    SkinFace::setBackColor(c);
    PropertyChanged("BackColor");
}

std::uint32_t elcheck::BackColor2() const { return Picture2->BackColor(); }
void elcheck::setBackColor2(std::uint32_t c) {
    Picture2->setBackColor(c);
    PropertyChanged("BackColor2");
}

std::uint32_t elcheck::Color3DLight() const { return Line3->BorderColor(); }
void elcheck::setColor3DLight(std::uint32_t c) {
    // No stored copy is kept here, because the box has no pressed look to restore.
    Line3->setBorderColor(c);
    Line4->setBorderColor(c);
    PropertyChanged("Color3DLight");
}

std::uint32_t elcheck::Color3DDark() const { return Line1->BorderColor(); }
void elcheck::setColor3DDark(std::uint32_t c) {
    Line1->setBorderColor(c);
    Line2->setBorderColor(c);
    PropertyChanged("Color3DDark");
}

std::string elcheck::Caption() const { return Label2->Caption(); }
void elcheck::setCaption(const std::string& text) {
    setShadowedCaption(*Label2, *shadow1, text);
    PositionCaption();
    PropertyChanged("Caption");
}

bool elcheck::Value() const { return Label1->Visible(); }
void elcheck::setValue(bool on) {
    // Unlike a click, setting the value raises no Click event.
    Label1->setVisible(on);
    UpdateCheckColors();
    PropertyChanged("Value");
}

void elcheck::writeProperties(PropertyBag& bag) const {
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinFaceColor);
    bag.WriteProperty("BackColor2", Picture2->BackColor(), SkinWellColor);
    bag.WriteProperty("CheckedColor", m_CheckedColor, SkinAccentColor);
    bag.WriteProperty("UncheckedColor", m_UncheckedColor, SkinTextColor);
    bag.WriteProperty("OverColor", m_OverColor, SkinHoverColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Caption", Label2->Caption(), kDefaultCaption);
    bag.WriteProperty("Value", Label1->Visible(), false);
    bag.WriteProperty("Color3DLight", Line3->BorderColor(), SkinLightColor);
    bag.WriteProperty("Color3DDark", Line1->BorderColor(), SystemWindowText);
    writeFontAndShadow(bag, *Label2, *shadow1, AmbientFont());
}

void elcheck::readProperties(const PropertyBag& bag) {
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinFaceColor));
    Picture2->setBackColor(bag.ReadProperty("BackColor2", SkinWellColor));
    m_CheckedColor = bag.ReadProperty("CheckedColor", SkinAccentColor);
    m_UncheckedColor = bag.ReadProperty("UncheckedColor", SkinTextColor);
    m_OverColor = bag.ReadProperty("OverColor", SkinHoverColor);
    CustomControl::setEnabled(bag.ReadProperty("Enabled", true));
    setShadowedCaption(*Label2, *shadow1, bag.ReadProperty("Caption", kDefaultCaption));
    // The value is restored before the font and the colours, so the colours set at the end follow
    // it.
    Label1->setVisible(bag.ReadProperty("Value", false));
    Line3->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    Line4->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    Line1->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    Line2->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    readFontAndShadow(bag, *Label2, *shadow1, AmbientFont());
    // The glyph always takes the checked colour, ready for the next check.
    Label2->setForeColor(Label1->Visible() ? m_CheckedColor : m_UncheckedColor);
    Label1->setForeColor(m_CheckedColor);
}

}  // namespace vorlet::controls
