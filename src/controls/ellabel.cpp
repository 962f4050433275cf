#include "controls/ellabel.h"

#include <cmath>

namespace vorlet::controls {

namespace {
const std::string kDefaultCaption = "Caption";
}

ellabel::ellabel(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinFaceColor);
    shadow1 = addLabel("shadow1");
    Label2 = addLabel("Label2");
    Label2->setFont(AmbientFont());
    Label2->setCaption(kDefaultCaption);
    Label2->setForeColor(SkinTextColor);
    Label2->move(0, 0, 43, 16);
    shadow1->setFont(AmbientFont());
    shadow1->setCaption(kDefaultCaption);
    shadow1->setForeColor(SkinBlack);
    shadow1->move(1, 1, 143, 20);
    shadow1->setVisible(false);
    shadow1->setEnabled(false);

    Label2->handlers.Click = [this] { RaiseEvent("Click"); };
    Label2->handlers.DblClick = [this] { RaiseEvent("DblClick"); };
    Label2->handlers.MouseDown = [this](MouseArgs& a) { RaiseMouseEvent("MouseDown", a); };
    Label2->handlers.MouseMove = [this](MouseArgs& a) { RaiseMouseEvent("MouseMove", a); };
    Label2->handlers.MouseUp = [this](MouseArgs& a) { RaiseMouseEvent("MouseUp", a); };
}

std::int32_t ellabel::get_the_hdc() { return hDC(); }

void ellabel::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    blendBackground(*this, hdc, x, y, alpha, BlendArea::WholeFace, m_Blend, m_BlendLong);
}

void ellabel::UserControl_Resize() {
    setHeight(300);
    LayoutCaption();
}

void ellabel::LayoutCaption() {
    const float faceWidth = static_cast<float>(ScaleWidth());
    Label2->setWidth(faceWidth);
    shadow1->setWidth(faceWidth);
    setFaceFont(Label2->Font());
    const float faceHeight = static_cast<float>(ScaleHeight());
    if (Label2->Height() < faceHeight) {
        Label2->setTop(std::floor(faceHeight / 2.0f - static_cast<float>(TextHeight(Label2->Caption())) / 2.0f));
        shadow1->setTop(Label2->Top() + 1.0f);
    }
}

bool ellabel::DropShadow() const { return shadow1->Visible(); }
void ellabel::setDropShadow(bool on) {
    shadow1->setVisible(on);
    shadow1->setEnabled(on);
    PropertyChanged("DropShadow");
}

const StdFont& ellabel::Font() const { return Label2->Font(); }

void ellabel::applyFont(const StdFont& f, const char* key) {
    Label2->setFont(f);
    shadow1->setFont(refineFont(shadow1->Font(), f, key));
    LayoutCaption();
    PropertyChanged(key);
}

void ellabel::setEnabled(bool on) {
    CustomControl::setEnabled(on);
    PropertyChanged("Enabled");
}

void ellabel::setBackColor(std::uint32_t c) {
    SkinFace::setBackColor(c);
    PropertyChanged("BackColor");
}

std::uint32_t ellabel::ForeColor() const { return Label2->ForeColor(); }
void ellabel::setForeColor(std::uint32_t c) {
    Label2->setForeColor(c);
    PropertyChanged("ForeColor");
}

std::string ellabel::Caption() const { return Label2->Caption(); }
void ellabel::setCaption(const std::string& text) {
    Label2->setCaption(text);
    shadow1->setCaption(text);
    LayoutCaption();
    PropertyChanged("Caption");
}

void ellabel::writeProperties(PropertyBag& bag) const {
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinWellColor);
    bag.WriteProperty("ForeColor", Label2->ForeColor(), SkinTextColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Caption", Label2->Caption(), kDefaultCaption);
    writeFontKeys(bag, Label2->Font(), AmbientFont());
    bag.WriteProperty("DropShadow", shadow1->Visible(), false);
}

void ellabel::readProperties(const PropertyBag& bag) {
    Label2->setForeColor(bag.ReadProperty("ForeColor", SkinTextColor));
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinWellColor));
    CustomControl::setEnabled(bag.ReadProperty("Enabled", true));
    Label2->setCaption(bag.ReadProperty("Caption", kDefaultCaption));
    shadow1->setCaption(bag.ReadProperty("Caption", kDefaultCaption));
    Label2->setFont(readFontKeys(bag, AmbientFont()));
    shadow1->setFont(readFontKeys(bag, AmbientFont()));
    shadow1->setVisible(bag.ReadProperty("DropShadow", false));
    shadow1->setEnabled(bag.ReadProperty("DropShadow", false));
}

}  // namespace vorlet::controls
