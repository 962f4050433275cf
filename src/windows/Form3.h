#pragma once
// The Extract Frame/s window: writes the frames selected in the main
// window's list to picture files, one per frame, into a folder typed here or
// picked with the folder picker (Form5). BMP, TGA or PCX, TGA and PCX
// optionally run-length compressed; a policy says what to do with a file of
// the same name. The progress window (Form6) shows the run.

#include "windows/TitleDragForm.h"

#include <cstdint>
#include <string>

namespace vorlet::controls {
class elboton;
class elcheck;
class elframe;
class elline3d;
class ellabel;
class elpanel;
class elradio;
class eltexto;
}  // namespace vorlet::controls

namespace vorlet::qt {
class PictureBox;
}  // namespace vorlet::qt

namespace vorlet::windows {

class Form3 : public TitleDragForm {
    Q_OBJECT
public:
    Form3();

    // Handlers; the option handlers take the member's index in its array.
    void elradio1_Click(int Index);  // format
    void elradio2_Click(int Index);  // bit depth
    void elradio3_Click(int Index);  // if the file exists
    void elboton1_Click();           // "..."
    void elboton2_Click();           // Ok
    void elboton3_Click();           // Cancel

    // The name of the file list position `i` is written to, without the folder.
    static std::string FrameFileName(const std::string& spriteFileName, int i,
                                     const std::string& extension);

    controls::elpanel* elpanel1 = nullptr;
    controls::ellabel* ellabel1 = nullptr;
    controls::ellabel* ellabel2 = nullptr;
    controls::elradio* elradio1[3] = {};
    controls::elframe* elframe1 = nullptr;
    controls::elradio* elradio2[2] = {};
    controls::elframe* elframe2 = nullptr;
    controls::elcheck* elcheck1 = nullptr;
    controls::elradio* elradio3[3] = {};
    controls::eltexto* eltexto1 = nullptr;
    controls::elboton* elboton1 = nullptr;
    controls::elboton* elboton2 = nullptr;
    controls::elboton* elboton3 = nullptr;
    qt::PictureBox* Picture1 = nullptr;
    controls::elline3d* elline3d1 = nullptr;
    controls::elline3d* elline3d2 = nullptr;
    controls::elline3d* elline3d3 = nullptr;

protected:
    qt::WindowDesign design() const override;
    void loaded() override;
    void windowManagerClose() override;

private:
    void OpenFolderPicker();

    // The run asks questions, and while one is up this window takes clicks
    // and close requests: none of them may unload it or start a second run
    // under the running one.
    bool m_extracting = false;
};

}  // namespace vorlet::windows
