#pragma once
// The Add Frame/s window: the user browses a drive, folder and file type,
// selects pictures of one size (at most 256 x 256), sees the clicked one in a
// preview with its size beside the sprite's, chooses between the two size
// options when the sizes differ, and for the alpha texture formats picks the
// transparent colour from the preview. Ok runs the import (Form4Import.cpp):
// every selected picture becomes a frame, with one palette built from all.

#include "windows/TitleDragForm.h"

#include <cstdint>
#include <string>

namespace vorlet {
class Surface;
}

namespace vorlet::controls {
class elboton;
class elcombo;
class elframe;
class ellabel;
class elline3d;
class elpanel;
class elradio;
}  // namespace vorlet::controls

namespace vorlet::qt {
class DirListBox;
class DriveListBox;
class FileListBox;
class PictureBox;
}  // namespace vorlet::qt

namespace vorlet::windows {

class Form4 : public TitleDragForm {
    Q_OBJECT
public:
    Form4();

    // Handlers.
    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void Combo1_Click();
    void File1_Click();
    void elboton1_Click();   // Pick
    void Picture1_MouseMove(int Button, int Shift, float X, float Y);
    void Picture1_MouseDown(int Button, int Shift, float X, float Y);
    void elradio1_Click(int Index);
    void elboton2_Click();   // Ok: the import run
    void elboton3_Click();   // Cancel

    // Checks the selected files: readable headers, at most 256 x 256, all of
    // one size; shows or hides the size options. False when it reported a
    // problem (message shown, options hidden, offending entry deselected).
    bool ValidateSelection();
    // Loads the picture of file-list entry `Index` into `Pic` at the
    // picture's own size. False, drawing nothing, when the file does not
    // decode: the surface keeps what it held.
    bool LoadPictureInto(std::int32_t& Index, Surface& Pic);

    // Pick mode is on while the Pick button's caption has the accent colour.
    bool pickMode() const;

    controls::elpanel* elpanel1 = nullptr;
    controls::elframe* elframe1 = nullptr;
    controls::elframe* elframe2 = nullptr;
    controls::elframe* elframe3 = nullptr;
    qt::DirListBox* Dir1 = nullptr;
    qt::FileListBox* File1 = nullptr;
    qt::DriveListBox* Drive1 = nullptr;
    controls::elcombo* Combo1 = nullptr;
    qt::PictureBox* Picture3 = nullptr;
    qt::PictureBox* Picture1 = nullptr;  // the preview
    qt::PictureBox* Picture2 = nullptr;  // the transparent colour swatch
    controls::ellabel* ellabel1 = nullptr;  // "Transparent Color:"
    controls::ellabel* ellabel2 = nullptr;  // "Pictures Size:"
    controls::ellabel* ellabel3 = nullptr;  // the pictures' size
    controls::ellabel* ellabel4 = nullptr;  // "Sprite Size:"
    controls::ellabel* ellabel5 = nullptr;  // the sprite's size
    controls::ellabel* ellabel6 = nullptr;  // "Sizes Dont Match:"
    controls::elradio* elradio1[2] = {};    // Set Sprite To / Resize Pictures To
    controls::elboton* elboton1 = nullptr;  // Pick
    controls::elboton* elboton2 = nullptr;  // Ok
    controls::elboton* elboton3 = nullptr;  // Cancel
    controls::elline3d* elline3d1 = nullptr;
    controls::elline3d* elline3d2 = nullptr;
    qt::PictureBox* Buffer1 = nullptr;
    qt::PictureBox* Buffer2 = nullptr;
    qt::PictureBox* taviPalette = nullptr;

    bool m_ColorPicked = false;
    std::int32_t m_PicWidth = 0;
    std::int32_t m_PicHeight = 0;

protected:
    qt::WindowDesign design() const override;
    void loaded() override;
    // Alt+F4 or the task bar: what Cancel does.
    void windowManagerClose() override { elboton3_Click(); }

private:
    // The file types Combo1 lists, in its order.
    enum FileType { kBmp = 0, kJpg = 1, kTga = 2, kPcx = 3 };

    // The import run's two passes and what they share (Form4Import.cpp).
    class ImportPasses;

    // Folder, separator and the entry's text.
    std::string fullPath(int index) const;
    void hideSizeOptions();
    void setSwatch(std::uint32_t color);
};

}  // namespace vorlet::windows
