/*
 * Helpers shared by the skinned controls. They blend a background onto a face, build handler sets
 * that pass a piece's input on as the control's own events, and stretch border edge lines to a new
 * size. They also keep a caption label and its drop-shadow label in step. Font persistence uses
 * five keys in a fixed order: "Font" first, then its four parts. The read side and the write side
 * use the same keys and the same ambient defaults, so a stored design reads back to the same
 * caption font.
 */
#include "controls/SkinCommon.h"

#include "platform/core/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorlet::controls {

void blendBackground(qt::SkinFace& face, std::int32_t hdc, std::int32_t x, std::int32_t y,
                     std::int16_t alpha, BlendArea area, BlendDescriptor& blend,
                     std::int32_t& blendLong) {
    face.Cls();
    // The descriptor is filled field by field and then copied byte for byte into `blendLong`, so
    // the blend call gets all four bytes as one 32-bit value; both the struct and `blendLong` are
    // four bytes. An alpha of 300 becomes 255, and -5 becomes 0.
    blend.BlendOp = 0;
    blend.BlendFlags = 0;
    blend.SourceConstantAlpha = static_cast<std::uint8_t>(std::clamp<int>(alpha, 0, 255));
    blend.AlphaFormat = 0;
    std::memcpy(&blendLong, &blend, sizeof blendLong);
    // A face smaller than its border has nothing inside it to blend.
    const int inset = area == BlendArea::Inset ? 1 : 0;
    // With Inset, an 80x24 pixel face blends a 78x22 area at (1,1); a face 2 pixels wide gives w =
    // 0, so nothing is blended.
    const std::int32_t w = std::max(0, face.ScaleWidthPixels() - 2 * inset);
    const std::int32_t h = std::max(0, face.ScaleHeightPixels() - 2 * inset);
    if (w > 0 && h > 0)
        alphaBlend(face.hDC(), inset, inset, w, h, hdc, x, y, w, h, static_cast<std::uint32_t>(blendLong));
    // Runs whether or not a blend happened, so a face that was only cleared is still redrawn.
    face.update();
}

qt::PieceHandlers raisingHandlers(CustomControl& control) {
    qt::PieceHandlers h;
    // Each handler keeps a plain pointer to the control, so the set is only good while that
    // control lives.
    CustomControl* c = &control;
    h.Click = [c] { c->RaiseEvent("Click"); };
    h.DblClick = [c] { c->RaiseEvent("DblClick"); };
    h.MouseDown = [c](MouseArgs& a) { c->RaiseMouseEvent("MouseDown", a); };
    h.MouseMove = [c](MouseArgs& a) { c->RaiseMouseEvent("MouseMove", a); };
    h.MouseUp = [c](MouseArgs& a) { c->RaiseMouseEvent("MouseUp", a); };
    return h;
}

void stretchEdgesAcross(SkinLine* const (&a)[2], SkinLine* const (&b)[2], float w) {
    // With w = 100 the top edge ends at x 100, the bottom edge runs to x 100, and the right edge
    // becomes the vertical line at x 99.
    a[0]->setX2(w);
    b[1]->setX2(w);
    b[0]->setX1(w - 1);
    b[0]->setX2(w - 1);
}

void stretchEdgesDown(SkinLine* const (&a)[2], SkinLine* const (&b)[2], float h) {
    // With h = 24 the left and right edges run down to y 23, and the bottom edge becomes the
    // horizontal line at y 23.
    a[1]->setY2(h - 1);
    b[0]->setY2(h - 1);
    b[1]->setY1(h - 1);
    b[1]->setY2(h - 1);
}

StdFont readFontKeys(const PropertyBag& bag, const StdFont& ambient) {
    // Each part key falls back to the ambient font's part, not to the part of the font just read
    // under "Font"; because the later reads overwrite it, the stored part keys decide the result.
    StdFont font = bag.ReadProperty("Font", ambient);
    font.Name = bag.ReadProperty("FontName", ambient.Name);
    font.Size = bag.ReadProperty("FontSize", ambient.Size);
    font.Italic = bag.ReadProperty("FontItalic", ambient.Italic);
    font.Underline = bag.ReadProperty("FontUnderline", ambient.Underline);
    return font;
}

