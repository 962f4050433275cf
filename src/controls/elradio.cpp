/*
 * Implements an option button drawn in code: a child face, Picture1, holds the disc, while Label1
 * holds the caption and shadow1 its drop shadow. Clicks on the disc, on the control's face or on
 * the caption all go through clickStep. Every colour or value change ends in DrawRadio, which
 * repaints the disc and is the one place that sets the caption colour from the selection.
 * set_over_state only tints the caption of an unselected button, and set_normal_state restores it
 * by redrawing. DrawRadio and obtener_imagen_fondo share the m_Blend and m_BlendLong pair.
 */
#include "controls/elradio.h"

#include "platform/core/Gdi.h"

#include <cstring>

namespace vorlet::controls {

namespace {
const std::string kDefaultCaption = "Caption";
// The ring: dark over the upper left, light over the lower right.
constexpr float kArcSplitStart = 0.5f;
// The two arcs use the same pair of angles in opposite order, so together they make up the whole
// ring.
constexpr float kArcSplitEnd = 4.0f;
}  // namespace

elradio::elradio(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinFaceColor);
    // The designed size, until the host sizes the control.
    setGeometry(0, 0, 85, 19);
    shadow1 = addLabel("shadow1");
    Label1 = addLabel("Label1");
    setUpShadowedCaption(*Label1, *shadow1, AmbientFont(), kDefaultCaption);
    Label1->setForeColor(SkinTextColor);
    // The shadow sits one pixel right of and below the caption.
    Label1->move(28, 1, 51, 16);
    shadow1->move(29, 2, 51, 18);

    Picture1 = new qt::SkinFace(this);
    Picture1->setGeometry(0, 0, 18, 18);
    Picture1->setBackColor(SkinFaceColor);
    Picture1->image().setFillStyle(0);

    // All three click paths meet in clickStep, so a click anywhere on the control selects the
    // button the same way.
    Picture1->faceHandlers.Click = [this] { clickStep(); };
    faceHandlers.Click = [this] { clickStep(); };
    Label1->handlers.Click = [this] { clickStep(); };
    // The caption's mouse events are raised as the control's own, so the host also gets them while
    // the pointer is over the caption.
    Label1->handlers.MouseDown = [this](MouseArgs& a) { RaiseMouseEvent("MouseDown", a); };
    Label1->handlers.MouseMove = [this](MouseArgs& a) { RaiseMouseEvent("MouseMove", a); };
    Label1->handlers.MouseUp = [this](MouseArgs& a) { RaiseMouseEvent("MouseUp", a); };

    DrawRadio();
}

std::int32_t elradio::get_the_hdc() { return hDC(); }

void elradio::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    blendBackground(*this, hdc, x, y, alpha, BlendArea::WholeFace, m_Blend, m_BlendLong);
}

void elradio::DrawRadio() {
    Picture1->Cls();
    // An opaque copy of the face under the disc, so its corners match whatever
    // lies on the face.
    m_Blend = BlendDescriptor{0, 0, 255, 0};
    std::memcpy(&m_BlendLong, &m_Blend, sizeof m_BlendLong);
    // The copy takes the face's pixels at the disc's own position and is made afresh on every
    // DrawRadio, so after a resize the area around the disc matches the face again.
    const std::int32_t w = Picture1->ScaleWidthPixels(), h = Picture1->ScaleHeightPixels();
    if (w > 0 && h > 0)
        alphaBlend(Picture1->hDC(), 0, 0, w, h, hDC(), Picture1->x(), Picture1->y(), w, h,
                   static_cast<std::uint32_t>(m_BlendLong));
    Surface& disc = Picture1->image();
    // Setting the fill colour first makes the radius-6 circle a filled well; the two arcs are then
    // drawn over its edge.
    disc.setFillColor(m_BackColor2);
    disc.Circle(9, 9, 6, m_BackColor2);
    disc.Circle(9, 9, 6, m_Color3DDark, kArcSplitStart, kArcSplitEnd);
    disc.Circle(9, 9, 6, m_Color3DLight, kArcSplitEnd, kArcSplitStart);
    // A selected button gets a caption and a radius-3 dot in the checked colour. An unselected
    // button's caption goes back to the unchecked colour, which also undoes a hover tint.
    if (m_Value) {
        Label1->setForeColor(m_CheckedColor);
        disc.setFillColor(m_CheckedColor);
        disc.Circle(9, 9, 3, m_CheckedColor);
    } else {
        Label1->setForeColor(m_UncheckedColor);
    }
    Picture1->update();
}

void elradio::clickStep() {
    // Only an unselected button changes and reports Value. Click is raised on every click,
    // selected or not.
    if (!m_Value) {
        m_Value = true;
        DrawRadio();
        PropertyChanged("Value");
    }
    RaiseEvent("Click");
}

void elradio::set_over_state() {
    // A selected button keeps its checked colour under the pointer. The comparison skips setting a
    // colour that is already shown.
    if (!m_Value && Label1->ForeColor() != m_OverColor) Label1->setForeColor(m_OverColor);
}

