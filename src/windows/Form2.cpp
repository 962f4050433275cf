/*
 * Builds the New Sprite dialog from a table of control rows, binds those controls to members once
 * the window is loaded, and fills the type and render lists. Ok parses the typed width and height
 * and resets the main window's buttons, labels, frame list and preview for an empty document. It
 * then creates the sprite through NewSprite and unloads this window. Cancel hands both windows to
 * closeDialog. Every name loaded() looks up must appear in design(), and loaded() must bind the
 * combos before Form_Load fills them.
 */
#include "windows/Form2.h"

#include "controls/elboton.h"
#include "controls/elcombo.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/eltexto.h"
#include "platform/core/Convert.h"
#include "platform/core/Messages.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "windows/Captions.h"
#include "windows/DialogProtocol.h"
#include "windows/Form1.h"
#include "windows/Module1.h"
#include "windows/SkinColors.h"
#include "windows/SkinnedControls.h"

#include <clocale>
#include <cstdlib>

namespace vorlet::windows {

namespace {

// Fixed window size; the bottom buttons and the separator lines are placed relative to it.
constexpr int kWidth = 262;
constexpr int kHeight = 214;

// A label of the ellabel1 control array at position `index`; loaded() looks the five back up by
// that index, 0 to 4.
qt::ControlRow caption(int index, const char* text, int left, int top, int width) {
    return {"ellabel", "ellabel1", index, "elpanel1", left, top, width, 20,
            {{"Caption", text}, {"BackColor", kFace}, {"ForeColor", kText}}};
}

// A single text field, not part of an array (index -1), inside the title panel.
qt::ControlRow textBox(const char* name, const char* text, int left, int top, int width) {
    return {"eltexto", name, -1, "elpanel1", left, top, width, 20,
            {{"Text", text}, {"ForeColor", kWhite}, {"Color3DDark", kDark},
             {"Color3DLight", kFrameLight}}};
}

// Both combos share the field column at left 70 and the name field's width of 176.
qt::ControlRow list(const char* name, int top) {
    return {"elcombo", name, -1, "elpanel1", 70, top, 176, 20,
            {{"ForeColor", kWhite}, {"Color3DLight", kFrameLight}, {"Color3DDark", kDark},
             {"FontName", "Tahoma"}, {"FontSize", 9.75}}};
}

qt::ControlRow button(const char* name, const char* text, int left) {
    // Buttons sit 34 pixels above the bottom edge: with kHeight 214 their top is 180, and their
    // 24-pixel height leaves 10 pixels below.
    return {"elboton", name, -1, "elpanel1", left, kHeight - 34, 80, 24,
            {{"Caption", text}, {"CenterCaption", true}, {"Color3DDark", kDark},
             {"ForeColor", kWhite}}};
}

qt::ControlRow line(const char* name, int top) {
    // A 2-pixel rule inset 12 pixels on each side, so it is 262 - 24 = 238 wide.
    return {"elline3d", name, -1, "elpanel1", 12, top, kWidth - 24, 2,
            {{"Color3DDark", kDark}}};
}

}  // namespace

// The skinned control classes named in design() are registered here, and the window is given a
// fixed size.
Form2::Form2() : TitleDragForm("Form2") {
    registerSkinnedControls();
    setWindowTitle("New Sprite");
    setFixedSize(kWidth, kHeight);
}

// Name and size above the first line, type and render between the lines,
// Ok and Cancel at the bottom right.
qt::WindowDesign Form2::design() const {
    return {
        {"elpanel", "elpanel1", -1, "", 0, 0, kWidth, kHeight,
         {{"Title", "New Sprite"}, {"Cerrar", false}, {"Color3DDark", kDark}}},
        caption(0, "Name:", 16, 44, 52),
        textBox("eltexto1", "Untitled", 70, 44, 176),
        caption(1, "Size:", 16, 72, 52),
        textBox("eltexto2", "32", 70, 72, 76),
        caption(2, "x", 152, 72, 14),
        textBox("eltexto3", "32", 170, 72, 76),
        line("elline3d1", 102),
        caption(3, "Type:", 16, 114, 52),
        list("elcombo1", 114),
        caption(4, "Render:", 16, 142, 52),
        list("elcombo2", 142),
        line("elline3d2", 170),
        button("elboton2", "Ok", kWidth - 180),
        button("elboton1", "Cancel", kWidth - 92),
    };
}

// Runs after the design rows have become controls. Each member is bound by name, and the labels
// also by index, before any handler or Form_Load uses it.
void Form2::loaded() {
    elpanel1 = controlAs<controls::elpanel>("elpanel1");
    for (int i = 0; i < 5; ++i) ellabel1[i] = controlAs<controls::ellabel>("ellabel1", i);
    eltexto1 = controlAs<controls::eltexto>("eltexto1");
    eltexto2 = controlAs<controls::eltexto>("eltexto2");
    eltexto3 = controlAs<controls::eltexto>("eltexto3");
    elcombo1 = controlAs<controls::elcombo>("elcombo1");
    elcombo2 = controlAs<controls::elcombo>("elcombo2");
    elboton1 = controlAs<controls::elboton>("elboton1");
    elboton2 = controlAs<controls::elboton>("elboton2");
    elline3d1 = controlAs<controls::elline3d>("elline3d1");
    elline3d2 = controlAs<controls::elline3d>("elline3d2");

    // elboton1 is Cancel and elboton2 is Ok, matching the captions given in design().
    elboton1->connect("Click", [this](qt::EventArgs&) { elboton1_Click(); });
    elboton2->connect("Click", [this](qt::EventArgs&) { elboton2_Click(); });
    connectTitleDrag(*elpanel1);

    Form_Load();
}

void Form2::Form_Load() {
    // Type codes 0 to 4 and render codes 0 to 3 are added in order, so a list position equals its
    // code. elboton2_Click relies on this when it passes the positions to NewSprite.
    for (std::int32_t code = 0; code <= 4; ++code) elcombo1->AddItem(SpriteTypeName(code));
    for (std::int32_t code = 0; code <= 3; ++code) elcombo2->AddItem(TexFormatName(code));
    // Default choices: list position 2 for the type and position 1 for the render.
    elcombo1->SetListIndex(2);
    elcombo2->SetListIndex(1);
}

// Finds the longest leading number by hand and converts only that slice, so trailing text is
// ignored. "  32px" gives 32, "-1.5e3x" gives -1500 and ".5" gives 0.5, while "abc", "-" or "."
// give 0.
double Form2::LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    // The sign stays inside the slice that begins at start, so strtod_l sees it.
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const auto digitsFrom = [&](std::size_t at) {
        std::size_t k = at;
        while (k < n && text[k] >= '0' && text[k] <= '9') ++k;
        return k;
    };
    std::size_t end = digitsFrom(i);
    bool digits = end > i;
    // A point counts only with digits on at least one side: "5." gives 5 and ".5" gives 0.5.
    if (end < n && text[end] == '.') {
        const std::size_t fraction = digitsFrom(end + 1);
        digits = digits || fraction > end + 1;
        end = fraction;
    }
    if (!digits) return 0;
    // An exponent is taken only when digits follow it, so "12e" and "1e+" stop before the e and
    // give 12 and 1.
    if (end < n && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t k = end + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        const std::size_t exponent = digitsFrom(k);
        if (exponent > k) end = exponent;
    }
    // Read in the "C" locale: the point is always ".". What is too large for
    // a double comes back infinite, what is too small 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // Only the scanned slice is converted, so strtod_l never reads past the number.
    const std::string number = text.substr(start, end - start);
    return strtod_l(number.c_str(), nullptr, cLocale);
}

