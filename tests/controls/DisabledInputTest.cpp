// Input reaches a control the way the platform routes it: to the front-most
// widget under the pointer that takes mouse input. A disabled control takes
// none, whatever piece of it lies under the pointer, and looks the same.
#include "controls/elboton.h"
#include "controls/elcheck.h"
#include "controls/elcombo.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/elprogress.h"
#include "controls/elradio.h"
#include "controls/eltexto.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorlet;
using namespace vorlet::controls;

namespace {

// One place to click, together with a factory that builds the control to be clicked.
struct Case {
    const char* name;
    // Positions and sizes are in twips at 15 per pixel, so a left and top of 150 put the control
    // at window pixel (10, 10). That is why the hit points are written as 10 plus an offset into
    // the control.
    std::function<qt::CustomControl*(QWidget*)> make;
    // This point must land on a piece that raises events, or the disabled check would pass with
    // nothing to stop.
    QPoint hit;  // in the window, over a piece that raises events
};

}  // namespace

TEST(DisabledInput, NoControlRaisesAnythingWhileDisabled) {
    const Case cases[] = {
        {"button caption", [](QWidget* w) { return qt::placeControl<elboton>(w, "b", -1, {}, 150, 150, 1200, 360); }, {18, 17}},
        {"button face", [](QWidget* w) { return qt::placeControl<elboton>(w, "b", -1, {}, 150, 150, 1200, 360); }, {80, 30}},
        {"label", [](QWidget* w) { return qt::placeControl<ellabel>(w, "l", -1, {}, 150, 150, 1500, 300); }, {20, 20}},
        {"text box field", [](QWidget* w) { return qt::placeControl<eltexto>(w, "t", -1, {}, 150, 150, 1500, 300); }, {20, 20}},
        {"panel title", [](QWidget* w) { return qt::placeControl<elpanel>(w, "p", -1, {}, 150, 150, 3000, 1500); }, {45, 22}},
        {"panel close box", [](QWidget* w) { return qt::placeControl<elpanel>(w, "p", -1, {}, 150, 150, 3000, 1500); }, {10 + 174 + 5, 10 + 8 + 5}},
        {"panel icon", [](QWidget* w) { return qt::placeControl<elpanel>(w, "p", -1, {}, 150, 150, 3000, 1500); }, {10 + 9 + 3, 10 + 10 + 3}},
        {"frame", [](QWidget* w) { return qt::placeControl<elframe>(w, "f", -1, {}, 150, 150, 1500, 1500); }, {50, 50}},
        {"check box caption", [](QWidget* w) { return qt::placeControl<elcheck>(w, "c", -1, {}, 150, 150, 2475, 270); }, {10 + 30, 10 + 8}},
        {"check box box", [](QWidget* w) { return qt::placeControl<elcheck>(w, "c", -1, {}, 150, 150, 2475, 270); }, {10 + 5, 10 + 8}},
        {"option caption", [](QWidget* w) { return qt::placeControl<elradio>(w, "r", -1, {}, 150, 150, 1275, 285); }, {10 + 40, 10 + 8}},
        {"option disc", [](QWidget* w) { return qt::placeControl<elradio>(w, "r", -1, {}, 150, 150, 1275, 285); }, {10 + 9, 10 + 9}},
        {"option face", [](QWidget* w) { return qt::placeControl<elradio>(w, "r", -1, {}, 150, 150, 1275, 285); }, {10 + 23, 10 + 9}},
        {"progress bar", [](QWidget* w) { return qt::placeControl<elprogress>(w, "p", -1, {}, 150, 150, 1500, 360); }, {10 + 30, 10 + 10}},
        {"separator", [](QWidget* w) { return qt::placeControl<elline3d>(w, "s", -1, {}, 150, 150, 1500, 30); }, {50, 10}},
    };
    // A new window for each case keeps controls from earlier cases from lying under the pointer.
    for (const Case& c : cases) {
        QWidget window;
        window.resize(300, 200);
        qt::CustomControl* control = c.make(&window);
        window.show();
        test::EventLog log;
        log.attach(*control);

        // The enabled click comes first. It proves the hit point reaches the control, so an empty
        // log later can only come from disabling.
        test::routedClick(&window, c.hit);
        EXPECT_FALSE(log.events.empty()) << c.name << ": enabled, the click arrives";

        if (auto* line = dynamic_cast<elline3d*>(control)) {
            // The separator has no Enabled of its own; the host's flag still holds.
            line->qt::CustomControl::setEnabled(false);
        } else {
            control->setEnabled(false);
        }
        // Clearing the log means only events from the disabled click are counted.
        log.events.clear();
        // The image is taken before the disabled click so the look can be compared after it.
        const QImage before = control->grab().toImage();
        test::routedClick(&window, c.hit);
        EXPECT_TRUE(log.events.empty()) << c.name << ": " << log.joined();
        EXPECT_EQ(control->grab().toImage(), before) << c.name;
        // Enabled must read the control's own flag, which the disabled click must not have
        // changed.
        EXPECT_FALSE(control->Enabled()) << c.name;
    }
}
