#pragma once
// The skinned option button: a drawn disc (a sunken ring round a well-coloured
// fill, with a dot when selected) and a caption whose colour follows the
// selection. A click selects it and raises Click; it never deselects others,
// the window keeps its group exclusive.

#include "controls/SkinCommon.h"

namespace vorlet::controls {

class elradio : public CustomControl, public FontProperties<elradio> {
public:
    explicit elradio(QWidget* parent = nullptr);

    std::int32_t get_the_hdc();
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);
    void set_over_state();
    void set_normal_state();

    bool DropShadow() const;
    void setDropShadow(bool on);
    const StdFont& Font() const;
    using FontProperties<elradio>::setFont;
    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    std::uint32_t Color3DLight() const { return m_Color3DLight; }
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const { return m_Color3DDark; }
    void setColor3DDark(std::uint32_t c);
    std::uint32_t CheckedColor() const { return m_CheckedColor; }
    std::uint32_t UncheckedColor() const { return m_UncheckedColor; }
    std::uint32_t OverColor() const { return m_OverColor; }
    void setCheckedColor(std::uint32_t c);
    void setUncheckedColor(std::uint32_t c);
    void setOverColor(std::uint32_t c);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::uint32_t BackColor2() const { return m_BackColor2; }
    void setBackColor2(std::uint32_t c);
    std::string Caption() const;
    void setCaption(const std::string& text);
    bool Value() const { return m_Value; }
    void setValue(bool on);

    // Inner pieces, for the window tests and the look.
    qt::SkinFace* Picture1;  // the disc
    SkinLabel* Label1;       // the caption
    SkinLabel* shadow1;

    void PositionCaption();
    void DrawRadio();

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;

private:
    friend class FontProperties<elradio>;
    void applyFont(const StdFont& f, const char* key);
    void clickStep();

    std::uint32_t m_CheckedColor = SkinAccentColor;
    std::uint32_t m_UncheckedColor = SkinTextColor;
    std::uint32_t m_OverColor = SkinHoverColor;
    std::uint32_t m_BackColor2 = SkinWellColor;
    std::uint32_t m_Color3DLight = SkinLightColor;
    std::uint32_t m_Color3DDark = SystemWindowText;
    bool m_Value = false;
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
};

}  // namespace vorlet::controls
