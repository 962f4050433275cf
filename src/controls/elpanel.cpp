/*
 * Builds a title panel from a raised border, a 16 x 16 icon face, a title with an optional shadow,
 * and a close box that has its own four edges and a Marlett glyph. UserControl_Resize stretches
 * the border, moves the close box 26 pixels in from the right edge and sizes the title to fit the
 * width. The close box looks raised and turns sunken while the left button is held, by taking the
 * panel's border colours in swapped order, and its click is raised as CloseClick. The title's
 * clicks and mouse events, and the icon's mouse events, are raised as the panel's own events.
 * Setters notify through PropertyChanged, while readProperties applies saved values without
 * notices.
 */
#include "controls/elpanel.h"

#include "platform/core/Convert.h"
#include "platform/core/Gdi.h"

#include <algorithm>

namespace vorlet::controls {

namespace {
const std::string kDefaultTitle = "Title";
constexpr std::uint32_t kCloseGlyphColor = SkinFrameLightColor;
}  // namespace

elpanel::elpanel(QWidget* parent) : CustomControl(parent) {
    SkinFace::setBackColor(SkinFaceColor);
    // Back to front: shadow, right edge, title, bottom edge, left edge, top edge.
    shadow1 = addLabel("shadow1");
    // Each added piece goes in front of the earlier ones, in the order the comment above lists.
    LineB[0] = addLine("LineB(0)");
    Label1 = addLabel("Label1");
    LineB[1] = addLine("LineB(1)");
    LineA[1] = addLine("LineA(1)");
    LineA[0] = addLine("LineA(0)");
    // Light top and left with dark right and bottom give the raised look. The elframe decoration
    // uses the opposite pairing.
    for (SkinLine* l : LineA) l->setBorderColor(SkinLightColor);
    for (SkinLine* l : LineB) l->setBorderColor(SkinDarkColor);

    setUpShadowedCaption(*Label1, *shadow1, AmbientFont(), kDefaultTitle);
    Label1->setForeColor(SkinWhite);
    // The title starts with zero width. UserControl_Resize gives the title and its shadow their
    // widths.
    Label1->move(30, 9, 0, 18);
    shadow1->move(31, 10, 0, 18);

    Picture1 = new qt::SkinFace(this);
    // The icon face is 16 x 16, the size that set_icon copies in.
    Picture1->setGeometry(9, 10, 16, 16);
    Picture1->setBackColor(SkinFaceColor);
    drawDefaultIcon();

    Picture2 = new qt::SkinFace(this);
    Picture2->setBackColor(SkinFaceColor);
    // Inside the box, back to front: glyph, left, top, bottom, right edge.
    Label2 = Picture2->addLabel("Label2");
    Line1A[0] = Picture2->addLine("Line1A(0)");
    Line1A[1] = Picture2->addLine("Line1A(1)");
    Line1B[0] = Picture2->addLine("Line1B(0)");
    Line1B[1] = Picture2->addLine("Line1B(1)");
    // Each edge inside the 18-pixel box runs 0 to 18. The bottom and right edges sit at 17, the
    // box's last pixel row and column.
    Line1A[0]->setPoints(0, 0, 0, 18);
    Line1A[1]->setPoints(0, 0, 18, 0);
    Line1B[0]->setPoints(0, 17, 18, 17);
    Line1B[1]->setPoints(17, 0, 17, 18);
    for (SkinLine* l : Line1A) l->setBorderColor(SkinLightColor);
    for (SkinLine* l : Line1B) l->setBorderColor(SkinDarkColor);
    StdFont marlett;
    marlett.Name = "Marlett";
    marlett.Size = 9.75f;
    Label2->setFont(marlett);
    Label2->setCaption("r");
    Label2->setAlignment(qt::TextAlign::Center);
    Label2->setForeColor(kCloseGlyphColor);
    Label2->move(2, 2, 14, 14);
    // The box starts at x 0 until the first resize moves it. placeCloseBox also records that x for
    // obtener_imagen_fondo.
    placeCloseBox(0);

    // The face and the title.
    faceHandlers = raisingHandlers(*this);
    Label1->handlers.Click = [this] { RaiseEvent("Click"); };
    Label1->handlers.DblClick = [this] { RaiseEvent("DblClick"); };
    Label1->handlers.MouseDown = [this](MouseArgs& a) { RaiseMouseEvent("TitleMouseDown", a); };
    Label1->handlers.MouseMove = [this](MouseArgs& a) { RaiseMouseEvent("TitleMouseMove", a); };
    Label1->handlers.MouseUp = [this](MouseArgs& a) { RaiseMouseEvent("TitleMouseUp", a); };
    // The icon raises mouse events only.
    Picture1->faceHandlers.MouseDown = [this](MouseArgs& a) { RaiseMouseEvent("IconMouseDown", a); };
    Picture1->faceHandlers.MouseMove = [this](MouseArgs& a) { RaiseMouseEvent("IconMouseMove", a); };
    Picture1->faceHandlers.MouseUp = [this](MouseArgs& a) { RaiseMouseEvent("IconMouseUp", a); };
    // The close box: presses change its look, a click closes.
    for (qt::PieceHandlers* h : {&Picture2->faceHandlers, &Label2->handlers}) {
        h->MouseDown = [this](MouseArgs& a) { closePress(a); };
        h->MouseUp = [this](MouseArgs& a) { closeRelease(a); };
        h->Click = [this] { RaiseEvent("CloseClick"); };
    }
}

void elpanel::drawDefaultIcon() {
    // A small white sprite-sheet emblem: a frame with a diagonal stroke.
    for (int i = 2; i < 14; ++i) {
        Picture1->setPixel(i, 2, SkinWhite);
        Picture1->setPixel(i, 13, SkinWhite);
        Picture1->setPixel(2, i, SkinWhite);
        Picture1->setPixel(13, i, SkinWhite);
    }
    // Draws a two-pixel-wide diagonal from lower left to upper right. For example, i = 4 sets (4,
    // 11) and (5, 11), and i = 11 sets (11, 4) and (12, 4).
    for (int i = 4; i < 12; ++i) {
        Picture1->setPixel(i, 15 - i, SkinWhite);
        Picture1->setPixel(i + 1, 15 - i, SkinWhite);
    }
}

void elpanel::placeCloseBox(float left) {
    // The x is stored as a float so that obtener_imagen_fondo can blend from the matching place.
    // The box itself is placed at a rounded whole pixel.
    closeLeft_ = left;
    Picture2->setGeometry(CLng(left), 8, 18, 18);
}

void elpanel::closePress(MouseArgs& a) {
    // Only the left button changes the look. Each edge takes the colour of the panel edge on the
    // opposite side, so the box turns sunken.
    if (a.Button != qt::kLeftButton) return;
    Line1A[0]->setBorderColor(LineB[0]->BorderColor());
    Line1A[1]->setBorderColor(LineB[1]->BorderColor());
    Line1B[0]->setBorderColor(LineA[1]->BorderColor());
    Line1B[1]->setBorderColor(LineA[0]->BorderColor());
}

void elpanel::closeRelease(MouseArgs& a) {
    if (a.Button != qt::kLeftButton) return;
    // Restores the edges from the panel's current border colours, not from saved copies. A colour
    // change made during a press therefore still applies after release.
    Line1A[0]->setBorderColor(LineA[0]->BorderColor());
    Line1A[1]->setBorderColor(LineA[1]->BorderColor());
    Line1B[0]->setBorderColor(LineB[0]->BorderColor());
    Line1B[1]->setBorderColor(LineB[1]->BorderColor());
}

void elpanel::set_icon(std::int32_t hdc) {
    // Copies a 16 x 16 area from the origin of the given device context into the icon. The Refresh
    // call then makes the new pixels show.
    bitBlt(Picture1->hDC(), 0, 0, 16, 16, hdc, 0, 0, kSrcCopy);
    Picture1->image().Refresh();
}

std::int32_t elpanel::get_icon_hdc() { return Picture1->hDC(); }
std::int32_t elpanel::get_the_hdc() { return hDC(); }

void elpanel::set_the_hdc(std::int32_t hdc) {
    // Copies the whole scale area of the given device context into the panel's face, then asks for
    // a repaint.
    bitBlt(hDC(), 0, 0, ScaleWidthPixels(), ScaleHeightPixels(), hdc, 0, 0, kSrcCopy);
    update();
}

void elpanel::obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha) {
    blendBackground(*this, hdc, x, y, alpha, BlendArea::Inset, m_Blend, m_BlendLong);
    // The close box takes the same background at its own place, not cleared first.
    const std::int32_t w = std::max(0, Picture2->ScaleWidthPixels() - 2);
    const std::int32_t h = std::max(0, Picture2->ScaleHeightPixels() - 2);
    // The blend is skipped when the box has no inner area. Its source is offset by the box's
    // stored x and its fixed y of 8.
    if (w > 0 && h > 0)
        alphaBlend(Picture2->hDC(), 1, 1, w, h, hdc, CLng(static_cast<double>(x) + closeLeft_),
                   CLng(static_cast<double>(y) + 8.0), w, h, static_cast<std::uint32_t>(m_BlendLong));
    Picture2->update();
}

