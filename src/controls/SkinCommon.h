#pragma once
// What the skinned controls share: the skin colours, the handlers that raise
// a control's own events, the edge lines of a border, the background blend,
// the caption with its drop shadow, and the reading and writing of the font
// keys.

#include "platform/qt/CustomControl.h"
#include "platform/qt/PropertyBag.h"
#include "platform/qt/SkinFace.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlet::controls {

using qt::CustomControl;
using qt::EventArgs;
using qt::MouseArgs;
using qt::PropertyBag;
using qt::SkinLabel;
using qt::SkinLine;
using qt::StdFont;

inline constexpr std::uint32_t SkinFaceColor = 0x44584C;
inline constexpr std::uint32_t SkinWellColor = 0x37463E;
inline constexpr std::uint32_t SkinLightColor = 0x95AAA0;
inline constexpr std::uint32_t SkinDarkColor = 0x222E28;
inline constexpr std::uint32_t SkinFrameLightColor = 0x809188;
inline constexpr std::uint32_t SkinTextColor = 0xD3DED8;
inline constexpr std::uint32_t SkinAccentColor = 0x50B5C4;
inline constexpr std::uint32_t SkinHoverColor = 0xFF0000;
inline constexpr std::uint32_t SkinDisabledTextColor = 0x808080;
inline constexpr std::uint32_t SkinWhite = 0xFFFFFF;
inline constexpr std::uint32_t SkinBlack = 0x000000;
// The system's window-text colour: the default dark edge.
inline constexpr std::uint32_t SystemWindowText = 0x80000008;

// BLENDFUNCTION: constant alpha only.
struct BlendDescriptor {
    std::uint8_t BlendOp = 0;
    std::uint8_t BlendFlags = 0;
    std::uint8_t SourceConstantAlpha = 0;
    std::uint8_t AlphaFormat = 0;
};

enum class BlendArea { Inset, WholeFace };

// Input handlers that raise the control's own Click, DblClick, MouseDown,
// MouseMove and MouseUp: for a face or piece whose input is the control's.
qt::PieceHandlers raisingHandlers(CustomControl& control);

// The four edge lines of a sunken or raised border, `a` top and left, `b`
// right and bottom, carried to the right edge at `w` and down to `h`.
void stretchEdgesAcross(SkinLine* const (&a)[2], SkinLine* const (&b)[2], float w);
void stretchEdgesDown(SkinLine* const (&a)[2], SkinLine* const (&b)[2], float h);

// Clears the face and blends `hdc` at (x, y) onto it with a constant alpha:
// inside the 1-pixel border (Inset) or over the whole face. An alpha outside
// 0..255 is clamped; a face too small for the border blends nothing.
void blendBackground(qt::SkinFace& face, std::int32_t hdc, std::int32_t x, std::int32_t y,
                     std::int16_t alpha, BlendArea area, BlendDescriptor& blend,
                     std::int32_t& blendLong);

// The five font keys in their fixed order: Font, FontName, FontSize,
// FontItalic, FontUnderline, each refining the font the earlier ones set.
StdFont readFontKeys(const PropertyBag& bag, const StdFont& ambient);
void writeFontKeys(PropertyBag& bag, const StdFont& font, const StdFont& ambient);

// `target` with the part of the font that `key` names taken from `f`
// ("Font" takes all of it): each single-part setter changes one attribute of
// every label's own font.
StdFont refineFont(StdFont target, const StdFont& f, std::string_view key);

// A caption and its drop shadow carry the same text and font; the shadow is
// a black copy one pixel lower, shown (and taking clicks) only when asked.
void setShadowedCaption(SkinLabel& caption, SkinLabel& shadow, const std::string& text);
// A new pair: both with `font` and `text`, the shadow black and hidden.
void setUpShadowedCaption(SkinLabel& caption, SkinLabel& shadow, const StdFont& font,
                          const std::string& text);
// The caption takes `f`; the shadow only the part `key` names.
void setShadowedFont(SkinLabel& caption, SkinLabel& shadow, const StdFont& f, std::string_view key);
void showDropShadow(SkinLabel& shadow, bool on);
// The font keys and DropShadow, stored from or restored to caption and shadow.
void writeFontAndShadow(PropertyBag& bag, const SkinLabel& caption, const SkinLabel& shadow,
                        const StdFont& ambient);
void readFontAndShadow(const PropertyBag& bag, SkinLabel& caption, SkinLabel& shadow,
                       const StdFont& ambient);

// Centres the caption on the face's height when it is shorter than the face,
// the shadow a pixel below; the face takes the caption's font to measure it.
void centreCaptionVertically(CustomControl& face, SkinLabel& caption, SkinLabel& shadow);
// The caption and shadow as wide as the face, then centred on its height.
void fitCaptionToFace(CustomControl& face, SkinLabel& caption, SkinLabel& shadow);

// The font properties every captioned control has: the whole font and its
// four parts, each setter handing the changed font and its key to the
// control's own `applyFont`. Controls also inherit QWidget::setFont, so they
// name `using FontProperties<...>::setFont`.
template <class Control>
class FontProperties {
public:
    std::string FontName() const { return self().Font().Name; }
    float FontSize() const { return self().Font().Size; }
    bool FontItalic() const { return self().Font().Italic; }
    bool FontUnderline() const { return self().Font().Underline; }

    void setFont(const StdFont& f) { self().applyFont(f, "Font"); }
    void setFontName(const std::string& name) { change(&StdFont::Name, name, "FontName"); }
    void setFontSize(float size) { change(&StdFont::Size, size, "FontSize"); }
    void setFontItalic(bool on) { change(&StdFont::Italic, on, "FontItalic"); }
    void setFontUnderline(bool on) { change(&StdFont::Underline, on, "FontUnderline"); }

private:
    template <class T, class V>
    void change(T StdFont::*part, const V& value, const char* key) {
        StdFont f = self().Font();
        f.*part = value;
        self().applyFont(f, key);
    }
    const Control& self() const { return static_cast<const Control&>(*this); }
    Control& self() { return static_cast<Control&>(*this); }
};

}  // namespace vorlet::controls
