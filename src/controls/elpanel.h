#pragma once
// The title panel an editor window lies on: a raised 1-pixel border, a
// 16 x 16 icon, a title with an optional drop shadow and an optional close box
// with a Marlett glyph. It holds the window's controls; the window moves
// itself from the title's mouse events and closes on CloseClick.

#include "controls/SkinCommon.h"

namespace vorlet::controls {

class elpanel : public CustomControl, public FontProperties<elpanel> {
public:
    explicit elpanel(QWidget* parent = nullptr);

    void set_icon(std::int32_t hdc);
    std::int32_t get_icon_hdc();
    std::int32_t get_the_hdc();
    void set_the_hdc(std::int32_t hdc);
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);

    bool DropShadow() const;
    void setDropShadow(bool on);
    const StdFont& Font() const;
    using FontProperties<elpanel>::setFont;
    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::uint32_t ForeColor() const;
    void setForeColor(std::uint32_t c);
    std::uint32_t CloseColor() const;
    void setCloseColor(std::uint32_t c);
    std::uint32_t Color3DLight() const;
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const;
    void setColor3DDark(std::uint32_t c);
    std::string Title() const;
    void setTitle(const std::string& text);
    bool Icon() const { return m_Icon; }
    void setIcon(bool on);
    bool Cerrar() const { return m_Cerrar; }
    void setCerrar(bool on);

    qt::SkinFace* Picture1;  // the icon
    qt::SkinFace* Picture2;  // the close box
    SkinLabel* Label2;       // the close glyph, in the close box
    SkinLine* Line1A[2];     // close box light edges: left, top
    SkinLine* Line1B[2];     // close box dark edges: bottom, right
    SkinLine* LineA[2];      // top, left
    SkinLine* LineB[2];      // right, bottom
    SkinLabel* Label1;       // the title
    SkinLabel* shadow1;

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;

private:
    friend class FontProperties<elpanel>;
    void applyFont(const StdFont& f, const char* key);
    void closePress(MouseArgs& a);
    void closeRelease(MouseArgs& a);
    void placeCloseBox(float left);
    void drawDefaultIcon();

    bool m_Icon = true;
    bool m_Cerrar = true;
    float closeLeft_ = 0;
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
};

}  // namespace vorlet::controls