void elpanel::UserControl_Resize() {
    const float w = widthPixels();
    const float h = heightPixels();
    stretchEdgesAcross(LineA, LineB, w);
    stretchEdgesDown(LineA, LineB, h);
    // For example, w = 200 puts the box at x 174, so the 18-pixel box ends 8 pixels before the
    // right edge.
    placeCloseBox(w - 26);
    // A panel narrower than the title's margins gets an empty title, not a negative one.
    const float titleWidth = std::max(0.0f, w - 55);
    Label1->setWidth(titleWidth);
    shadow1->setWidth(titleWidth);
}

bool elpanel::DropShadow() const { return shadow1->Visible(); }
void elpanel::setDropShadow(bool on) {
    showDropShadow(*shadow1, on);
    PropertyChanged("DropShadow");
}

const StdFont& elpanel::Font() const { return Label1->Font(); }

void elpanel::applyFont(const StdFont& f, const char* key) {
    setShadowedFont(*Label1, *shadow1, f, key);
    // The title keeps its place and height whatever the font.
    PropertyChanged(key);
}

void elpanel::setEnabled(bool on) {
    CustomControl::setEnabled(on);
    PropertyChanged("Enabled");
}

void elpanel::setBackColor(std::uint32_t c) {
    SkinFace::setBackColor(c);
    // The close box takes the same back colour as the face, so it blends in until it is pressed.
    Picture2->setBackColor(c);
    PropertyChanged("BackColor");
}

