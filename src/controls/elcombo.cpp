/*
 * Builds a skinned drop-down list out of a platform list field, a clipping box and a cover with an
 * arrow glyph. The list sits inside the clipping box at a negative offset, so the box hides the
 * list's own border and a sunken frame of four lines is drawn around the box instead.
 * UserControl_Resize pins the height, keeps a minimum width and moves the cover onto the list's
 * drop button. Each public setter updates a piece and then calls PropertyChanged. readProperties
 * writes to the pieces directly, so loading raises no change notices. The glyph's colour is stored
 * in two members, and set_over_state and set_normal_state switch the glyph between them.
 */
#include "controls/elcombo.h"

#include "platform/core/Convert.h"

#include <algorithm>

namespace vorlet::controls {

namespace {
// The system's window colour: the clipping box's own, hidden behind its children.
constexpr std::uint32_t SystemWindow = 0x80000005;
// The drop button's width in twips, measured from the control's right edge.
constexpr float kButtonTwips = 280.0f;
}  // namespace

elcombo::elcombo(QWidget* parent) : CustomControl(parent) {
    // The face takes the well colour, and the list's back colour below matches it so the two read
    // as one surface.
    SkinFace::setBackColor(SkinWellColor);
    // Back to front.
    lineB[1] = addLine("lineB(1)");
    // Each addLine call puts its line in front of the ones before it. The dark lineA edges are
    // therefore drawn over the light lineB edges where they meet.
    lineB[0] = addLine("lineB(0)");
    lineA[1] = addLine("lineA(1)");
    lineA[0] = addLine("lineA(0)");
    // The top edge runs across the full 95-pixel width, and the left edge (next line) runs down 20
    // pixels. Both start at the origin.
    lineA[0]->setPoints(0, 0, 95, 0);
    lineA[1]->setPoints(0, 0, 0, 20);
    // The right edge starts at y 1 and not 0, so it stays under the top edge. The bottom edge on
    // the next line lies at y 19, one pixel above the left edge's end.
    lineB[0]->setPoints(94, 1, 94, 20);
    lineB[1]->setPoints(0, 19, 95, 19);
    for (SkinLine* l : lineA) l->setBorderColor(SkinDarkColor);
    for (SkinLine* l : lineB) l->setBorderColor(SkinFrameLightColor);

    Picture2 = new qt::SkinFace(this);
    // The box is inset one pixel on every side of the frame. Its children are clipped to this 94 x
    // 17 area.
    Picture2->setGeometry(1, 1, 94, 17);
    Picture2->setBackColor(SystemWindow);

    Combo1 = new qt::SkinListField(Picture2);
    Combo1->setBackColor(SkinWellColor);
    Combo1->setForeColor(SkinWhite);
    // The current item of the open list, and the closed list with the focus,
    // in the light edge's colour with dark text: plain against the well.
    Combo1->setHighlightColors(SkinLightColor, SkinDarkColor);
    Combo1->setFont(AmbientFont());
    // The offset of (-1, -1) pushes the list's left and top border just outside the clipping box.
    // UserControl_Resize later moves it to (-1, -3).
    Combo1->move(-1, -1);
    // This 53-pixel width holds only until the first LayoutCombo call, which widens the list to
    // the control's ScaleWidth.
    Combo1->setFixedWidth(53);

    // The cover lies over the list's drop button. It takes no input of its
    // own: a press on it reaches the list beneath, which opens.
    Picture1 = new qt::SkinFace(Picture2);
    // The cover starts 70 pixels into the clipping box. UserControl_Resize moves it to follow the
    // right edge, and only its x is changed there.
    Picture1->setGeometry(70, -1, 20, 18);
    Picture1->setBackColor(SkinWellColor);
    Picture1->setInputEnabled(false);
    Label2 = Picture1->addLabel("Label2");
    StdFont marlett;
    marlett.Name = "Marlett";
    marlett.Size = 9.75f;
    Label2->setFont(marlett);
    // The glyph is set in the Marlett font, and this caption is the character drawn as the down
    // arrow.
    Label2->setCaption("6");
    Label2->setForeColor(SkinLightColor);
    Label2->move(1, 2, 18, 15);
    // The glyph is disabled as well as the cover, so neither part of the cover handles the press.
    Label2->setEnabled(false);
    // The cover is raised above the list in the clipping box's stacking order, so the arrow stays
    // on top of the list's own button.
    Picture1->raise();

    // A click on the list is raised as the control's own Click event.
    Combo1->Click = [this] { RaiseEvent("Click"); };
}

std::int32_t elcombo::get_the_hdc() { return hDC(); }

void elcombo::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    // Blends the given device context into the whole face, using this control's own blend state.
    blendBackground(*this, hdc, x, y, alpha, BlendArea::WholeFace, m_Blend, m_BlendLong);
}

