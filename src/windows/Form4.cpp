/*
 * Builds the Add Frame/s dialog: drive, folder and file lists with a file-type combo on the left,
 * and a preview with size and transparent-colour options on the right. The lists are chained,
 * drive to folder to files, and the combo sets the file list's pattern. Each click in the file
 * list runs ValidateSelection over every selected file. It reads only picture headers, rejects
 * unreadable, oversized or mismatched pictures, and shows the size options when the pictures
 * differ from the sprite. LoadPictureInto then decodes the focused file into the preview, and the
 * Pick button's fore colour doubles as the flag that lets a click on the preview choose the
 * transparent colour.
 */
#include "windows/Form4.h"

#include "controls/elboton.h"
#include "controls/elcombo.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/elradio.h"
#include "imaging/formats/BmpMod.h"
#include "imaging/formats/JpgMod.h"
#include "imaging/formats/LoadPCX.h"
#include "imaging/formats/LoadTGA.h"
#include "platform/core/Bytes.h"
#include "platform/core/Messages.h"
#include "platform/qt/FileSystemLists.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/PictureLoader.h"
#include "sprite/hlspr.h"
#include "windows/DialogProtocol.h"
#include "windows/Form1.h"
#include "windows/SkinColors.h"
#include "windows/SkinnedControls.h"

#include <memory>
#include <string>

