#pragma once
// The New Sprite window: the name, size, sprite type and render of a new
// sprite. Ok replaces the document by an empty sprite of that kind and sets
// the main window up for it; Cancel leaves everything as it was. It asks
// nothing about unsaved changes.

#include "windows/TitleDragForm.h"

#include <string>

namespace vorlet::controls {
class elboton;
class elcombo;
class ellabel;
class elline3d;
class elpanel;
class eltexto;
}  // namespace vorlet::controls

namespace vorlet::windows {

class Form2 : public TitleDragForm {
    Q_OBJECT
public:
    Form2();

    void Form_Load();
    void elboton2_Click();  // Ok
    void elboton1_Click();  // Cancel

    controls::elpanel* elpanel1 = nullptr;
    // "Name:", "Size:", "x", "Type:", "Render:".
    controls::ellabel* ellabel1[5] = {};
    controls::eltexto* eltexto1 = nullptr;  // name
    controls::eltexto* eltexto2 = nullptr;  // width
    controls::eltexto* eltexto3 = nullptr;  // height
    controls::elcombo* elcombo1 = nullptr;  // sprite type
    controls::elcombo* elcombo2 = nullptr;  // render
    controls::elboton* elboton1 = nullptr;
    controls::elboton* elboton2 = nullptr;
    controls::elline3d* elline3d1 = nullptr;
    controls::elline3d* elline3d2 = nullptr;

    // The value of a typed number: its leading decimal number (blanks before
    // it, a sign, a fraction and an exponent allowed), 0 when the text does
    // not begin with one.
    static double LeadingNumber(const std::string& text);

protected:
    qt::WindowDesign design() const override;
    void loaded() override;
    // Alt+F4 or the task bar: what Cancel does.
    void windowManagerClose() override { elboton1_Click(); }
};

}  // namespace vorlet::windows
