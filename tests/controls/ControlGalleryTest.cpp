// Renders every control on a dark window and saves the pictures, so a person
// can look at them side by side: build/<dir>/tests/control-renders/*.png (or
// the folder named by VORLET_RENDER_DIR). The pictures are not kept in the
// repository.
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

#include <QDir>
#include <QPalette>
#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;

namespace {

// VORLET_RENDER_DIR when it is set, otherwise control-renders under the current directory; mkpath
// creates the folder each time a picture is saved and leaves an existing one as it is.
QString renderDir() {
    QString dir = qEnvironmentVariable("VORLET_RENDER_DIR");
    if (dir.isEmpty()) dir = QDir::current().filePath("control-renders");
    QDir().mkpath(dir);
    return dir;
}

qt::PropertyBag bagOf(std::initializer_list<std::pair<const char*, qt::PropertyValue>> entries) {
    qt::PropertyBag bag;
    for (const auto& [k, v] : entries) bag.set(k, v);
    return bag;
}

// False when the grab gives no image or the file cannot be written, which fails the ASSERT at each
// call.
bool save(QWidget* w, const QString& name) {
    const QImage img = w->grab().toImage();
    return !img.isNull() && img.save(renderDir() + "/" + name + ".png");
}

}  // namespace

// Checks little by itself: every save must succeed, and the disabled window must render exactly
// like the enabled one. The rest is for a person to look at.
TEST(ControlGallery, RendersEveryControlOnADarkWindow) {
    QWidget window;
    window.resize(480, 360);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    window.setPalette(pal);
    // The dark window shows where a control does not paint its own background.
    window.setAutoFillBackground(true);

    const std::uint32_t dark = SkinDarkColor;
    // Geometry is in twips, 15 per pixel: this panel is at (10, 10) and 460 x 340 pixels.
    auto* panel = qt::placeControl<elpanel>(
        &window, "elpanel1", -1,
        bagOf({{"Title", std::string("Vorlet 1.0")}, {"Color3DDark", dark}, {"DropShadow", true}}),
        15 * 10, 15 * 10, 15 * 460, 15 * 340);
    auto* frame = qt::placeControl<elframe>(
        panel, "elframe1", -1, bagOf({{"Color3DLight", dark}, {"Color3DDark", SkinLightColor}}),
        15 * 10, 15 * 36, 15 * 200, 15 * 290);
    auto* sunken = qt::placeControl<elframe>(
        panel, "elframe2", -1, bagOf({{"BackColor", SkinWellColor}, {"Color3DDark", dark}}),
        15 * 220, 15 * 36, 15 * 230, 15 * 120);

    const char* captions[] = {"Open", "New", "Import", "Save"};
    std::vector<elboton*> buttons;
    // Four buttons in the control array "elboton", indexes 0 to 3; the third, Import, is disabled
    // and carries the disabled text colour.
    for (int i = 0; i < 4; ++i) {
        auto bag = bagOf({{"Caption", std::string(captions[i])}, {"CenterCaption", true},
                          {"Color3DDark", dark}});
        if (i == 2) {
            bag.set("Enabled", false);
            bag.set("ForeColor", SkinDisabledTextColor);
        }
        // 360 twips make each button 24 pixels tall, on rows 30 pixels apart.
        buttons.push_back(qt::placeControl<elboton>(frame, "elboton", i, bag, 15 * 10, 15 * (10 + 30 * i),
                                                    15 * 80, 360));
    }
    // An empty bag shows a button with only its default properties.
    qt::placeControl<elboton>(frame, "elboton5", -1, {}, 15 * 100, 15 * 10, 15 * 90, 360);
    auto* shadowButton = qt::placeControl<elboton>(
        frame, "elboton6", -1, bagOf({{"Caption", std::string("...")}, {"FontSize", 9.75f}, {"DropShadow", true}}),
        15 * 100, 15 * 40, 15 * 90, 360);

    // 30 twips make a 2-pixel-high line.
    auto* sep = qt::placeControl<elline3d>(frame, "elline3d1", -1, bagOf({{"Color3DDark", dark}}), 15 * 10,
                                           15 * 135, 15 * 180, 30);
    qt::placeControl<ellabel>(
        frame, "ellabel1", -1, bagOf({{"Caption", std::string("Name:")}, {"BackColor", SkinFaceColor}}),
        15 * 10, 15 * 145, 15 * 60, 300);
    auto* valueLabel = qt::placeControl<ellabel>(
        frame, "ellabel2", -1,
        bagOf({{"Caption", std::string("VP_PARALLEL")}, {"DropShadow", true}, {"FontSize", 9.75f}}),
        15 * 70, 15 * 145, 15 * 120, 300);
    auto* text = qt::placeControl<eltexto>(
        frame, "eltexto1", -1,
        bagOf({{"Text", std::string("C:\\sprites\\fire.spr")}, {"ForeColor", SkinWhite},
               {"Color3DLight", SkinFrameLightColor}, {"Color3DDark", dark}}),
        15 * 10, 15 * 175, 15 * 180, 300);
    qt::placeControl<ellabel>(sunken, "ellabel3", -1,
                                                bagOf({{"Caption", std::string("Transparent Color:")}}),
                                                15 * 10, 15 * 10, 15 * 200, 300);

    // The choosing controls, in a frame of their own.
    auto* choices = qt::placeControl<elframe>(panel, "elframe3", -1, bagOf({{"Color3DDark", dark}}), 15 * 220,
                                              15 * 165, 15 * 230, 15 * 160);
    auto* check = qt::placeControl<elcheck>(
        choices, "elcheck1", -1,
        bagOf({{"Caption", std::string("Compressed")}, {"Value", true}, {"Color3DLight", SkinFrameLightColor},
               {"Color3DDark", dark}, {"FontSize", 9.75f}}),
        15 * 8, 15 * 8, 2475, 270);
    qt::placeControl<elcheck>(choices, "elcheck2", -1,
                              bagOf({{"Caption", std::string("Unchecked, shadow")}, {"DropShadow", true},
                                     {"Color3DLight", SkinFrameLightColor}, {"Color3DDark", dark}}),
                              15 * 8, 15 * 28, 15 * 130, 270);
    const char* formats[] = {"Bmp", "Tga", "Pcx"};
    std::vector<elradio*> radios;
    // Three options share the name "elradio1" with indexes 0 to 2; only the first starts with
    // Value set.
    for (int i = 0; i < 3; ++i)
        radios.push_back(qt::placeControl<elradio>(
            choices, "elradio1", i,
            bagOf({{"Caption", std::string(formats[i])}, {"Value", i == 0}, {"Color3DDark", dark}}),
            15 * (8 + 70 * i), 15 * 50, 15 * 70, 285));
    // "elradio2" is a second array, with its option 0 disabled and option 1 set.
    qt::placeControl<elradio>(choices, "elradio2", 0,
                              bagOf({{"Caption", std::string("8 bpp")}, {"Enabled", false},
                                     {"UncheckedColor", SkinDisabledTextColor}, {"Color3DDark", dark}}),
                              15 * 8, 15 * 72, 15 * 90, 285);
    qt::placeControl<elradio>(choices, "elradio2", 1,
                              bagOf({{"Caption", std::string("24 bpp")}, {"Value", true}, {"DropShadow", true},
                                     {"Color3DDark", dark}}),
                              15 * 100, 15 * 72, 15 * 90, 285);
    auto* combo = qt::placeControl<elcombo>(
        choices, "elcombo1", -1,
        bagOf({{"ForeColor", SkinWhite}, {"Color3DLight", SkinFrameLightColor}, {"Color3DDark", dark},
               {"FontSize", 9.75f}}),
        15 * 8, 15 * 96, 15 * 140, 300);
    for (const char* name : {"VP_PARALLEL_UPRIGHT", "FACING_UPRIGHT", "VP_PARALLEL", "ORIENTED"})
        combo->AddItem(name);
    combo->SetListIndex(2);
    auto* progress = qt::placeControl<elprogress>(choices, "Progressbar1", -1, bagOf({{"Color3DDark", dark}}),
                                                  15 * 8, 15 * 122, 15 * 214, 360);
    progress->setValue(5);

    window.show();
    ASSERT_TRUE(save(&window, "all-controls"));
    // Taken after show, as the reference for the disabled render below.
    const QImage normal = window.grab().toImage();

    // The pressed look of a button beside its raised one.
    test::sendMouse(buttons[0], QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(save(&window, "all-controls-button-pressed"));
    test::sendMouse(buttons[0], QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);

    // The close box pressed.
    test::sendMouse(panel->Picture2, QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(save(panel, "panel-close-pressed"));
    test::sendMouse(panel->Picture2, QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton, Qt::NoButton);

    // A disabled window: nothing is greyed.
    window.setEnabled(false);
    ASSERT_TRUE(save(&window, "all-controls-window-disabled"));
    // Disabling the window must give exactly the same pixels as the enabled one.
    EXPECT_EQ(window.grab().toImage(), normal);
    window.setEnabled(true);

    // The hover looks of the check box and an unselected option.
    qt::placeControl<elcheck>(choices, "elcheck3", -1, bagOf({{"Caption", std::string("Hover")}}), 15 * 140,
                              15 * 28, 15 * 80, 270)
        ->set_over_state();
    radios[1]->set_over_state();
    ASSERT_TRUE(save(choices, "choices-hover"));
    // Only the option is put back to normal; the hover check box keeps its hover look.
    radios[1]->set_normal_state();

    // Each control alone, at four times the size, to look at the pixels.
    const std::pair<QWidget*, const char*> singles[] = {
        {buttons[0], "button"}, {shadowButton, "button-shadow"}, {valueLabel, "label-shadow"},
        {text, "textbox"},      {sep, "separator"},              {panel->Picture2, "close-box"},
        {check, "check"},       {radios[0], "option"},           {combo, "combo"},
        {progress, "progress"}};
    for (const auto& [w, name] : singles) {
        const QImage img = w->grab().toImage();
        // QImage::scaled uses fast transformation by default, so each pixel becomes a sharp 4 x 4
        // block.
        ASSERT_TRUE(img.scaled(img.size() * 4).save(renderDir() + "/zoom-" + name + ".png"));
    }
}