std::uint32_t elpanel::ForeColor() const { return Label1->ForeColor(); }
void elpanel::setForeColor(std::uint32_t c) {
    Label1->setForeColor(c);
    PropertyChanged("ForeColor");
}

std::uint32_t elpanel::CloseColor() const { return Label2->ForeColor(); }
void elpanel::setCloseColor(std::uint32_t c) {
    Label2->setForeColor(c);
    PropertyChanged("CloseColor");
}

std::uint32_t elpanel::Color3DLight() const { return LineA[0]->BorderColor(); }
void elpanel::setColor3DLight(std::uint32_t c) {
    // The light colour goes to the panel's light edges and the close box's light edges alike. The
    // getter reads only LineA[0].
    for (SkinLine* l : {LineA[0], LineA[1], Line1A[0], Line1A[1]}) l->setBorderColor(c);
    PropertyChanged("Color3DLight");
}

std::uint32_t elpanel::Color3DDark() const { return LineB[0]->BorderColor(); }
void elpanel::setColor3DDark(std::uint32_t c) {
    // The dark colour is shared the same way. It is read back from LineB[0].
    for (SkinLine* l : {LineB[0], LineB[1], Line1B[0], Line1B[1]}) l->setBorderColor(c);
    PropertyChanged("Color3DDark");
}

std::string elpanel::Title() const { return Label1->Caption(); }
void elpanel::setTitle(const std::string& text) {
    // No relayout follows, because the title's place and width depend only on the panel's width.
    setShadowedCaption(*Label1, *shadow1, text);
    PropertyChanged("Title");
}

void elpanel::setIcon(bool on) {
    Picture1->setVisible(on);
    // The stored flag is what Icon reports and what writeProperties saves, alongside the
    // visibility.
    m_Icon = on;
    PropertyChanged("Icon");
}

void elpanel::setCerrar(bool on) {
    Picture2->setVisible(on);
    m_Cerrar = on;
    PropertyChanged("Cerrar");
}

void elpanel::writeProperties(PropertyBag& bag) const {
    bag.WriteProperty("BackColor", SkinFace::BackColor(), SkinFaceColor);
    bag.WriteProperty("BackColor", Picture2->BackColor(), SkinFaceColor);
    bag.WriteProperty("ForeColor", Label1->ForeColor(), SkinWhite);
    bag.WriteProperty("CloseColor", Label2->ForeColor(), kCloseGlyphColor);
    bag.WriteProperty("Enabled", CustomControl::Enabled(), true);
    bag.WriteProperty("Title", Label1->Caption(), kDefaultTitle);
    bag.WriteProperty("Icon", m_Icon, true);
    bag.WriteProperty("Cerrar", m_Cerrar, true);
    bag.WriteProperty("Color3DLight", LineA[0]->BorderColor(), SkinLightColor);
    bag.WriteProperty("Color3DDark", LineB[0]->BorderColor(), SystemWindowText);
    writeFontAndShadow(bag, *Label1, *shadow1, AmbientFont());
}

void elpanel::readProperties(const PropertyBag& bag) {
    Label1->setForeColor(bag.ReadProperty("ForeColor", SkinWhite));
    Label2->setForeColor(bag.ReadProperty("CloseColor", kCloseGlyphColor));
    SkinFace::setBackColor(bag.ReadProperty("BackColor", SkinFaceColor));
    Picture2->setBackColor(bag.ReadProperty("BackColor", SkinFaceColor));
    CustomControl::setEnabled(bag.ReadProperty("Enabled", true));
    setShadowedCaption(*Label1, *shadow1, bag.ReadProperty("Title", kDefaultTitle));
    m_Icon = bag.ReadProperty("Icon", true);
    m_Cerrar = bag.ReadProperty("Cerrar", true);
    // One saved colour key is applied to all four light edges, and the next key to all four dark
    // edges.
    for (SkinLine* l : {LineA[0], LineA[1], Line1A[0], Line1A[1]})
        l->setBorderColor(bag.ReadProperty("Color3DLight", SkinLightColor));
    for (SkinLine* l : {LineB[0], LineB[1], Line1B[0], Line1B[1]})
        l->setBorderColor(bag.ReadProperty("Color3DDark", SystemWindowText));
    readFontAndShadow(bag, *Label1, *shadow1, AmbientFont());
    // Visibility comes from the flags just read. It is applied last, after all the other saved
    // values have been read.
    Picture1->setVisible(m_Icon);
    Picture2->setVisible(m_Cerrar);
}

}  // namespace vorlet::controls
