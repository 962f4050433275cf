/*
 * Declares the skinned text field, which keeps nearly all of its state in its children. Text1
 * holds the text, font, colour and length limit, and the two line pairs hold the frame colours.
 * The FontProperties base supplies setFont and calls back into the private applyFont through the
 * friend declaration.
 */
#pragma once
// The skinned single-line text field: a borderless text box inside a sunken
// 1-pixel frame on a 20-pixel face.

#include "controls/SkinCommon.h"
#include "platform/qt/SkinTextField.h"

namespace vorlet::controls {

class eltexto : public CustomControl, public FontProperties<eltexto> {
public:
    explicit eltexto(QWidget* parent = nullptr);

    std::int32_t get_the_hdc();
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);

    const StdFont& Font() const;
    using FontProperties<eltexto>::setFont;
    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::uint32_t ForeColor() const;
    void setForeColor(std::uint32_t c);
    std::int32_t MaxChars() const;
    void setMaxChars(std::int32_t n);
    std::uint32_t Color3DLight() const;
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const;
    void setColor3DDark(std::uint32_t c);
    std::string Text() const;
    void setText(const std::string& text);

    qt::SkinTextField* Text1;
    // lineA[0] is the top edge and lineA[1] the left, both dark; lineB[0] is the right edge and
    // lineB[1] the bottom, both light.
    SkinLine* lineA[2];
    SkinLine* lineB[2];

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;

private:
    void applyEnabled(bool on);
    friend class FontProperties<eltexto>;
    void applyFont(const StdFont& f, const char* key);
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
};

}  // namespace vorlet::controls
