#pragma once
// The skinned push button: a raised face 24 pixels high, a caption at a fixed
// left or centred with an optional drop shadow, and a pressed look while the
// left button is held on it.

#include "controls/SkinCommon.h"

namespace vorlet::controls {

class elboton : public CustomControl, public FontProperties<elboton> {
public:
    explicit elboton(QWidget* parent = nullptr);

    std::int32_t get_the_hdc();
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);

    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    bool DropShadow() const;
    void setDropShadow(bool on);
    const StdFont& Font() const;
    using FontProperties<elboton>::setFont;
    std::uint32_t Color3DLight() const;
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const;
    void setColor3DDark(std::uint32_t c);
    std::uint32_t ForeColor() const;
    void setForeColor(std::uint32_t c);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::string Caption() const;
    void setCaption(const std::string& text);
    bool CenterCaption() const { return m_CenterCaption; }
    void setCenterCaption(bool on);

    // Inner pieces, for the window tests and the look.
    SkinLabel* label;
    SkinLine* lineA[2];
    SkinLine* lineB[2];
    SkinLabel* shadow1;

    void PositionCaption();

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;
    void UserControl_Paint() override { PositionCaption(); }
    void UserControl_GotFocus() override { PositionCaption(); }
    void UserControl_Show() override { PositionCaption(); }

private:
    friend class FontProperties<elboton>;
    void applyFont(const StdFont& f, const char* key);
    void pressStep(MouseArgs& a);
    void releaseStep(MouseArgs& a);

    std::uint32_t m_Color3DLight = SkinLightColor;
    std::uint32_t m_Color3DDark = SystemWindowText;
    bool m_CenterCaption = false;
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
};

}  // namespace vorlet::controls
