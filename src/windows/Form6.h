#pragma once
// The progress window of the two long jobs (the import and the frame
// extraction). The job drives it through its controls: it loads the window,
// sets the phase text (`Label1`), the step text (`Label2`) and the bar
// (`Progressbar1`), shows it, reads the abort flag before each item and
// unloads the window when it ends. The abort flag is the caption of the
// hidden `Label3`: "0" while the job may go on, "1" once Cancel was pressed.
// Every load starts from the design, so each job begins with "0" and an
// enabled Cancel.

#include "platform/qt/Window.h"

namespace vorlet::controls {
class elboton;
class ellabel;
class elprogress;
}  // namespace vorlet::controls

namespace vorlet::qt {
class GlyphLabel;
}

namespace vorlet::windows {

class Form6 : public qt::Window {
    Q_OBJECT
public:
    Form6();

    void elboton1_Click();  // Cancel

    controls::ellabel* Label1 = nullptr;  // phase
    controls::ellabel* Label2 = nullptr;  // step
    controls::elprogress* Progressbar1 = nullptr;
    controls::elboton* elboton1 = nullptr;
    qt::GlyphLabel* Label3 = nullptr;  // abort flag

protected:
    qt::WindowDesign design() const override;
    void loaded() override;
    // Alt+F4 or the task bar while a job runs: the job owns the window and
    // unloads it itself, so a close request asks it to stop, as Cancel does.
    void windowManagerClose() override;
};

}  // namespace vorlet::windows