void Form2::elboton2_Click() {
    // The raw texts are kept because the main window shows the size exactly as typed, while the
    // sprite is made from the parsed and rounded values.
    const std::string name = eltexto1->Text();
    const std::string widthText = eltexto2->Text();
    const std::string heightText = eltexto3->Text();
    const double width = LeadingNumber(widthText);
    const double height = LeadingNumber(heightText);
    // A size that no 32-bit number holds cannot become a sprite: say so and
    // leave the document, the main window and this window as they are.
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (!tryRoundToInt32(width, w) || !tryRoundToInt32(height, h)) {
        MsgBox("Invalid Sprite Size.");
        return;
    }

    Form1& main = qt::Forms::get<Form1>();
    // From here on the main window is set up for an empty document, and only then is the sprite
    // itself made.
    IsNewSprite = true;
    Surface& preview = main.Picture1->surface();
    // The preview is cleared and repainted so that no picture of the previous document stays
    // visible.
    preview.Cls();
    preview.Refresh();
    // Of these five buttons, only elboton4 is left enabled.
    Form1::SetButtonState(main.elboton3, false);
    Form1::SetButtonState(main.elboton4, true);
    Form1::SetButtonState(main.elboton5, false);
    Form1::SetButtonState(main.elboton6, false);
    Form1::SetButtonState(main.elboton7, false);
    for (controls::ellabel* c : {main.ellabel1, main.ellabel2, main.ellabel3, main.ellabel4,
                                 main.ellabel5})
        c->setForeColor(kText);
    // The captions are the name, the size as typed (e.g. "32 x 32"), an origin computed from the
    // parsed doubles, and the chosen type and render names read back from the combos.
    main.ellabel8->setCaption(name);
    main.ellabel7->setCaption(widthText + " x " + heightText);
    main.ellabel6->setCaption(NewOriginCaption(width, height));
    main.ellabel9->setCaption(elcombo1->GetList(elcombo1->GetListIndex()));
    main.ellabel10->setCaption(elcombo2->GetList(elcombo2->GetListIndex()));
    // The previous document's frame list is emptied.
    main.List1->Clear();
    main.setEnabled(true);
    main.eltexto1->setText(name);
    // Combo positions are passed as the type and render codes, following the order Form_Load added
    // them in.
    NewSprite(w, h, elcombo1->GetListIndex(), elcombo2->GetListIndex());
    // Cleared after NewSprite so the fresh document starts unmodified.
    IsModified = false;
    // Ok unloads this window itself rather than going through closeDialog as Cancel does.
    qt::Forms::Unload(this);
}

// Cancel changes nothing in the document and returns through closeDialog with the main window.
void Form2::elboton1_Click() { closeDialog(qt::Forms::get<Form1>(), *this); }

}  // namespace vorlet::windows