void elcombo::set_over_state() {
    // The colour is written only when it differs from the current one. Repeated hover calls
    // therefore leave the glyph alone.
    if (Label2->ForeColor() != m_SymbolOverColor) Label2->setForeColor(m_SymbolOverColor);
}

void elcombo::set_normal_state() {
    if (Label2->ForeColor() != m_SymbolColor) Label2->setForeColor(m_SymbolColor);
}

// The width is clamped at zero, so a negative ScaleWidth gives an empty list instead of a negative
// width.
void elcombo::LayoutCombo() { Combo1->setFixedWidth(std::max(0, ScaleWidth())); }

void elcombo::UserControl_Resize() {
    // The list's upper border lies above the clipping box.
    Combo1->move(-1, -3);
    // The height is fixed at 300 whatever size is asked for. The width is held at no less than
    // 1425.
    setHeight(300);
    // The clipping box takes two units less than the ScaleWidth, one for each side of the frame,
    // and keeps its height. The clamp stops the width from going below zero.
    Picture2->resize(std::max(0, ScaleWidth() - 2), Picture2->height());
    if (Width() < 1425) setWidth(1425);
    // Takes kButtonTwips off the full width in twips, turns the rest into pixels and steps back
    // two more pixels. This places the cover's left edge at the drop button's place, measured from
    // the right.
    Picture1->move(CLng(static_cast<double>((Width() - kButtonTwips) / qt::kTwipsPerPixelF - 2.0f)),
                   Picture1->y());
    const float w = static_cast<float>(ScaleWidth());
    // The frame's edges are stretched across the new width. The list then follows with
    // LayoutCombo.
    stretchEdgesAcross(lineA, lineB, w);
    LayoutCombo();
}

// The value is ignored, and DropShadow always reports false. Only the change notice is sent.
void elcombo::setDropShadow(bool) { PropertyChanged("DropShadow"); }

const StdFont& elcombo::Font() const { return Combo1->Font(); }

void elcombo::applyFont(const StdFont& f, const char* key) {
    Combo1->setFont(f);
    // A new font can change the list's metrics, so the width is set again before the change is
    // announced.
    LayoutCombo();
    PropertyChanged(key);
}

void elcombo::Clear() { Combo1->Clear(); }
void elcombo::AddItem(const std::string& item) { Combo1->AddItem(item); }

void elcombo::RemoveItem(std::int16_t index) {
    // An index outside 0 to ListCount minus 1 is ignored, so the list is left unchanged.
    if (index >= 0 && index < Combo1->ListCount()) Combo1->RemoveItem(index);
}

void elcombo::SetListIndex(std::int16_t index) {
    // An index outside the list keeps the selection as it is.
    if (index >= 0 && index < Combo1->ListCount()) Combo1->setListIndex(index);
}

std::int16_t elcombo::GetListIndex() const { return static_cast<std::int16_t>(Combo1->ListIndex()); }
std::int16_t elcombo::ListCount() const { return static_cast<std::int16_t>(Combo1->ListCount()); }
void elcombo::SetList(std::int16_t index, const std::string& text) { Combo1->setList(index, text); }
std::string elcombo::GetList(std::int16_t index) const { return Combo1->List(index); }

