/*
 * Shows one caption with an optional drop shadow on a skinned face. The caption and the shadow are
 * two label pieces, and the shared helpers setShadowedCaption and setShadowedFont keep them in
 * step. Any change that can move the text (a resize, a new caption, a new font) ends with
 * LayoutCaption, which refits both labels to the face through fitCaptionToFace. readProperties
 * writes to the pieces directly and raises no change notices.
 */
#include "controls/ellabel.h"

namespace vorlet::controls {

namespace {
const std::string kDefaultCaption = "Caption";
}

ellabel::ellabel(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinFaceColor);
    shadow1 = addLabel("shadow1");
    // The shadow is added before the caption, so it lies behind the caption.
    Label2 = addLabel("Label2");
    // Gives both labels the ambient font and the default caption.
    setUpShadowedCaption(*Label2, *shadow1, AmbientFont(), kDefaultCaption);
    Label2->setForeColor(SkinTextColor);
    Label2->move(0, 0, 43, 16);
    // The shadow sits one pixel right and one pixel down from the caption. Its size is replaced
    // once fitCaptionToFace runs.
    shadow1->move(1, 1, 143, 20);

    // Only the caption gets raising handlers, so mouse events on the text are raised through
    // raisingHandlers for this control.
    Label2->handlers = raisingHandlers(*this);
}

std::int32_t ellabel::get_the_hdc() { return hDC(); }

void ellabel::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    blendBackground(*this, hdc, x, y, alpha, BlendArea::WholeFace, m_Blend, m_BlendLong);
}

void ellabel::UserControl_Resize() {
    // The height is fixed at 300. The caption is then refitted to the new width.
    setHeight(300);
    LayoutCaption();
}

void ellabel::LayoutCaption() { fitCaptionToFace(*this, *Label2, *shadow1); }

// DropShadow is simply whether the shadow label is visible. There is no separate flag.
bool ellabel::DropShadow() const { return shadow1->Visible(); }
void ellabel::setDropShadow(bool on) {
    showDropShadow(*shadow1, on);
    PropertyChanged("DropShadow");
}

const StdFont& ellabel::Font() const { return Label2->Font(); }

void ellabel::applyFont(const StdFont& f, const char* key) {
    // The font goes to both the caption and the shadow, so they stay the same size.
    setShadowedFont(*Label2, *shadow1, f, key);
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
    // The text goes to both labels before the relayout, so the shadow never shows stale text.
    setShadowedCaption(*Label2, *shadow1, text);
    LayoutCaption();
    PropertyChanged("Caption");
}

void ellabel::writeProperties(PropertyBag& bag) const {
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinWellColor);
    bag.WriteProperty("ForeColor", Label2->ForeColor(), SkinTextColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Caption", Label2->Caption(), kDefaultCaption);
    // The font and the shadow's visibility are saved together through writeFontAndShadow.
    writeFontAndShadow(bag, *Label2, *shadow1, AmbientFont());
}

void ellabel::readProperties(const PropertyBag& bag) {
    Label2->setForeColor(bag.ReadProperty("ForeColor", SkinTextColor));
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinWellColor));
    // The base setter is called directly, so loading raises no Enabled notice.
    CustomControl::setEnabled(bag.ReadProperty("Enabled", true));
    setShadowedCaption(*Label2, *shadow1, bag.ReadProperty("Caption", kDefaultCaption));
    readFontAndShadow(bag, *Label2, *shadow1, AmbientFont());
}

}  // namespace vorlet::controls
