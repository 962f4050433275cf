#pragma once
// The skinned progress bar: a row of 8 x 16 pixel blocks in a sunken well, of
// which the share Value / Max is lit from the left. Min is always 0.

#include "controls/SkinCommon.h"

namespace vorlet::controls {

class elprogress : public CustomControl {
public:
    explicit elprogress(QWidget* parent = nullptr);

    std::int32_t get_the_hdc();
    // Also remembers the background, which every later redraw blends again.
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);

    std::uint32_t ForeColor() const;
    void setForeColor(std::uint32_t c);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::uint32_t Color3DLight() const;
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const;
    void setColor3DDark(std::uint32_t c);
    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    std::int32_t Min() const { return m_Min; }
    void setMin(std::int32_t v);
    std::int32_t Max() const { return m_Max; }
    void setMax(std::int32_t v);
    std::int32_t Value() const { return m_Value; }
    void setValue(std::int32_t v);

    // The number of blocks the last redraw lit (what the bar shows).
    std::int32_t litBlocks() const { return lit_; }

    SkinLine* Line1[4];  // top, bottom, right, left

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;

private:
    void Redraw();
    // The blocks `value` lights at the bar's width and Max.
    std::int32_t litFor(std::int32_t value) const;

    std::int32_t m_Min = 0;
    std::int32_t m_Max = 10;
    std::int32_t m_Value = 0;
    std::int32_t m_BackHdc = 0;
    std::int32_t m_BackX = 0;
    std::int32_t m_BackY = 0;
    std::int16_t m_Alpha = 0;
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
    std::int32_t lit_ = 0;
};

}  // namespace vorlet::controls
