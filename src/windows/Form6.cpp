/*
 * Builds the progress window and turns Cancel, or a close request from the window manager, into
 * the abort request. design gives the controls with the flag's starting "0", loaded binds the
 * member pointers and wires Cancel, and elboton1_Click is the only code here that changes the
 * flag.
 */
#include "windows/Form6.h"

#include "controls/elboton.h"
#include "controls/ellabel.h"
#include "controls/elprogress.h"
#include "platform/qt/GlyphLabel.h"
#include "windows/SkinColors.h"
#include "windows/SkinnedControls.h"

namespace vorlet::windows {

Form6::Form6() : Window("Form6") {
    registerSkinnedControls();
    setWindowTitle("Vorlet 1.0");
    // 5265 x 1650 twips.
    setFixedSize(351, 110);
    setScaleMode(kScaleTwips);
    // No title panel covers this window: its own background shows.
    fillBackground(*this, kFace);
}

qt::WindowDesign Form6::design() const {
    return {
        {"ellabel", "Label1", -1, "", 8, 5, 335, 20, {{"Caption", ""}, {"BackColor", kFace}}},
        {"ellabel", "Label2", -1, "", 8, 25, 334, 20, {{"Caption", ""}, {"BackColor", kFace}}},
        {"elprogress", "Progressbar1", -1, "", 8, 52, 334, 24, {{"Color3DDark", kDark}}},
        {"elboton", "elboton1", -1, "", 269, 81, 72, 24,
         {{"Caption", "Cancel"},
          {"CenterCaption", true},
          {"Color3DDark", kDark},
          {"ForeColor", kWhite},
          {"Enabled", true}}},
        {"Label", "Label3", -1, "", 10, 84, 105, 19, {{"Caption", "0"}, {"Visible", false}}},
    };
}

void Form6::loaded() {
    Label1 = controlAs<controls::ellabel>("Label1");
    Label2 = controlAs<controls::ellabel>("Label2");
    Progressbar1 = controlAs<controls::elprogress>("Progressbar1");
    elboton1 = controlAs<controls::elboton>("elboton1");
    Label3 = controlAs<qt::GlyphLabel>("Label3");
    elboton1->connect("Click", [this](qt::EventArgs&) { elboton1_Click(); });
}

void Form6::elboton1_Click() {
    Label1->setCaption("Aborting Process...");
    Label2->setCaption("");
    Label3->setCaption("1");
    // windowManagerClose checks whether Cancel is enabled, so a close request after Cancel does
    // not run the click a second time.
    elboton1->setEnabled(false);
    elboton1->setForeColor(kGrey);
}

void Form6::windowManagerClose() {
    // After Cancel was pressed, a close request does nothing more here.
    if (elboton1->Enabled()) elboton1_Click();
}

}  // namespace vorlet::windows