namespace vorlet::windows {

namespace {

// Combo1's entries, in the order of Form4::FileType.
const char* const kPatterns[] = {"*.bmp", "*.jpg", "*.tga", "*.pcx"};

// The frames of this window store their two edge colours exchanged (raised).
qt::ControlRow raisedFrame(const char* name, int left, int top, int width, int height) {
    // The light edge gets the dark colour and the dark edge the light one, so the frame looks
    // raised.
    return {"elframe", name, -1, "elpanel1", left, top, width, height,
            {{"Color3DLight", kDark}, {"Color3DDark", kLight}}};
}

qt::ControlRow label(const char* name, const char* caption, int left, int top, int width,
                     std::uint32_t color = kText) {
    // Labels sit in elframe2 and use the same fixed background as the size options.
    return {"ellabel", name, -1, "elframe2", left, top, width, 18,
            {{"Caption", caption}, {"BackColor", 0x44584Cu}, {"ForeColor", color}}};
}

qt::ControlRow button(const char* name, const char* caption, const char* container, int left,
                      int top, bool enabled, std::uint32_t color) {
    // Unlike the other builders, this one takes the container as a parameter: Pick sits in
    // elframe2, while Cancel and Ok sit on the panel.
    return {"elboton", name, -1, container, left, top, 80, 24,
            {{"Caption", caption},
             {"CenterCaption", true},
             {"Color3DDark", kDark},
             {"ForeColor", color},
             {"Enabled", enabled}}};
}

qt::ControlRow option(int index, const char* caption, bool value, int top) {
    // Both size options start disabled and hidden; ValidateSelection shows them only when the
    // selected pictures differ from the sprite size.
    return {"elradio", "elradio1", index, "elframe2", 100, top, 168, 18,
            {{"Caption", caption},
             {"Value", value},
             {"Enabled", false},
             {"Visible", false},
             {"BackColor", 0x44584Cu}}};
}

qt::ControlRow workSurface(const char* name) {
    // Hidden 256x256 surfaces, matching the largest picture size ValidateSelection accepts.
    return {"PictureBox", name, -1, "", 0, 0, 256, 256,
            {{"BackColor", kWell}, {"Visible", false}}};
}

std::string sizeText(std::int32_t w, std::int32_t h) {
    // For example, 64 and 48 give "64x48", the form used in the option captions and the size
    // label.
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

// Fixed-size window; the skinned control classes named in design() are registered first.
Form4::Form4() : TitleDragForm("Form4") {
    registerSkinnedControls();
    setWindowTitle("Add Frame/s");
    setFixedSize(752, 503);
}

// The four lists on the left, the preview on the upper right, sizes, options
// and the transparent colour below it, Cancel and Ok at the bottom.
qt::WindowDesign Form4::design() const {
    // The look shared by the four list controls; the lambda copies it into each row.
    const qt::DesignProperty listLook[] = {{"BackColor", kWell}, {"ForeColor", kWhite},
                                           {"FontName", "Tahoma"}, {"FontSize", 8.25}};
    auto list = [&](const char* cls, const char* name, int left, int top, int width, int height) {
        qt::ControlRow row{cls, name, -1, "elframe3", left, top, width, height,
                           {std::begin(listLook), std::end(listLook)}};
        return row;
    };
    qt::ControlRow file1 = list("FileListBox", "File1", 233, 8, 216, 356);
    // The file list starts filtered to the first pattern, matching combo position 0 set in
    // Form_Load.
    file1.properties.push_back({"Pattern", "*.bmp"});
    return {
        {"elpanel", "elpanel1", -1, "", 0, 0, 752, 503,
         {{"Title", "Add Frame/s"}, {"Cerrar", false}, {"Color3DDark", kDark}}},
        {"elline3d", "elline3d1", -1, "elpanel1", 8, 29, 736, 2, {{"Color3DDark", kDark}}},
        raisedFrame("elframe3", 10, 36, 457, 409),
        list("DirListBox", "Dir1", 8, 8, 216, 356),
        file1,
        list("DriveListBox", "Drive1", 8, 374, 216, 22),
        // The file-type list in the colours of the lists above it, framed
        // like the window's other fields.
        {"elcombo", "Combo1", -1, "elframe3", 233, 374, 216, 22,
         {{"ForeColor", kWhite}, {"Color3DLight", kFrameLight}, {"Color3DDark", kDark},
          {"FontName", "Tahoma"}, {"FontSize", 8.25}}},
        raisedFrame("elframe1", 474, 36, 271, 269),
        raisedFrame("elframe2", 474, 311, 271, 134),
        label("ellabel2", "Pictures Size:", 8, 8, 84),
        label("ellabel3", "?", 94, 8, 72),
        label("ellabel4", "Sprite Size:", 8, 28, 84),
        label("ellabel5", "?", 94, 28, 72),
        {"ellabel", "ellabel6", -1, "elframe2", 8, 58, 90, 18,
         {{"Caption", "Sizes Dont Match:"}, {"BackColor", 0x44584Cu}, {"ForeColor", kText},
          {"Enabled", false}, {"Visible", false}}},
        option(0, "Set Sprite To 256x256", true, 50),
        option(1, "Resize Pictures To 256x256", false, 70),
        label("ellabel1", "Transparent Color:", 8, 102, 108, kGrey),
        {"PictureBox", "Picture2", -1, "elframe2", 120, 100, 44, 22,
         {{"BackColor", 0u}, {"BorderStyle", 1}}},
        withLargeCaption(button("elboton1", "Pick", "elframe2", 176, 99, false, kGrey)),
        {"elline3d", "elline3d2", -1, "elpanel1", 8, 452, 736, 2, {{"Color3DDark", kDark}}},
        button("elboton3", "Cancel", "elpanel1", 566, 466, true, kWhite),
        button("elboton2", "Ok", "elpanel1", 656, 466, true, kWhite),
        // On the window itself, in front of the panel.
        {"PictureBox", "Picture3", -1, "", 481, 43, 256, 256, {{"BackColor", kWell}}},
        {"PictureBox", "Picture1", -1, "Picture3", 0, 0, 256, 256, {{"BackColor", kWell}}},
        workSurface("Buffer1"),
        workSurface("Buffer2"),
        workSurface("taviPalette"),
    };
}

void Form4::loaded() {
    // Each member is bound to the control that design() created under the same name.
    elpanel1 = controlAs<controls::elpanel>("elpanel1");
    elframe1 = controlAs<controls::elframe>("elframe1");
    elframe2 = controlAs<controls::elframe>("elframe2");
    elframe3 = controlAs<controls::elframe>("elframe3");
    Dir1 = controlAs<qt::DirListBox>("Dir1");
    File1 = controlAs<qt::FileListBox>("File1");
    Drive1 = controlAs<qt::DriveListBox>("Drive1");
    Combo1 = controlAs<controls::elcombo>("Combo1");
    Picture3 = controlAs<qt::PictureBox>("Picture3");
    Picture1 = controlAs<qt::PictureBox>("Picture1");
    Picture2 = controlAs<qt::PictureBox>("Picture2");
    // The six labels are bound in a loop that builds the names ellabel1 to ellabel6.
    controls::ellabel** labels[] = {&ellabel1, &ellabel2, &ellabel3,
                                    &ellabel4, &ellabel5, &ellabel6};
    for (int i = 0; i < 6; ++i)
        *labels[i] = controlAs<controls::ellabel>("ellabel" + std::to_string(i + 1));
    elradio1[0] = controlAs<controls::elradio>("elradio1", 0);
    elradio1[1] = controlAs<controls::elradio>("elradio1", 1);
    elboton1 = controlAs<controls::elboton>("elboton1");
    elboton2 = controlAs<controls::elboton>("elboton2");
    elboton3 = controlAs<controls::elboton>("elboton3");
    elline3d1 = controlAs<controls::elline3d>("elline3d1");
    elline3d2 = controlAs<controls::elline3d>("elline3d2");
    Buffer1 = controlAs<qt::PictureBox>("Buffer1");
    Buffer2 = controlAs<qt::PictureBox>("Buffer2");
    taviPalette = controlAs<qt::PictureBox>("taviPalette");

    elboton1->setToolTip("Pick Transparent Color From Picture");
    // Combo positions follow kPatterns, which in turn follow the FileType order that the switch
    // statements test.
    for (const char* pattern : kPatterns) Combo1->AddItem(pattern);
    // The lists start at the current folder of the current drive.
    Drive1->setDrive(qt::DriveListBox::driveOf(Dir1->Path()));
    // File1 starts in the same folder that Dir1 shows.
    File1->setPath(Dir1->Path());

    elboton1->connect("Click", [this](qt::EventArgs&) { elboton1_Click(); });
    elboton2->connect("Click", [this](qt::EventArgs&) { elboton2_Click(); });
    elboton3->connect("Click", [this](qt::EventArgs&) { elboton3_Click(); });
    Combo1->connect("Click", [this](qt::EventArgs&) { Combo1_Click(); });
    for (controls::elradio* r : elradio1)
        r->connect("Click", [this](qt::EventArgs& a) { elradio1_Click(a.Index); });
    connectTitleDrag(*elpanel1);
    // The three lists and the preview report through signals, while the skinned controls report
    // through named Click events.
    connect(Drive1, &qt::DriveListBox::Change, this, &Form4::Drive1_Change);
    connect(Dir1, &qt::DirListBox::Change, this, &Form4::Dir1_Change);
    connect(File1, &qt::ListBox::Click, this, &Form4::File1_Click);
    connect(Picture1, &qt::PictureBox::MouseMove, this, &Form4::Picture1_MouseMove);
    connect(Picture1, &qt::PictureBox::MouseDown, this, &Form4::Picture1_MouseDown);

    // Form_Load runs last, after every control is bound and connected.
    Form_Load();
}

void Form4::Form_Load() {
    Combo1->SetListIndex(0);
    // Choosing from code raises no click of its own.
    Combo1_Click();
    // No colour has been picked yet, so file clicks may copy the preview's corner colour into the
    // swatch.
    m_ColorPicked = false;
}

void Form4::Drive1_Change() {
    // Dir1 moves to the new drive, and the file list is then refreshed by calling Dir1_Change
    // directly.
    Dir1->setPath(Drive1->Drive());
    Dir1_Change();
}

// Keeps the file list showing the folder that Dir1 shows.
void Form4::Dir1_Change() { File1->setPath(Dir1->Path()); }

void Form4::Combo1_Click() {
    // A position outside the list, such as -1 when nothing is chosen, leaves the pattern
    // unchanged.
    const int i = Combo1->GetListIndex();
    if (i >= 0 && i < Combo1->ListCount()) File1->setPattern(QString::fromStdString(Combo1->GetList(i)));
}

std::string Form4::fullPath(int index) const {
    // Joins Dir1's folder with the name that File1 lists at `index`.
    return joinPath(Dir1->Path().toStdString(), File1->List(index).toStdString());
}

void Form4::hideSizeOptions() {
    // Used both when the pictures match the sprite and after any failed check, so no stale options
    // stay on screen.
    ellabel6->setVisible(false);
    elradio1[0]->setEnabled(false);
    elradio1[0]->setVisible(false);
    elradio1[1]->setEnabled(false);
    elradio1[1]->setVisible(false);
}

// Reads only the headers of the selected files, in list order, and stops at the first problem. The
// first readable picture becomes the reference that every later one must match. Returns true when
// every selected file passes, including when none is selected.
bool Form4::ValidateSelection() {
    enum Status { kOk = 0, kSizesDiffer = 1, kTooLarge = 2, kUnreadable = 4 };
    int status = kOk;
    std::int32_t refWidth = 0;
    std::int32_t refHeight = 0;  // 0: no reference yet
    // Each TGA or PCX reader is made at the first file of its type and reused for the rest of the
    // call.
    std::unique_ptr<cLoadTGA> tga;
    std::unique_ptr<cLoadPCX> pcx;
    const SpriteHeader& header = spriteDocument().SprHeader;
    const int type = Combo1->GetListIndex();

    int i = 0;
    const int count = File1->ListCount();
    // The loop's ++i still runs after the iteration that sets a failing status, so i ends one past
    // the offending file.
    for (; i <= count - 1 && status == kOk; ++i) {
        if (!File1->Selected(i)) continue;
        const std::string path = fullPath(i);
        std::int32_t w = 0;
        std::int32_t h = 0;
        bool readable = false;
        switch (type) {
        case kBmp: {
            std::int16_t bits = 0;
            std::int16_t compression = 0;
            readable = GetBmpInfo(path, w, h, bits, compression);
            break;
        }
        case kJpg:
            readable = GetJpgSize(path, w, h);
            break;
        case kTga: {
            if (!tga) tga = std::make_unique<cLoadTGA>();
            std::int16_t bpp = 0;
            readable = tga->GetInfoTGA(path, w, h, bpp);
            break;
        }
        case kPcx: {
            if (!pcx) pcx = std::make_unique<cLoadPCX>();
            std::int16_t bpp = 0;
            readable = pcx->GetInfoPCX(path, w, h, bpp);
            break;
        }
        default:
            break;  // no file type chosen: nothing can be read
        }

        // Checks run in this order: unreadable; larger than 256 on either side (256 itself
        // passes); first picture, which becomes the reference; size different from the reference.
        if (!readable) {
            status = kUnreadable;
        } else if (w > 256 || h > 256) {
            status = kTooLarge;
        } else if (refHeight == 0) {
            refWidth = w;
            refHeight = h;
            // Example: a 32x32 sprite and a 64x48 first picture give "Set Sprite To 64x48" and
            // "Resize Pictures To 32x32". The picture size is kept in m_PicWidth and m_PicHeight.
            if (w != header.Width || h != header.Height) {
                ellabel6->setVisible(true);
                elradio1[0]->setCaption("Set Sprite To " + sizeText(w, h));
                m_PicWidth = w;
                m_PicHeight = h;
                elradio1[1]->setCaption("Resize Pictures To " + sizeText(header.Width, header.Height));
                elradio1[0]->setEnabled(true);
                elradio1[0]->setVisible(true);
                elradio1[1]->setEnabled(true);
                elradio1[1]->setVisible(true);
            } else {
                hideSizeOptions();
            }
        } else if (h != refHeight || w != refWidth) {
            status = kSizesDiffer;
        }
    }

    if (status == kOk) return true;
    // Example: with files 2 and 5 selected and file 5 too large, the status is set at i = 5, ++i
    // makes 6, the loop ends, and offending is 5.
    const int offending = i - 1;
    const std::string name = File1->List(offending).toStdString();
    hideSizeOptions();
    switch (status) {
    case kSizesDiffer:
        MsgBox("All Selected Pictures Must Have Same Size.");
        break;
    case kTooLarge:
        MsgBox("File: " + name + " With Size Greater Than 256 x 256.");
        break;
    default:
        MsgBox("File: " + name + " Bad Format/Corrupt.");
        break;
    }
    // The offending file is deselected, so the rest of the selection is checked again on the next
    // click.
    File1->setSelected(offending, false);
    return false;
}

bool Form4::LoadPictureInto(std::int32_t& Index, Surface& Pic) {
    // Index is range-checked against the file list, so -1, when no file is focused, returns false.
    if (Index < 0 || Index >= File1->ListCount()) return false;
    const std::string path = fullPath(Index);
    switch (Combo1->GetListIndex()) {
    case kBmp:
    case kJpg: {
        // BMP and JPG load as a whole picture that sizes the surface. TGA and PCX are drawn by
        // their readers with autoscale on, onto a surface whose size is kept.
        Pic.setAutoSize(true);
        // The decoder must find the size the header check found, so it never
        // takes more memory than the check allowed for.
        std::int32_t w = 0, h = 0;
        std::int16_t bits = 0, compression = 0;
        const bool sized = Combo1->GetListIndex() == kBmp ? GetBmpInfo(path, w, h, bits, compression)
                                                          : GetJpgSize(path, w, h);
        if (!sized) return false;
        // The header size is passed to the loader along with the path.
        PicturePtr picture = qt::LoadPicture(path, w, h);
        if (!picture) return false;
        Pic.setPicture(picture);
        return true;
    }
    case kTga: {
        Pic.setAutoSize(false);
        cLoadTGA reader;
        // A file that fails to decode leaves nothing to draw: the surface
        // keeps its picture rather than taking the last one decoded.
        if (!reader.LoadTGA(path) || !reader.IsTGA()) return false;
        reader.setAutoscale(true);
        reader.DrawTGA(Pic);
        return true;
    }
    case kPcx: {
        Pic.setAutoSize(false);
        cLoadPCX reader;
        if (!reader.LoadPCX(path) || !reader.IsPCX()) return false;
        reader.setAutoscale(true);
        reader.DrawPCX(Pic);
        return true;
    }
    default:
        return false;
    }
}

void Form4::File1_Click() {
    // Validation runs on every click, before the preview, and may deselect a file.
    const bool ok = ValidateSelection();
    Surface& preview = Picture1->surface();
    if (File1->ListCount() > 0 && ok) {
        // The preview shows the focused item (ListIndex), which need not be one of the selected
        // files.
        std::int32_t index = File1->ListIndex();
        if (LoadPictureInto(index, preview)) {
            // The size label shows the surface's scale width and height after loading, e.g.
            // "64x48".
            ellabel3->setCaption(sizeText(static_cast<std::int32_t>(preview.ScaleWidth()),
                                          static_cast<std::int32_t>(preview.ScaleHeight())));
        } else if (index >= 0) {
            // A picture that does not decode is not shown, nor is the last one
            // left standing in for it.
            preview.setPicture(nullptr);
            preview.Cls();
            ellabel3->setCaption("?");
        }
        // Repainted whether the load succeeded, failed or had no focused item.
        preview.Refresh();
    }
    // Until the user picks a colour, and only while Pick is enabled, the swatch follows the
    // preview's top-left pixel. A negative Point result counts as no colour and leaves the swatch
    // as it is.
    if (!m_ColorPicked && elboton1->Enabled()) {
        const std::int32_t corner = preview.Point(0, 0);
        if (corner >= 0) setSwatch(static_cast<std::uint32_t>(corner));
    }
}

// Pick mode is held in the Pick button's fore colour: kAccent means picking, so every handler
// reads and sets that colour instead of a separate flag.
bool Form4::pickMode() const { return elboton1->ForeColor() == kAccent; }

void Form4::setSwatch(std::uint32_t color) {
    Picture2->surface().setBackColor(color);
    Picture2->surface().Refresh();
}

// Toggles pick mode on and off.
void Form4::elboton1_Click() { elboton1->setForeColor(pickMode() ? kText : kAccent); }

void Form4::Picture1_MouseMove(int, int, float X, float Y) {
    // While picking, the swatch follows the pixel under the mouse.
    if (!pickMode()) return;
    const std::int32_t color = Picture1->surface().Point(X, Y);
    if (color >= 0) setSwatch(static_cast<std::uint32_t>(color));
}

void Form4::Picture1_MouseDown(int, int, float X, float Y) {
    // The click fixes the colour, leaves pick mode and marks the colour as chosen, so File1_Click
    // stops replacing it with the corner colour.
    if (!pickMode()) return;
    const std::int32_t color = Picture1->surface().Point(X, Y);
    if (color >= 0) setSwatch(static_cast<std::uint32_t>(color));
    elboton1->setForeColor(kText);
    m_ColorPicked = true;
}

void Form4::elradio1_Click(int Index) {
    // The two size options are kept exclusive by hand: choosing one clears the other.
    if (Index == 1) elradio1[0]->setValue(false);
    if (Index == 0) elradio1[1]->setValue(false);
}

// Cancel adds nothing and returns through closeDialog with the main window.
void Form4::elboton3_Click() { closeDialog(qt::Forms::get<Form1>(), *this); }

}  // namespace vorlet::windows
