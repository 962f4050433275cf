/*
 * Declares the label control. Its caption and shadow are public SkinLabel pieces that every setter
 * updates together. The FontProperties base handles the font properties and calls into the private
 * applyFont, which it may reach through the friend declaration.
 */
#pragma once
// The skinned caption: one line of text on a 20-pixel face, centred
// vertically, with an optional black drop shadow.

#include "controls/SkinCommon.h"

namespace vorlet::controls {

class ellabel : public CustomControl, public FontProperties<ellabel> {
public:
    explicit ellabel(QWidget* parent = nullptr);

    std::int32_t get_the_hdc();
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);

    bool DropShadow() const;
    void setDropShadow(bool on);
    const StdFont& Font() const;
    using FontProperties<ellabel>::setFont;
    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::uint32_t ForeColor() const;
    void setForeColor(std::uint32_t c);
    std::string Caption() const;
    void setCaption(const std::string& text);

    // The caption label. Font, ForeColor and Caption all read from this label.
    SkinLabel* Label2;
    // The shadow label. Its visibility is the DropShadow property.
    SkinLabel* shadow1;

    // Refits both labels to the face. It is called after a resize, a caption change or a font
    // change.
    void LayoutCaption();

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;

private:
    friend class FontProperties<ellabel>;
    // Called by FontProperties with the property key. It updates both labels, refits them and then
    // notifies under that key.
    void applyFont(const StdFont& f, const char* key);
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
};

}  // namespace vorlet::controls
