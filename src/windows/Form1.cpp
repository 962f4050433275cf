/*
 * Builds the main window from a table of skinned controls, binds each control to its member by
 * name, and routes their clicks to the handlers here. Open, New and closing first pass through
 * SaveChangesFirst, which may call Save. Open then fills the fields and frame list from the loaded
 * sprite document and draws the first frame through List1_Click. New, Import, Export and the
 * preview open their dialogs with openDialog, each naming when this window is disabled. Moving a
 * frame swaps two entries of the document's frame order and redraws the current frame. IsNewSprite
 * and IsModified decide whether Save asks for a file name and whether leaving asks to save.
 */
#include "windows/Form1.h"

#include "controls/elboton.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/eltexto.h"
#include "platform/core/Messages.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "sprite/hlspr.h"
#include "windows/DialogProtocol.h"
#include "windows/Form2.h"
#include "windows/Form3.h"
#include "windows/Form4.h"
#include "windows/Form7.h"
#include "windows/Module1.h"
#include "windows/SkinColors.h"
#include "windows/SkinnedControls.h"

#include <string>
#include <utility>

namespace vorlet::windows {

namespace {

// Description and pattern are separated by a bar; the open and save dialogs both use this one
// filter.
const char* const kSpriteFilter = "HL Spr File(*.spr)|*.spr";

// A button in the right-hand column, 88 x 24. A disabled one starts with a grey caption, the same
// pairing SetButtonState keeps later.
qt::ControlRow button(const char* name, const char* caption, int top, bool enabled) {
    return {"elboton", name, -1, "elframe3", 8, top, 88, 24,
            {{"Caption", caption},
             {"CenterCaption", true},
             {"Color3DDark", kDark},
             {"ForeColor", enabled ? kWhite : kGrey},
             {"Enabled", enabled}}};
}

// A grey caption in the fields frame; SetFieldCaptionColor turns it to the text colour once a
// sprite is opened.
qt::ControlRow fieldCaption(const char* name, const char* caption, int left, int top) {
    return {"ellabel", name, -1, "elframe4", left, top, 46, 20,
            {{"Caption", caption}, {"BackColor", kFace}, {"ForeColor", kGrey}}};
}

// A value label that starts with an empty caption until Open fills it.
qt::ControlRow fieldValue(const char* name, int left, int top, int width) {
    return {"ellabel", name, -1, "elframe4", left, top, width, 20,
            {{"Caption", ""}, {"BackColor", kFace}, {"ForeColor", kText}}};
}

// Raised frames store the two edge colours the other way round.
qt::ControlRow raisedFrame(const char* name, int left, int top, int width, int height) {
    return {"elframe", name, -1, "elpanel1", left, top, width, height,
            {{"Color3DLight", kDark}, {"Color3DDark", kLight}}};
}

// Strips only spaces, not tabs, from both ends, and gives an empty string when all are spaces: for
// "  a b " first is 2 and last is 4, so the result is "a b".
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace

// Registers the skinned controls and fixes the window to the same 532 x 412 as the panel that
// fills it.
Form1::Form1() : TitleDragForm("Form1") {
    registerSkinnedControls();
    setWindowTitle("Vorlet 1.0");
    setFixedSize(532, 412);
}

// The preview on the left, the frame list with its two arrows, the buttons
// in a column on the right, and the document's fields and file name below.
qt::WindowDesign Form1::design() const {
    // Each row gives kind, name, -1, parent name, left, top, width, height and properties. Open
    // and New start enabled; every other button starts disabled with a grey caption.
    return {
        {"elpanel", "elpanel1", -1, "", 0, 0, 532, 412,
         {{"Title", "Vorlet 1.0"}, {"Color3DDark", kDark}}},
        {"elframe", "elframe1", -1, "elpanel1", 10, 36, 260, 260,
         {{"BackColor", kWell}, {"Color3DDark", kDark}}},
        raisedFrame("elframe2", 278, 36, 132, 260),
        {"ListBox", "List1", -1, "elframe2", 8, 8, 92, 244,
         {{"FontName", "Tahoma"}, {"FontSize", 8.25}, {"BackColor", kWell},
          {"ForeColor", kText}, {"Enabled", false}}},
        {"Label", "Label1", -1, "elframe2", 104, 8, 20, 20,
         {{"Caption", "5"}, {"FontName", "Marlett"}, {"FontSize", 12.0}, {"ForeColor", kWhite}}},
        {"Label", "Label2", -1, "elframe2", 104, 32, 20, 20,
         {{"Caption", "6"}, {"FontName", "Marlett"}, {"FontSize", 12.0}, {"ForeColor", kWhite}}},
        raisedFrame("elframe3", 418, 36, 104, 260),
        button("elboton1", "Open", 8, true),
        button("elboton2", "New", 43, true),
        button("elboton3", "Save", 78, false),
        button("elboton4", "Import", 113, false),
        button("elboton6", "Export", 148, false),
        button("elboton5", "Remove", 183, false),
        button("elboton7", "Clear", 218, false),
        raisedFrame("elframe4", 10, 304, 512, 58),
        fieldCaption("ellabel1", "Name:", 8, 8),
        fieldValue("ellabel8", 56, 8, 190),
        fieldCaption("ellabel2", "Size:", 256, 8),
        fieldValue("ellabel7", 304, 8, 72),
        fieldCaption("ellabel3", "Origin:", 380, 8),
        fieldValue("ellabel6", 428, 8, 76),
        fieldCaption("ellabel4", "Type:", 8, 30),
        fieldValue("ellabel9", 56, 30, 190),
        fieldCaption("ellabel5", "Render:", 256, 30),
        fieldValue("ellabel10", 304, 30, 200),
        raisedFrame("elframe5", 10, 370, 512, 32),
        {"eltexto", "eltexto1", -1, "elframe5", 6, 6, 500, 20,
         {{"Text", ""}, {"ForeColor", kWhite}, {"Color3DDark", kDark},
          {"Color3DLight", kFrameLight}}},
        // On the window itself, in front of the panel.
        {"PictureBox", "Picture1", -1, "", 12, 38, 256, 256,
         {{"BackColor", kWell}, {"ToolTipText", "DblClick To Preview Animation"}}},
        {"CommonDialog", "CM", -1, "", 0, 0, 0, 0, {}},
    };
}

// Binds every member by looking its control up by the name used in design(). Handlers are
// connected next, and Form_Load runs last, once all members are set.
void Form1::loaded() {
    elpanel1 = controlAs<controls::elpanel>("elpanel1");
    Picture1 = controlAs<qt::PictureBox>("Picture1");
    List1 = controlAs<qt::ListBox>("List1");
    Label1 = controlAs<qt::GlyphLabel>("Label1");
    Label2 = controlAs<qt::GlyphLabel>("Label2");
    CM = controlAs<qt::CommonDialog>("CM");
    // The loops build each name as a prefix plus i + 1, so these arrays must list the members in
    // number order: buttons[4] receives "elboton5".
    controls::elboton** buttons[] = {&elboton1, &elboton2, &elboton3, &elboton4,
                                     &elboton5, &elboton6, &elboton7};
    for (int i = 0; i < 7; ++i)
        *buttons[i] = controlAs<controls::elboton>("elboton" + std::to_string(i + 1));
    eltexto1 = controlAs<controls::eltexto>("eltexto1");
    controls::ellabel** labels[] = {&ellabel1, &ellabel2, &ellabel3, &ellabel4, &ellabel5,
                                    &ellabel6, &ellabel7, &ellabel8, &ellabel9, &ellabel10};
    for (int i = 0; i < 10; ++i)
        *labels[i] = controlAs<controls::ellabel>("ellabel" + std::to_string(i + 1));
    controls::elframe** frames[] = {&elframe1, &elframe2, &elframe3, &elframe4, &elframe5};
    for (int i = 0; i < 5; ++i)
        *frames[i] = controlAs<controls::elframe>("elframe" + std::to_string(i + 1));

    // Each Click calls its handler through a member pointer. The init-capture copies `handler`,
    // because a structured binding cannot be captured by a lambda before C++20.
    const std::pair<controls::elboton*, void (Form1::*)()> clicks[] = {
        {elboton1, &Form1::elboton1_Click}, {elboton2, &Form1::elboton2_Click},
        {elboton3, &Form1::elboton3_Click}, {elboton4, &Form1::elboton4_Click},
        {elboton5, &Form1::elboton5_Click}, {elboton6, &Form1::elboton6_Click},
        {elboton7, &Form1::elboton7_Click}};
    for (const auto& [b, handler] : clicks)
        b->connect("Click", [this, handler = handler](qt::EventArgs&) { (this->*handler)(); });
    elpanel1->connect("CloseClick", [this](qt::EventArgs&) { elpanel1_CloseClick(); });
    connectTitleDrag(*elpanel1);
    connect(List1, &qt::ListBox::Click, this, &Form1::List1_Click);
    connect(Picture1, &qt::PictureBox::Click, this, &Form1::Picture1_Click);
    connect(Label1, &qt::GlyphLabel::Click, this, &Form1::Label1_Click);
    connect(Label2, &qt::GlyphLabel::Click, this, &Form1::Label2_Click);

    Form_Load();
}

// Resets the shared state: no export folder remembered, not a new sprite, nothing unsaved.
void Form1::Form_Load() {
    ExtractFolder = "";
    IsNewSprite = false;
    IsModified = false;
}

void Form1::SetButtonState(controls::elboton* button, bool enabled) {
    button->setEnabled(enabled);
    button->setForeColor(enabled ? kWhite : kGrey);
}

// Only the five field captions change colour; the value labels keep kText.
void Form1::SetFieldCaptionColor(std::uint32_t color) {
    for (controls::ellabel* caption : {ellabel1, ellabel2, ellabel3, ellabel4, ellabel5})
        caption->setForeColor(color);
}

// Traced through the short-circuit: nothing modified gives true. No skips Save and gives true. Yes
// with a successful Save gives true. Yes with a failed Save gives false, unless the list is empty,
// in which case it gives true. Save runs only after Yes, and the list is counted only after Save
// has failed.
bool Form1::SaveChangesFirst() {
    if (!IsModified) return true;
    const std::string question = "¿ Do you want to save changes in " + trimmed(eltexto1->Text()) + " ?";
    // Yes goes on only once the changes are safe: a cancelled, refused or
    // failed save keeps the document open as it is. A sprite without frames
    // has nothing to lose, so the action goes on after the save has said it
    // cannot write it.
    return !(MsgBoxYesNo(question) && !Save() && List1->ListCount() > 0);
}

// The document is replaced only after LoadSprite succeeds. A cancelled dialog or a failed load
// leaves the window and flags as they were.
void Form1::elboton1_Click() {
    if (!SaveChangesFirst()) return;

    CM->FileName = "";
    CM->Filter = kSpriteFilter;
    // An empty file name after the dialog is treated like a cancel.
    if (!CM->ShowOpen() || CM->FileName.isEmpty()) return;
    const QString fileName = CM->FileName;
    const QString fileTitle = CM->FileTitle;
    if (!LoadSprite(fileName.toStdString())) return;

    IsNewSprite = false;
    IsModified = false;
    // The list is enabled and emptied before it is refilled. Import, Remove, Export and Clear turn
    // on, while Save keeps the state it had.
    List1->setEnabled(true);
    List1->Clear();
    for (controls::elboton* b : {elboton4, elboton5, elboton6, elboton7}) SetButtonState(b, true);
    SetFieldCaptionColor(kText);

    const SpriteDocument& doc = spriteDocument();
    const SpriteHeader& h = doc.SprHeader;
    // A title shorter than the extension is shown whole.
    const QString name = fileTitle.size() >= 4 ? fileTitle.left(fileTitle.size() - 4) : fileTitle;
    // The last four characters, the extension with its dot, are cut, so "hero.spr" shows as
    // "hero".
    ellabel8->setCaption(name.toStdString());
    // Size reads "W x H", and the origin reads "X, Y" from the frame header.
    ellabel7->setCaption(std::to_string(h.Width) + " x " + std::to_string(h.Height));
    ellabel6->setCaption(std::to_string(doc.SprFrameHeader.OriginX) + ", " +
                         std::to_string(doc.SprFrameHeader.OriginY));
    ellabel9->setCaption(SpriteTypeName(h.SpriteType));
    ellabel10->setCaption(TexFormatName(h.TexFormat));
    eltexto1->setText(fileName.toStdString());

    // One item per frame, numbered from 0. With no frames the list stays empty, and List1_Click
    // then draws nothing.
    for (std::int32_t i = 0; i < h.NumFrames; ++i) List1->AddItem("Frame " + QString::number(i));
    List1->setListIndex(0);
    List1->setSelected(0, true);
    // Setting the position from code raises no click of its own.
    List1_Click();
}

// The New dialog opens only once unsaved changes are handled, and this window is disabled before
// the dialog loads.
void Form1::elboton2_Click() {
    if (!SaveChangesFirst()) return;
    openDialog<Form2>(*this, OpenerStep::DisableFirst);
}

void Form1::elboton3_Click() { Save(); }

// An opened sprite is rewritten under the name shown in eltexto1 with no message. A new sprite
// first asks for a file name, then takes that name and confirms with a message. Every failure
// returns false and leaves IsModified and IsNewSprite as they were.
bool Form1::Save() {
    if (List1->ListCount() == 0) {
        MsgBox("Sprite Cant Be Empty. Put Some Pictures In It.");
        return false;
    }
    if (!IsNewSprite) {
        if (!SaveSprite(eltexto1->Text())) return false;
        IsModified = false;
        return true;
    }
    CM->FileName = "";
    CM->Filter = kSpriteFilter;
    if (!CM->ShowSave() || CM->FileName.isEmpty()) return false;
    const std::string fileName = CM->FileName.toStdString();
    if (!SaveSprite(fileName)) return false;
    IsNewSprite = false;
    IsModified = false;
    eltexto1->setText(fileName);
    MsgBox("Sprite Saved Successfully !");
    return true;
}

// The Import dialog is prepared before it is shown. It gets the size as "WxH" with no blanks, and
// its transparent-colour button is enabled only when the render label's text is exactly one of the
// two alpha names.
void Form1::elboton4_Click() {
    openDialog<Form4>(*this, OpenerStep::DisableFirst, [this](Form4& dialog) {
        const SpriteHeader& h = spriteDocument().SprHeader;
        dialog.ellabel5->setCaption(std::to_string(h.Width) + "x" + std::to_string(h.Height));
        // Only the alpha formats have a transparent colour to pick.
        const std::string render = ellabel10->Caption();
        if (render == "ALPHATEST" || render == "INDEXALPHA") {
            dialog.elboton1->setEnabled(true);
            dialog.elboton1->setForeColor(kText);
            dialog.ellabel1->setForeColor(kText);
        }
    });
}

void Form1::elboton5_Click() {}

// Export uses DisableLast: Form3 is shown before this window is disabled. Its folder field starts
// with the remembered ExtractFolder when one is set, and otherwise keeps its design's text.
void Form1::elboton6_Click() {
    openDialog<Form3>(*this, OpenerStep::DisableLast, [](Form3& extract) {
        if (!ExtractFolder.empty()) extract.eltexto1->setText(ExtractFolder);
    });
}

// Marks the document as changed and turns Save on.
void Form1::elboton7_Click() {
    IsModified = true;
    SetButtonState(elboton3, true);
}

// Both the close box and a window-manager close come here. When the save is stopped, the program
// keeps running.
void Form1::elpanel1_CloseClick() {
    if (!SaveChangesFirst()) return;
    qt::EndProgram();
}

void Form1::List1_Click() {
    const int count = List1->ListCount();
    const int i = List1->ListIndex();
    // Only a position that exists is drawn: a click can leave the list
    // without a current item.
    if (count == 0 || i < 0 || i >= count) return;
    // The frame at the current list position is drawn into the preview box.
    DrawFrame(i, Picture1->surface());
}

// Without frames nothing opens. Otherwise the Form7 preview opens with this window disabled, and
// frame 0 is drawn in it.
void Form1::Picture1_Click() {
    if (List1->ListCount() == 0) return;
    Form7& preview = openDialog<Form7>(*this, OpenerStep::DisableFirst);
    DrawFrame(0, preview.Picture1->surface());
}

// Needs exactly one selected item. It swaps two entries of the document's FrameOrder, not the list
// items, so the captions keep their numbers. The selection and current position then move to `to`,
// and the frame there is redrawn. Callers pass positions of 0 or more, and a position past the end
// of FrameOrder changes nothing.
void Form1::MoveFrame(int from, int to) {
    if (List1->SelCount() != 1) {
        MsgBox("Select Only 1");
        return;
    }
    SpriteDocument& doc = spriteDocument();
    if (from >= static_cast<int>(doc.FrameOrder.size()) || to >= static_cast<int>(doc.FrameOrder.size()))
        return;
    SetButtonState(elboton3, true);
    IsModified = true;
    std::swap(doc.FrameOrder[from], doc.FrameOrder[to]);
    List1->setSelected(from, false);
    List1->setListIndex(to);
    List1->setSelected(to, true);
    List1_Click();
}

// Move up needs a current item below the first: from position 3 it swaps with position 2.
void Form1::Label1_Click() {
    const int i = List1->ListIndex();
    if (List1->ListCount() == 0 || i <= 0 || i >= List1->ListCount()) return;
    MoveFrame(i, i - 1);
}

// Move down needs a current item above the last: in a list of 5, position 4 cannot move.
void Form1::Label2_Click() {
    const int i = List1->ListIndex();
    if (List1->ListCount() == 0 || i < 0 || i >= List1->ListCount() - 1) return;
    MoveFrame(i, i + 1);
}

}  // namespace vorlet::windows
