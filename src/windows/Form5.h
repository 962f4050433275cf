#pragma once
// The folder picker of the Extract Frame/s window: a folder list with Ok and
// Cancel. Its Ok is the one place that sets `ExtractFolder`.

#include "platform/qt/Window.h"

namespace vorlet::controls {
class elboton;
class ellabel;
}  // namespace vorlet::controls

namespace vorlet::qt {
class DirListBox;
}  // namespace vorlet::qt

namespace vorlet::windows {

class Form5 : public qt::Window {
    Q_OBJECT
public:
    Form5();

    void elboton1_Click();  // Ok
    void elboton2_Click();  // Cancel

    controls::ellabel* ellabel1 = nullptr;
    qt::DirListBox* Dir1 = nullptr;
    controls::elboton* elboton1 = nullptr;
    controls::elboton* elboton2 = nullptr;

protected:
    qt::WindowDesign design() const override;
    void loaded() override;
    void windowManagerClose() override { elboton2_Click(); }
};

}  // namespace vorlet::windows