void elcombo::applyEnabled(bool on) {
    // Called by both setEnabled and readProperties. Loading a saved state therefore changes focus
    // handling without raising a PropertyChanged.
    CustomControl::setEnabled(on);
    // A disabled list takes no keys either.
    Combo1->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void elcombo::setEnabled(bool on) {
    applyEnabled(on);
    PropertyChanged("Enabled");
}

void elcombo::setBackColor(std::uint32_t c) {
    SkinFace::setBackColor(c);
    PropertyChanged("BackColor");
}

std::uint32_t elcombo::ForeColor() const { return Combo1->ForeColor(); }
void elcombo::setForeColor(std::uint32_t c) {
    Combo1->setForeColor(c);
    PropertyChanged("ForeColor");
}

std::uint32_t elcombo::Color3DLight() const { return lineB[0]->BorderColor(); }
void elcombo::setColor3DLight(std::uint32_t c) {
    lineB[0]->setBorderColor(c);
    // Both light edges take the colour. The getter reads only lineB[0], so the two must stay
    // equal.
    lineB[1]->setBorderColor(c);
    PropertyChanged("Color3DLight");
}

std::uint32_t elcombo::Color3DDark() const { return lineA[0]->BorderColor(); }
void elcombo::setColor3DDark(std::uint32_t c) {
    lineA[0]->setBorderColor(c);
    // Both dark edges take the colour. The getter reads only lineA[0].
    lineA[1]->setBorderColor(c);
    PropertyChanged("Color3DDark");
}

void elcombo::setListBackColor(std::uint32_t) { PropertyChanged("ListBackColor"); }
void elcombo::setListForeColor(std::uint32_t) { PropertyChanged("ListForeColor"); }

void elcombo::setSymbolColor(std::uint32_t c) {
    m_SymbolColor = c;
    // The glyph shows the new colour at once. The hover colour in setSymbolOverColor, by contrast,
    // is only stored until the next set_over_state.
    Label2->setForeColor(c);
    PropertyChanged("SymbolColor");
}

void elcombo::setSymbolOverColor(std::uint32_t c) {
    m_SymbolOverColor = c;
    PropertyChanged("SymbolOverColor");
}

void elcombo::writeProperties(PropertyBag& bag) const {
    // Each third argument is the default value, and the matching ReadProperty call in
    // readProperties uses the same one.
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinWellColor);
    bag.WriteProperty("ForeColor", Combo1->ForeColor(), SkinTextColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("List", m_List, std::string());
    bag.WriteProperty("Color3DLight", lineB[0]->BorderColor(), SkinLightColor);
    bag.WriteProperty("Color3DDark", lineA[0]->BorderColor(), SystemWindowText);
    bag.WriteProperty("SymbolColor", m_SymbolColor, SkinLightColor);
    bag.WriteProperty("SymbolOverColor", m_SymbolOverColor, SkinLightColor);
    // The font is written as separate keys through writeFontKeys, with the ambient font as the
    // default.
    writeFontKeys(bag, Combo1->Font(), AmbientFont());
}

void elcombo::readProperties(const PropertyBag& bag) {
    Combo1->setForeColor(bag.ReadProperty("ForeColor", SkinTextColor));
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinWellColor));
    // applyEnabled is used here and not setEnabled, so loading sends no Enabled change notice.
    applyEnabled(bag.ReadProperty("Enabled", true));
    m_List = bag.ReadProperty("List", std::string());
    lineB[0]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    lineB[1]->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    lineA[0]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    lineA[1]->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    Label2->setForeColor(bag.ReadProperty("SymbolColor", SkinLightColor));
    // Both the glyph and its stored normal colour come from the same key. This keeps
    // set_normal_state consistent after a load.
    m_SymbolColor = bag.ReadProperty("SymbolColor", SkinLightColor);
    m_SymbolOverColor = bag.ReadProperty("SymbolOverColor", SkinLightColor);
    // A bag without font keys falls back to the ambient font through readFontKeys.
    Combo1->setFont(readFontKeys(bag, AmbientFont()));
}

}  // namespace vorlet::controls
