#pragma once
// The skinned check box: a 12-pixel sunken box with a check-mark glyph and a
// caption on an 18-pixel face. A click on the box, the glyph or the caption
// toggles it; the caption takes the accent colour while checked.

#include "controls/SkinCommon.h"

namespace vorlet::controls {

class elcheck : public CustomControl, public FontProperties<elcheck> {
public:
    explicit elcheck(QWidget* parent = nullptr);

    std::int32_t get_the_hdc();
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);
    void set_over_state();
    void set_normal_state();

    bool DropShadow() const;
    void setDropShadow(bool on);
    const StdFont& Font() const;
    using FontProperties<elcheck>::setFont;
    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    std::uint32_t CheckedColor() const { return m_CheckedColor; }
    void setCheckedColor(std::uint32_t c);
    std::uint32_t UncheckedColor() const { return m_UncheckedColor; }
    void setUncheckedColor(std::uint32_t c);
    std::uint32_t OverColor() const { return m_OverColor; }
    void setOverColor(std::uint32_t c);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::uint32_t BackColor2() const;
    void setBackColor2(std::uint32_t c);
    std::uint32_t Color3DLight() const;
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const;
    void setColor3DDark(std::uint32_t c);
    std::string Caption() const;
    void setCaption(const std::string& text);
    bool Value() const;
    void setValue(bool on);

    // Inner pieces, for the window tests and the look.
    qt::SkinFace* Picture2;  // the box
    SkinLine* Line1;         // box left, dark
    SkinLine* Line2;         // box top, dark
    SkinLine* Line3;         // box bottom, light
    SkinLine* Line4;         // box right, light
    SkinLabel* Label1;       // the check glyph; visible exactly when checked
    SkinLabel* Label2;       // the caption
    SkinLabel* shadow1;

    void PositionCaption();

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;

private:
    friend class FontProperties<elcheck>;
    void applyFont(const StdFont& f, const char* key);
    void UpdateCheckColors();
    void Label1_Click();

    std::uint32_t m_CheckedColor = SkinAccentColor;
    std::uint32_t m_UncheckedColor = SkinTextColor;
    std::uint32_t m_OverColor = SkinHoverColor;
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
};

}  // namespace vorlet::controls
