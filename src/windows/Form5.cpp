/*
 * Shows the Extract window's folder picker. design() lays out a label, a folder list and two
 * buttons, and loaded() looks them up by name and wires their clicks. Ok copies the chosen folder
 * into the Extract window's text box and into ExtractFolder. Both buttons re-enable that window if
 * it still exists, then unload this one.
 */
#include "windows/Form5.h"

#include "controls/elboton.h"
#include "controls/ellabel.h"
#include "controls/eltexto.h"
#include "platform/qt/FileSystemLists.h"
#include "platform/qt/WindowRegistry.h"
#include "windows/DialogProtocol.h"
#include "windows/Form3.h"
#include "windows/Module1.h"
#include "windows/SkinColors.h"
#include "windows/SkinnedControls.h"

namespace vorlet::windows {

namespace {

// Both buttons sit 240 down at 80 x 24. With lefts of 88 and 176 they leave an 8-pixel gap between
// them and end 8 short of the 264-wide window.
qt::ControlRow button(const char* name, const char* caption, int left) {
    return {"elboton", name, -1, "", left, 240, 80, 24,
            {{"Caption", caption}, {"CenterCaption", true}, {"Color3DDark", kDark},
             {"ForeColor", kWhite}}};
}

}  // namespace

Form5::Form5() : Window("Form5") {
    registerSkinnedControls();
    qt::registerFileSystemLists();
    setWindowTitle("Vorlet 1.0");
    setFixedSize(264, 272);
    // No title panel covers this window: its own background shows.
    fillBackground(*this, kFace);
}

qt::WindowDesign Form5::design() const {
    return {
        {"ellabel", "ellabel1", -1, "", 8, 8, 248, 18,
         {{"Caption", "Select Extracting Folder:"}, {"BackColor", kFace}}},
        {"DirListBox", "Dir1", -1, "", 8, 30, 248, 200,
         {{"FontName", "Tahoma"}, {"FontSize", 8.25}, {"BackColor", kWell}, {"ForeColor", kText}}},
        button("elboton1", "Ok", 88),
        button("elboton2", "Cancel", 176),
    };
}

void Form5::loaded() {
    // Each name looked up here must be one given in design().
    ellabel1 = controlAs<controls::ellabel>("ellabel1");
    Dir1 = controlAs<qt::DirListBox>("Dir1");
    elboton1 = controlAs<controls::elboton>("elboton1");
    elboton2 = controlAs<controls::elboton>("elboton2");
    elboton1->connect("Click", [this](qt::EventArgs&) { elboton1_Click(); });
    elboton2->connect("Click", [this](qt::EventArgs&) { elboton2_Click(); });
}

void Form5::elboton1_Click() {
    // The picker belongs to the Extract window; without it there is nothing
    // to fill, and it is not brought back just for that.
    if (Form3* extract = qt::Forms::find<Form3>()) {
        const std::string folder = Dir1->Path().toStdString();
        extract->setEnabled(true);
        extract->eltexto1->setText(folder);
        ExtractFolder = folder;
    }
    qt::Forms::Unload(this);
}

// Cancel changes neither the text box nor ExtractFolder.
void Form5::elboton2_Click() {
    if (Form3* extract = qt::Forms::find<Form3>()) extract->setEnabled(true);
    qt::Forms::Unload(this);
}

}  // namespace vorlet::windows
