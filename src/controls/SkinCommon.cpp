#include "controls/SkinCommon.h"

#include "platform/core/Gdi.h"

#include <algorithm>
#include <cstring>

namespace vorlet::controls {

void blendBackground(qt::SkinFace& face, std::int32_t hdc, std::int32_t x, std::int32_t y,
                     std::int16_t alpha, BlendArea area, BlendDescriptor& blend,
                     std::int32_t& blendLong) {
    face.Cls();
    blend.BlendOp = 0;
    blend.BlendFlags = 0;
    blend.SourceConstantAlpha = static_cast<std::uint8_t>(std::clamp<int>(alpha, 0, 255));
    blend.AlphaFormat = 0;
    std::memcpy(&blendLong, &blend, sizeof blendLong);
    // A face smaller than its border has nothing inside it to blend.
    const int inset = area == BlendArea::Inset ? 1 : 0;
    const std::int32_t w = std::max(0, face.ScaleWidthPixels() - 2 * inset);
    const std::int32_t h = std::max(0, face.ScaleHeightPixels() - 2 * inset);
    if (w > 0 && h > 0)
        alphaBlend(face.hDC(), inset, inset, w, h, hdc, x, y, w, h, static_cast<std::uint32_t>(blendLong));
    face.update();
}

StdFont readFontKeys(const PropertyBag& bag, const StdFont& ambient) {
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
    if (key == "Font") target = f;
    else if (key == "FontName") target.Name = f.Name;
    else if (key == "FontSize") target.Size = f.Size;
    else if (key == "FontItalic") target.Italic = f.Italic;
    else if (key == "FontUnderline") target.Underline = f.Underline;
    return target;
}

}  // namespace vorlet::controls
