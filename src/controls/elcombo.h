#pragma once
// The skinned drop-down list: a platform combo box in drop-down-list style,
// clipped one pixel inside a sunken frame so its own border never shows, with
// a flat cover carrying a down-arrow glyph over its drop button.

#include "controls/SkinCommon.h"
#include "platform/qt/SkinListField.h"

namespace vorlet::controls {

class elcombo : public CustomControl, public FontProperties<elcombo> {
public:
    explicit elcombo(QWidget* parent = nullptr);

    std::int32_t get_the_hdc();
    void obtener_imagen_fondo(std::int32_t hdc, std::int32_t x, std::int32_t y, std::int16_t alpha);
    void set_over_state();
    void set_normal_state();

    // Kept for the family's interface; the list has no shadow.
    bool DropShadow() const { return false; }
    void setDropShadow(bool on);
    const StdFont& Font() const;
    using FontProperties<elcombo>::setFont;

    void Clear();
    void AddItem(const std::string& item);
    void RemoveItem(std::int16_t index);
    void SetListIndex(std::int16_t index);
    std::int16_t GetListIndex() const;
    std::int16_t ListCount() const;
    void SetList(std::int16_t index, const std::string& text);
    std::string GetList(std::int16_t index) const;

    bool Enabled() const { return CustomControl::Enabled(); }
    void setEnabled(bool on);
    std::uint32_t BackColor() const { return SkinFace::BackColor(); }
    void setBackColor(std::uint32_t c);
    std::uint32_t ForeColor() const;
    void setForeColor(std::uint32_t c);
    std::uint32_t Color3DLight() const;
    void setColor3DLight(std::uint32_t c);
    std::uint32_t Color3DDark() const;
    void setColor3DDark(std::uint32_t c);
    // Kept for the family's interface; the list keeps its own colours.
    std::uint32_t ListBackColor() const { return 0; }
    void setListBackColor(std::uint32_t c);
    std::uint32_t ListForeColor() const { return 0; }
    void setListForeColor(std::uint32_t c);
    std::uint32_t SymbolColor() const { return m_SymbolColor; }
    void setSymbolColor(std::uint32_t c);
    std::uint32_t SymbolOverColor() const { return m_SymbolOverColor; }
    void setSymbolOverColor(std::uint32_t c);

    // Inner pieces, for the window tests and the look.
    qt::SkinFace* Picture2;     // the clipping box
    qt::SkinListField* Combo1;  // the platform list
    qt::SkinFace* Picture1;     // the cover over the drop button
    SkinLabel* Label2;          // the arrow glyph
    SkinLine* lineA[2];         // top, left (dark)
    SkinLine* lineB[2];         // right, bottom (light)

    void LayoutCombo();

protected:
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void UserControl_Resize() override;

private:
    friend class FontProperties<elcombo>;
    void applyFont(const StdFont& f, const char* key);
    void applyEnabled(bool on);

    std::uint32_t m_SymbolColor = SkinLightColor;
    std::uint32_t m_SymbolOverColor = SkinLightColor;
    std::string m_List;
    BlendDescriptor m_Blend;
    std::int32_t m_BlendLong = 0;
};

}  // namespace vorlet::controls
