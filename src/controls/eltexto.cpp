/*
 * Wraps a borderless text field, Text1, in a face framed by four lines: lineA is dark along the
 * top and left, and lineB is light along the right and bottom. Keys typed in the field are raised
 * again as the control's KeyDown, KeyUp and KeyPress events, and whatever the host leaves in the
 * event arguments is written back for the field to use. Most properties live in the children:
 * text, font, colour and length limit in Text1, and the 3D colours in the lines. The font is
 * stored both whole and attribute by attribute, and the separate entries win when it is read back.
 */
#include "controls/eltexto.h"

#include <algorithm>
#include <functional>

namespace vorlet::controls {

namespace {
const std::string kDefaultText = "Text";

// Raises a key event of the field as the control's own; the host may change
// the code and the shift state it hands back.
std::function<void(std::int16_t&, std::int16_t&)> raiseKey(CustomControl& c, const char* event) {
    // The lambda holds c by reference, so it must not run after the control is gone. Because code
    // and shift are references, the host's edits reach the field.
    return [&c, event](std::int16_t& code, std::int16_t& shift) {
        EventArgs a;
        a.KeyCode = code;
        a.Shift = shift;
        c.RaiseEvent(event, a);
        code = a.KeyCode;
        shift = a.Shift;
    };
}
}  // namespace

eltexto::eltexto(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinWellColor);
    // Back to front.
    lineB[1] = addLine("lineB(1)");
    lineB[0] = addLine("lineB(0)");
    lineA[1] = addLine("lineA(1)");
    lineA[0] = addLine("lineA(0)");
    lineA[0]->setPoints(0, 0, 1425 / qt::kTwipsPerPixelF, 0);
    lineA[1]->setPoints(0, 0, 0, 300 / qt::kTwipsPerPixelF);
    lineB[0]->setPoints(1415 / qt::kTwipsPerPixelF, 15 / qt::kTwipsPerPixelF, 1415 / qt::kTwipsPerPixelF,
                        300 / qt::kTwipsPerPixelF);
    lineB[1]->setPoints(0, 290 / qt::kTwipsPerPixelF, 1425 / qt::kTwipsPerPixelF, 290 / qt::kTwipsPerPixelF);
    for (SkinLine* l : lineA) l->setBorderColor(SkinDarkColor);
    for (SkinLine* l : lineB) l->setBorderColor(SkinFrameLightColor);

    Text1 = new qt::SkinTextField(this);
    // This is the starting size only; UserControl_Resize places the field at (4, 2) with the face
    // width less 8.
    Text1->setGeometry(4, 3, 88, 16);
    Text1->setBackColor(SkinWellColor);
    Text1->setForeColor(SkinWhite);
    Text1->setFont(AmbientFont());
    Text1->setTextValue(kDefaultText);

    Text1->KeyUp = raiseKey(*this, "KeyUp");
    Text1->KeyDown = raiseKey(*this, "KeyDown");
    // KeyPress carries only the character code, which is written back the same way as the key
    // codes.
    Text1->KeyPress = [this](std::int16_t& ascii) {
        EventArgs a;
        a.KeyAscii = ascii;
        RaiseEvent("KeyPress", a);
        ascii = a.KeyAscii;
    };
    Text1->mouse = raisingHandlers(*this);
}

std::int32_t eltexto::get_the_hdc() { return hDC(); }

void eltexto::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    blendBackground(*this, hdc, x, y, alpha, BlendArea::Inset, m_Blend, m_BlendLong);
}

void eltexto::UserControl_Resize() {
    // The height is fixed at 300 in the units setHeight takes; only the width follows the host.
    setHeight(300);
    const float w = static_cast<float>(ScaleWidth());
    stretchEdgesAcross(lineA, lineB, w);
    // A face narrower than the margins leaves the field empty rather than negative.
    Text1->setGeometry(4, 2, std::max(0, ScaleWidth() - 8), 16);
}

const StdFont& eltexto::Font() const { return Text1->Font(); }

void eltexto::applyFont(const StdFont& f, const char* key) {
    // Only the field's font changes. The field's height stays 16, so nothing is laid out again.
    Text1->setFont(f);
    PropertyChanged(key);
}

