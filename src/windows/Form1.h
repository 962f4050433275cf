#pragma once
// The main window: the one sprite document's name, size, origin, type,
// render and file name, its frames as a list with a preview of the current
// one, and the buttons that start the workflows. It is the first window and
// the only one that ends the program.
//
// The other windows read three facts of the document here: the file name
// (`eltexto1`), the render name (`ellabel10`) and the frame list (`List1`).

#include "windows/TitleDragForm.h"

namespace vorlet::controls {
class elboton;
class elframe;
class ellabel;
class elpanel;
class eltexto;
}  // namespace vorlet::controls

namespace vorlet::qt {
class CommonDialog;
class GlyphLabel;
class ListBox;
class PictureBox;
}  // namespace vorlet::qt

namespace vorlet::windows {

class Form1 : public TitleDragForm {
    Q_OBJECT
public:
    Form1();

    // Handlers.
    void Form_Load();
    void elboton1_Click();   // Open
    void elboton2_Click();   // New
    void elboton3_Click();   // Save
    void elboton4_Click();   // Import
    void elboton5_Click();   // Remove
    void elboton6_Click();   // Export
    void elboton7_Click();   // Clear
    void elpanel1_CloseClick();
    void List1_Click();
    void Picture1_Click();
    void Label1_Click();     // move up
    void Label2_Click();     // move down

    // A button is enabled with a white caption or disabled with a grey one,
    // never one without the other.
    static void SetButtonState(controls::elboton* button, bool enabled);

    controls::elpanel* elpanel1 = nullptr;
    qt::PictureBox* Picture1 = nullptr;
    qt::ListBox* List1 = nullptr;
    qt::GlyphLabel* Label1 = nullptr;
    qt::GlyphLabel* Label2 = nullptr;
    qt::CommonDialog* CM = nullptr;
    controls::elboton* elboton1 = nullptr;
    controls::elboton* elboton2 = nullptr;
    controls::elboton* elboton3 = nullptr;
    controls::elboton* elboton4 = nullptr;
    controls::elboton* elboton5 = nullptr;
    controls::elboton* elboton6 = nullptr;
    controls::elboton* elboton7 = nullptr;
    controls::eltexto* eltexto1 = nullptr;
    // Field captions "Name:", "Size:", "Origin:", "Type:", "Render:".
    controls::ellabel* ellabel1 = nullptr;
    controls::ellabel* ellabel2 = nullptr;
    controls::ellabel* ellabel3 = nullptr;
    controls::ellabel* ellabel4 = nullptr;
    controls::ellabel* ellabel5 = nullptr;
    // Field values: size, origin, name, type, render.
    controls::ellabel* ellabel6 = nullptr;   // origin
    controls::ellabel* ellabel7 = nullptr;   // size
    controls::ellabel* ellabel8 = nullptr;   // name
    controls::ellabel* ellabel9 = nullptr;   // type
    controls::ellabel* ellabel10 = nullptr;  // render
    controls::elframe* elframe1 = nullptr;
    controls::elframe* elframe2 = nullptr;
    controls::elframe* elframe3 = nullptr;
    controls::elframe* elframe4 = nullptr;
    controls::elframe* elframe5 = nullptr;

protected:
    qt::WindowDesign design() const override;
    void loaded() override;
    // Alt+F4 or the task bar: what the close box does.
    void windowManagerClose() override { elpanel1_CloseClick(); }

private:
    // Save as a click on Save does it; true when the document was written.
    bool Save();
    // Open, New and closing first offer to save unsaved changes; false when
    // the action must stop (Yes, and the changes could not be saved).
    bool SaveChangesFirst();
    void MoveFrame(int from, int to);
    void SetFieldCaptionColor(std::uint32_t color);
};

}  // namespace vorlet::windows
