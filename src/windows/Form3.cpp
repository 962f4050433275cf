#include "windows/Form3.h"

#include "controls/elboton.h"
#include "controls/elcheck.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/elprogress.h"
#include "controls/elradio.h"
#include "controls/eltexto.h"
#include "imaging/formats/SavePCX.h"
#include "imaging/formats/SaveTGA.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/Bytes.h"
#include "platform/core/Messages.h"
#include "platform/qt/FileSystemLists.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "windows/DialogProtocol.h"
#include "windows/Form1.h"
#include "windows/Form5.h"
#include "windows/Form6.h"
#include "windows/Module1.h"
#include "windows/SkinColors.h"
#include "windows/SkinnedControls.h"

#include <QPointer>

#include <optional>

namespace vorlet::windows {

namespace {

qt::ControlRow option(const char* name, int index, const char* container, const char* caption,
                      int left, int top, bool selected) {
    return {"elradio", name, index, container, left, top, 84, 18,
            {{"Caption", caption}, {"Value", selected}}};
}

qt::ControlRow button(const char* name, const char* caption, int left, int top, int width) {
    return {"elboton", name, -1, "elpanel1", left, top, width, 24,
            {{"Caption", caption}, {"CenterCaption", true}, {"Color3DDark", kDark},
             {"ForeColor", kWhite}}};
}

qt::ControlRow separator(const char* name, int top) {
    return {"elline3d", name, -1, "elpanel1", 8, top, 304, 2, {{"Color3DDark", kDark}}};
}

// The two option groups lie at the same place and store the face colour
// for both edges, so they show no frame of their own.
qt::ControlRow group(const char* name, bool shown) {
    return {"elframe", name, -1, "elpanel1", 106, 54, 102, 64,
            {{"Color3DLight", kFace}, {"Color3DDark", kFace}, {"Visible", shown},
             {"Enabled", shown}}};
}

}  // namespace

Form3::Form3() : TitleDragForm("Form3") {
    registerSkinnedControls();
    setWindowTitle("Extract Frame/s");
    setFixedSize(320, 216);
}

// Format on the left, its bit-depth or compression group in the middle, the
// if-exists policy on the right; then the folder and the two buttons.
// The work picture lies on the window behind the panel and is never shown.
qt::WindowDesign Form3::design() const {
    return {
        {"PictureBox", "Picture1", -1, "", 0, 0, 1, 1, {{"Visible", false}}},
        {"elpanel", "elpanel1", -1, "", 0, 0, 320, 216,
         {{"Title", "Extract Frame/s"}, {"Cerrar", false}, {"Color3DDark", kDark}}},
        {"ellabel", "ellabel1", -1, "elpanel1", 12, 34, 90, 18,
         {{"Caption", "Format:"}, {"BackColor", kFace}}},
        option("elradio1", 0, "elpanel1", "Bmp", 16, 56, true),
        option("elradio1", 1, "elpanel1", "Tga", 16, 76, false),
        option("elradio1", 2, "elpanel1", "Pcx", 16, 96, false),
        // At opening the bit-depth group shows, as after a click on "Bmp".
        group("elframe1", true),
        {"elradio", "elradio2", 0, "elframe1", 10, 2, 84, 18,
         {{"Caption", "8 bpp"}, {"Enabled", false}, {"UncheckedColor", kGrey}}},
        {"elradio", "elradio2", 1, "elframe1", 10, 22, 84, 18,
         {{"Caption", "24 bpp"}, {"Value", true}}},
        group("elframe2", false),
        // Wide enough for its caption in the larger font.
        {"elcheck", "elcheck1", -1, "elframe2", 2, 2, 100, 18,
         {{"Caption", "Compressed"}, {"Color3DLight", kFrameLight}, {"Color3DDark", kDark},
          {"FontName", "Tahoma"}, {"FontSize", 9.75}}},
        {"ellabel", "ellabel2", -1, "elpanel1", 212, 34, 104, 18,
         {{"Caption", "If File Exists Then:"}, {"BackColor", kFace}}},
        option("elradio3", 0, "elpanel1", "Skip", 216, 56, false),
        option("elradio3", 1, "elpanel1", "Ask", 216, 76, true),
        option("elradio3", 2, "elpanel1", "Overwrite", 216, 96, false),
        separator("elline3d1", 124),
        {"eltexto", "eltexto1", -1, "elpanel1", 12, 136, 258, 20,
         {{"Text", ""}, {"ForeColor", kWhite}, {"Color3DDark", kDark},
          {"Color3DLight", kFrameLight}}},
        withLargeCaption(button("elboton1", "...", 276, 134, 32)),
        separator("elline3d2", 166),
        button("elboton2", "Ok", 140, 178, 80),
        button("elboton3", "Cancel", 228, 178, 80),
        {"elline3d", "elline3d3", -1, "elpanel1", 8, 206, 304, 2, {{"Color3DDark", kDark}}},
    };
}

void Form3::loaded() {
    elpanel1 = controlAs<controls::elpanel>("elpanel1");
    ellabel1 = controlAs<controls::ellabel>("ellabel1");
    ellabel2 = controlAs<controls::ellabel>("ellabel2");
    for (int i = 0; i < 3; ++i) elradio1[i] = controlAs<controls::elradio>("elradio1", i);
    elframe1 = controlAs<controls::elframe>("elframe1");
    for (int i = 0; i < 2; ++i) elradio2[i] = controlAs<controls::elradio>("elradio2", i);
    elframe2 = controlAs<controls::elframe>("elframe2");
    elcheck1 = controlAs<controls::elcheck>("elcheck1");
    for (int i = 0; i < 3; ++i) elradio3[i] = controlAs<controls::elradio>("elradio3", i);
    eltexto1 = controlAs<controls::eltexto>("eltexto1");
    elboton1 = controlAs<controls::elboton>("elboton1");
    elboton2 = controlAs<controls::elboton>("elboton2");
    elboton3 = controlAs<controls::elboton>("elboton3");
    Picture1 = controlAs<qt::PictureBox>("Picture1");
    elline3d1 = controlAs<controls::elline3d>("elline3d1");
    elline3d2 = controlAs<controls::elline3d>("elline3d2");
    elline3d3 = controlAs<controls::elline3d>("elline3d3");

    for (controls::elradio* r : elradio1)
        r->connect("Click", [this](qt::EventArgs& a) { elradio1_Click(a.Index); });
    for (controls::elradio* r : elradio2)
        r->connect("Click", [this](qt::EventArgs& a) { elradio2_Click(a.Index); });
    for (controls::elradio* r : elradio3)
        r->connect("Click", [this](qt::EventArgs& a) { elradio3_Click(a.Index); });
    elboton1->connect("Click", [this](qt::EventArgs&) { elboton1_Click(); });
    elboton2->connect("Click", [this](qt::EventArgs&) { elboton2_Click(); });
    elboton3->connect("Click", [this](qt::EventArgs&) { elboton3_Click(); });
    connectTitleDrag(*elpanel1);
}

void Form3::elradio1_Click(int Index) {
    if (Index == 0) {
        elradio1[1]->setValue(false);
        elradio1[2]->setValue(false);
        elframe1->setVisible(true);
        elframe1->setEnabled(true);
        elradio2[0]->setValue(false);
        elradio2[1]->setValue(true);
        elframe2->setEnabled(false);
        elframe2->setVisible(false);
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (i != Index) elradio1[i]->setValue(false);
    elframe1->setVisible(false);
    elframe1->setEnabled(false);
    elframe2->setEnabled(true);
    elframe2->setVisible(true);
    elcheck1->setValue(false);
}

void Form3::elradio2_Click(int Index) {
    if (Index == 0)
        elradio2[1]->setValue(false);
    else
        elradio2[0]->setValue(false);
}

void Form3::elradio3_Click(int Index) {
    for (int i = 0; i < 3; ++i)
        if (i != Index) elradio3[i]->setValue(false);
}

void Form3::elboton1_Click() {
    if (m_extracting) return;
    OpenFolderPicker();
}

void Form3::OpenFolderPicker() {
    const std::string folder = eltexto1->Text();
    openDialog<Form5>(*this, OpenerStep::DisableLast, [&folder](Form5& picker) {
        if (!folder.empty() && folderExists(folder)) picker.Dir1->setPath(QString::fromStdString(folder));
    });
}

void Form3::elboton3_Click() {
    if (m_extracting) return;
    closeDialog(qt::Forms::get<Form1>(), *this);
}

void Form3::windowManagerClose() { elboton3_Click(); }

std::string Form3::FrameFileName(const std::string& spriteFileName, int i,
                                 const std::string& extension) {
    // A name ending in a separator keeps it ("sprites\" of "C:\sprites\"); it
    // is dropped, so the base name never holds one and the file stays in the
    // folder rather than going into a folder of that name.
    std::string base = StripExtension(FileNameOfPath(spriteFileName));
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    return base + "_" + std::to_string(i) + extension;
}

void Form3::elboton2_Click() {
    if (m_extracting) return;
    const std::string folder = eltexto1->Text();
    if (folder.empty()) {
        MsgBox("Select Output Folder First.");
        OpenFolderPicker();
        return;
    }
    // A name that is a file, not a folder, could take no frame file either.
    if (!folderExists(folder)) {
        MsgBox("Output Folder Doesnt Exist.");
        OpenFolderPicker();
        return;
    }

    Form1& main = qt::Forms::get<Form1>();
    qt::ListBox* list = main.List1;
    int selected = 0;
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->Selected(i)) ++selected;

    m_extracting = true;
    // The questions of the run hold this window only, so the progress
    // window's Cancel can be pressed while one is up.
    const qt::MessageOwner questionsOwner(this);
    QPointer<Form6> progress = &openDialog<Form6>(*this, OpenerStep::KeepEnabled);
    progress->Label1->setCaption("Extracting Frames...");
    progress->Progressbar1->setMax(selected);
    progress->Progressbar1->setValue(0);

    const std::string extension = elradio1[0]->Value() ? ".bmp" : elradio1[1]->Value() ? ".tga" : ".pcx";
    const std::string spriteFileName = main.eltexto1->Text();

    // A progress window closed behind the run's back counts as a Cancel.
    const auto gone = [&progress] { return !progress || qt::Forms::find<Form6>() != progress.data(); };
    const auto aborted = [&] { return gone() || progress->Label3->Caption() != "0"; };

    // Each writer is made when first needed and lives until the run ends.
    std::optional<mDither8bpp> bmpWriter;
    std::optional<SaveTGA> tgaWriter;
    std::optional<SavePCX> pcxWriter;
    const auto writeFrame = [&](int i, const std::string& path) {
        Surface& picture = Picture1->surface();
        if (!DrawFrame(i, picture)) return false;
        const bool compressed = elcheck1->Value();
        if (extension == ".bmp") return (bmpWriter ? *bmpWriter : bmpWriter.emplace()).save_bmp(path, picture);
        if (extension == ".tga")
            return (tgaWriter ? *tgaWriter : tgaWriter.emplace()).SaveTGAinFile(path, picture, compressed);
        return (pcxWriter ? *pcxWriter : pcxWriter.emplace()).SavePCXinFile(path, picture, compressed);
    };

    for (int i = 0; i <= list->ListCount() - 1 && !aborted(); ++i) {
        if (!list->Selected(i)) continue;
        const std::string name = FrameFileName(spriteFileName, i, extension);
        progress->Label2->setCaption(name);
        const std::string path = joinPath(folder, name);

        bool skip = false;
        if (elradio3[1]->Value()) {
            skip = pathExists(path) && !MsgBoxYesNo("File " + name + " Already Exists. Overwrite?");
        } else if (elradio3[0]->Value()) {
            skip = pathExists(path);
        }
        // The question let events through: the progress window may be gone.
        if (gone()) break;

        bool failed = false;
        if (!skip && !writeFrame(i, path)) {
            // A file the writer could not make: said plainly, and the run
            // ends here rather than repeat the message for every frame.
            MsgBox("Error Writing " + name + ". Extraction Stopped.");
            failed = true;
        }
        if (gone()) break;
        controls::elprogress* bar = progress->Progressbar1;
        if (bar->Value() + 1 <= bar->Max()) bar->setValue(bar->Value() + 1);
        if (failed) break;
    }

    if (!gone()) qt::Forms::Unload(progress.data());
    m_extracting = false;
    closeDialog(main, *this);
}

}  // namespace vorlet::windows