void elradio::set_normal_state() { DrawRadio(); }

void elradio::PositionCaption() { fitCaptionToFace(*this, *Label1, *shadow1); }

void elradio::UserControl_Resize() {
    // The height is fixed and the width has a floor of 500, in the units setHeight takes. The
    // caption is then refitted and the disc redrawn for the new face.
    setHeight(285);
    if (Width() < 500) setWidth(500);
    PositionCaption();
    DrawRadio();
}

bool elradio::DropShadow() const { return shadow1->Visible(); }
void elradio::setDropShadow(bool on) {
    showDropShadow(*shadow1, on);
    PropertyChanged("DropShadow");
}

const StdFont& elradio::Font() const { return Label1->Font(); }

// Called by FontProperties, with the property name as key. The caption is refitted because a new
// font changes the text's extent.
void elradio::applyFont(const StdFont& f, const char* key) {
    setShadowedFont(*Label1, *shadow1, f, key);
    PositionCaption();
    PropertyChanged(key);
}

void elradio::setEnabled(bool on) {
    CustomControl::setEnabled(on);
    PropertyChanged("Enabled");
}

void elradio::setColor3DLight(std::uint32_t c) {
    m_Color3DLight = c;
    DrawRadio();
    PropertyChanged("Color3DLight");
}

void elradio::setColor3DDark(std::uint32_t c) {
    m_Color3DDark = c;
    DrawRadio();
    PropertyChanged("Color3DDark");
}

void elradio::setCheckedColor(std::uint32_t c) {
    m_CheckedColor = c;
    DrawRadio();
    PropertyChanged("CheckedColor");
}

void elradio::setUncheckedColor(std::uint32_t c) {
    m_UncheckedColor = c;
    DrawRadio();
    PropertyChanged("UncheckedColor");
}

void elradio::setOverColor(std::uint32_t c) {
    m_OverColor = c;
    DrawRadio();
    PropertyChanged("OverColor");
}

void elradio::setBackColor(std::uint32_t c) {
    SkinFace::setBackColor(c);
    // The disc's face follows the control's back colour, so the area around the disc matches.
    Picture1->setBackColor(c);
    DrawRadio();
    PropertyChanged("BackColor");
}

void elradio::setBackColor2(std::uint32_t c) {
    m_BackColor2 = c;
    DrawRadio();
    PropertyChanged("BackColor2");
}

std::string elradio::Caption() const { return Label1->Caption(); }
void elradio::setCaption(const std::string& text) {
    setShadowedCaption(*Label1, *shadow1, text);
    PositionCaption();
    PropertyChanged("Caption");
}

void elradio::setValue(bool on) {
    // Unlike a click, this can deselect the button and raises no Click. It redraws and reports
    // even when the value is unchanged.
    m_Value = on;
    DrawRadio();
    PropertyChanged("Value");
}

void elradio::writeProperties(PropertyBag& bag) const {
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinFaceColor);
    bag.WriteProperty("BackColor2", m_BackColor2, SkinWellColor);
    bag.WriteProperty("CheckedColor", m_CheckedColor, SkinAccentColor);
    bag.WriteProperty("UncheckedColor", m_UncheckedColor, SkinTextColor);
    bag.WriteProperty("OverColor", m_OverColor, SkinHoverColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Caption", Label1->Caption(), kDefaultCaption);
    bag.WriteProperty("Value", m_Value, false);
    bag.WriteProperty("Color3DLight", m_Color3DLight, SkinLightColor);
    bag.WriteProperty("Color3DDark", m_Color3DDark, SystemWindowText);
    writeFontAndShadow(bag, *Label1, *shadow1, AmbientFont());
}

void elradio::readProperties(const PropertyBag& bag) {
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinFaceColor));
    // BackColor is read twice, once for the face and once for the disc.
    Picture1->setBackColor(bag.ReadProperty("BackColor", SkinFaceColor));
    m_BackColor2 = bag.ReadProperty("BackColor2", SkinWellColor);
    m_CheckedColor = bag.ReadProperty("CheckedColor", SkinAccentColor);
    m_UncheckedColor = bag.ReadProperty("UncheckedColor", SkinTextColor);
    m_OverColor = bag.ReadProperty("OverColor", SkinHoverColor);
    CustomControl::setEnabled(bag.ReadProperty("Enabled", true));
    setShadowedCaption(*Label1, *shadow1, bag.ReadProperty("Caption", kDefaultCaption));
    // The value is stored without a redraw; DrawRadio runs once at the end for all restored
    // values.
    m_Value = bag.ReadProperty("Value", false);
    m_Color3DLight = bag.ReadProperty("Color3DLight", SkinLightColor);
    m_Color3DDark = bag.ReadProperty("Color3DDark", SystemWindowText);
    readFontAndShadow(bag, *Label1, *shadow1, AmbientFont());
    DrawRadio();
}

}  // namespace vorlet::controls
