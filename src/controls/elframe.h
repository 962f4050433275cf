#pragma once
// Two plain decorations: `elframe`, a rectangle of four 1-pixel edges (sunken
// with its default colours) that holds other controls, and `elline3d`, an
// etched separator of a dark line over a light one.

#include "controls/SkinCommon.h"

namespace vorlet::controls {

class elframe : public CustomControl {
public:
    explicit elframe(QWidget* parent = nullptr);

    std::int32_t get_the_hdc();
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);

    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::uint32_t Color3DLight() const;
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const;
    void setColor3DDark(std::uint32_t c);

    SkinLine* LineA[2];  // top, left (dark)
    SkinLine* LineB[2];  // right, bottom (light)

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;

private:
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
};

class elline3d : public CustomControl {
public:
    explicit elline3d(QWidget* parent = nullptr);

    std::uint32_t Color3DLight() const;
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const;
    void setColor3DDark(std::uint32_t c);

    SkinLine* Line1;  // upper, dark
    SkinLine* Line2;  // lower, light

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;
};

}  // namespace vorlet::controls