void writeFontKeys(PropertyBag& bag, const StdFont& font, const StdFont& ambient) {
    bag.WriteProperty("Font", font, ambient);
    bag.WriteProperty("FontName", font.Name, ambient.Name);
    bag.WriteProperty("FontSize", font.Size, ambient.Size);
    bag.WriteProperty("FontItalic", font.Italic, ambient.Italic);
    bag.WriteProperty("FontUnderline", font.Underline, ambient.Underline);
}

StdFont refineFont(StdFont target, const StdFont& f, std::string_view key) {
    // An unknown key falls through every branch and returns `target` unchanged.
    if (key == "Font") target = f;
    else if (key == "FontName") target.Name = f.Name;
    else if (key == "FontSize") target.Size = f.Size;
    else if (key == "FontItalic") target.Italic = f.Italic;
    else if (key == "FontUnderline") target.Underline = f.Underline;
    return target;
}

void setShadowedCaption(SkinLabel& caption, SkinLabel& shadow, const std::string& text) {
    caption.setCaption(text);
    shadow.setCaption(text);
}

void setUpShadowedCaption(SkinLabel& caption, SkinLabel& shadow, const StdFont& font,
                          const std::string& text) {
    for (SkinLabel* l : {&caption, &shadow}) {
        l->setFont(font);
        l->setCaption(text);
    }
    // The shadow is always black, whatever colour the caption has; hiding it also disables it, so
    // it takes no input until shown.
    shadow.setForeColor(SkinBlack);
    showDropShadow(shadow, false);
}

void setShadowedFont(SkinLabel& caption, SkinLabel& shadow, const StdFont& f, std::string_view key) {
    caption.setFont(f);
    // The shadow keeps its own other attributes and takes only the part that `key` names; with
    // "Font" it takes the whole font.
    shadow.setFont(refineFont(shadow.Font(), f, key));
}

void showDropShadow(SkinLabel& shadow, bool on) {
    shadow.setVisible(on);
    shadow.setEnabled(on);
}

void writeFontAndShadow(PropertyBag& bag, const SkinLabel& caption, const SkinLabel& shadow,
                        const StdFont& ambient) {
    writeFontKeys(bag, caption.Font(), ambient);
    bag.WriteProperty("DropShadow", shadow.Visible(), false);
}

void readFontAndShadow(const PropertyBag& bag, SkinLabel& caption, SkinLabel& shadow,
                       const StdFont& ambient) {
    // Passing "Font" gives the shadow the whole stored font as well, not just one part.
    setShadowedFont(caption, shadow, readFontKeys(bag, ambient), "Font");
    showDropShadow(shadow, bag.ReadProperty("DropShadow", false));
}

void centreCaptionVertically(CustomControl& face, SkinLabel& caption, SkinLabel& shadow) {
    // The face takes the caption's font first so that TextHeight measures the caption in that
    // font.
    face.setFaceFont(caption.Font());
    const float faceHeight = static_cast<float>(face.ScaleHeight());
    if (caption.Height() < faceHeight) {
        // A face 18 high with text 13 high gives floor(9 - 6.5) = 2, and the shadow goes to 3. A
        // caption as tall as the face or taller keeps its top.
        caption.setTop(std::floor(faceHeight / 2.0f - static_cast<float>(face.TextHeight(caption.Caption())) / 2.0f));
        shadow.setTop(caption.Top() + 1.0f);
    }
}

void fitCaptionToFace(CustomControl& face, SkinLabel& caption, SkinLabel& shadow) {
    const float faceWidth = static_cast<float>(face.ScaleWidth());
    caption.setWidth(faceWidth);
    shadow.setWidth(faceWidth);
    centreCaptionVertically(face, caption, shadow);
}

}  // namespace vorlet::controls