void eltexto::applyEnabled(bool on) {
    // Kept apart from setEnabled so that readProperties can restore the state without raising
    // PropertyChanged.
    CustomControl::setEnabled(on);
    // A disabled field takes no keys either.
    Text1->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void eltexto::setEnabled(bool on) {
    applyEnabled(on);
    PropertyChanged("Enabled");
}

void eltexto::setBackColor(std::uint32_t c) {
    // Only the face changes; the field keeps the back colour set in the constructor.
    SkinFace::setBackColor(c);
    PropertyChanged("BackColor");
}

std::uint32_t eltexto::ForeColor() const { return Text1->ForeColor(); }
void eltexto::setForeColor(std::uint32_t c) {
    Text1->setForeColor(c);
    PropertyChanged("ForeColor");
}

std::int32_t eltexto::MaxChars() const { return Text1->MaxLength(); }
void eltexto::setMaxChars(std::int32_t n) {
    Text1->setMaxLength(n);
    PropertyChanged("MaxChars");
}

std::uint32_t eltexto::Color3DLight() const { return lineB[0]->BorderColor(); }
void eltexto::setColor3DLight(std::uint32_t c) {
    lineB[0]->setBorderColor(c);
    lineB[1]->setBorderColor(c);
    PropertyChanged("Color3DLight");
}

std::uint32_t eltexto::Color3DDark() const { return lineA[0]->BorderColor(); }
void eltexto::setColor3DDark(std::uint32_t c) {
    lineA[0]->setBorderColor(c);
    lineA[1]->setBorderColor(c);
    PropertyChanged("Color3DDark");
}

std::string eltexto::Text() const { return Text1->Text(); }
void eltexto::setText(const std::string& text) {
    Text1->setTextValue(text);
    PropertyChanged("Text");
}

void eltexto::writeProperties(PropertyBag& bag) const {
    const StdFont& ambient = AmbientFont();
    const StdFont& f = Text1->Font();
    bag.WriteProperty("MaxChars", Text1->MaxLength(), std::int32_t{0});
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinWellColor);
    bag.WriteProperty("ForeColor", Text1->ForeColor(), SkinTextColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Text", Text1->Text(), kDefaultText);
    bag.WriteProperty("Color3DLight", lineB[0]->BorderColor(), SkinLightColor);
    bag.WriteProperty("Color3DDark", lineA[0]->BorderColor(), SystemWindowText);
    // The whole font is written first, and then each attribute under its own key, each compared
    // with the ambient font's value.
    bag.WriteProperty("Font", f, ambient);
    bag.WriteProperty("FontName", f.Name, ambient.Name);
    // This control keeps its font size as a fixed-point number.
    bag.WriteProperty("FontSize", qt::Currency::fromDouble(f.Size), qt::Currency::fromDouble(ambient.Size));
    bag.WriteProperty("FontItalic", f.Italic, ambient.Italic);
    bag.WriteProperty("FontUnderline", f.Underline, ambient.Underline);
}

void eltexto::readProperties(const PropertyBag& bag) {
    const StdFont& ambient = AmbientFont();
    Text1->setMaxLength(bag.ReadProperty("MaxChars", std::int32_t{0}));
    Text1->setForeColor(bag.ReadProperty("ForeColor", SkinTextColor));
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinWellColor));
    applyEnabled(bag.ReadProperty("Enabled", true));
    Text1->setTextValue(bag.ReadProperty("Text", kDefaultText));
    lineB[0]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    lineB[1]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    lineA[0]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    lineA[1]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    // The whole font is only the starting point; the separate entries read next override its name,
    // size, italic and underline.
    StdFont f = bag.ReadProperty("Font", ambient);
    f.Name = bag.ReadProperty("FontName", ambient.Name);
    // The size comes back through the same fixed-point type it was written as, then is turned into
    // a float.
    f.Size = static_cast<float>(
        bag.ReadProperty("FontSize", qt::Currency::fromDouble(ambient.Size)).toDouble());
    f.Italic = bag.ReadProperty("FontItalic", ambient.Italic);
    f.Underline = bag.ReadProperty("FontUnderline", ambient.Underline);
    Text1->setFont(f);
}

}  // namespace vorlet::controls
