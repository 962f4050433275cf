#include "windows/DialogProtocol.h"
#include "windows/TitleDragForm.h"

#include "support/QtTestEvents.h"

#include <QCloseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorlet;
using windows::OpenerStep;

namespace {

std::vector<std::string> journal;

// Writes the windows' enabling, disabling and showing into the journal, so a
// test can read the order of the steps.
class JournalWindow : public windows::TitleDragForm {
public:
    explicit JournalWindow(const char* name) : TitleDragForm(name) { resize(120, 80); }
    int loads = 0;
    QString state = "design";
    int cancels = 0;
    int presses = 0;

protected:
    void loaded() override { ++loads; }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::EnabledChange)
            journal.push_back(objectName().toStdString() + (isEnabled() ? " enabled" : " disabled"));
        TitleDragForm::changeEvent(e);
    }
    void showEvent(QShowEvent* e) override {
        journal.push_back(objectName().toStdString() + " shown");
        TitleDragForm::showEvent(e);
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void windowManagerClose() override {
        ++cancels;
        windows::closeDialog(*opener(), *this);
    }
};

template <int N>
class Dialog : public JournalWindow {
public:
    Dialog() : JournalWindow(("Dialog" + std::to_string(N)).c_str()) {}
};

struct Main : JournalWindow {
    Main() : JournalWindow("Main") {}
};

struct ProtocolFixture : ::testing::Test {
    void SetUp() override {
        main = &qt::Forms::get<Main>();
        main->Show();
        journal.clear();
    }
    void TearDown() override {
        qt::Forms::unloadAll();
        test::runDeferredDeletes();
    }
    Main* main = nullptr;
};

struct OpeningCase {
    OpenerStep step;
    std::vector<std::string> order;
};

template <int N>
void checkOpening(Main& main, const OpeningCase& c, const char* pair) {
    SCOPED_TRACE(pair);
    journal.clear();
    auto& dialog = windows::openDialog<Dialog<N>>(main, c.step, [](Dialog<N>& d) {
        journal.push_back(d.objectName().toStdString() + " prepared");
    });
    EXPECT_EQ(journal, c.order);
    EXPECT_EQ(dialog.loads, 1);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowHandle()->transientParent(), main.windowHandle());
    EXPECT_EQ(main.isEnabled(), c.step == OpenerStep::KeepEnabled);

    dialog.state = "changed while open";
    windows::closeDialog(main, dialog);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(qt::Forms::isLoaded<Dialog<N>>());
    test::runDeferredDeletes();

    auto& again = qt::Forms::get<Dialog<N>>();
    EXPECT_EQ(again.state, "design");
    EXPECT_EQ(again.loads, 1);
    qt::Forms::Unload(&again);
}

// The opening orders of the pairs: New, Import and the preview disable the
// opener first; Export, the folder picker and the import's progress window
// disable it last; the extraction's progress window leaves it alone. A window
// that is enabled already records no change when it is enabled again.
TEST_F(ProtocolFixture, OpeningOrdersOfEveryPair) {
    const std::vector<std::string> first = {"Main disabled", "Dialog1 prepared", "Dialog1 shown"};
    checkOpening<1>(*main, {OpenerStep::DisableFirst, first}, "main window, New Sprite");
    checkOpening<1>(*main, {OpenerStep::DisableFirst, first}, "main window, Add Frame/s");
    checkOpening<1>(*main, {OpenerStep::DisableFirst, first}, "main window, Animation Preview");
    const std::vector<std::string> last = {"Dialog2 prepared", "Dialog2 shown", "Main disabled"};
    checkOpening<2>(*main, {OpenerStep::DisableLast, last}, "main window, Extract Frame/s");
    checkOpening<2>(*main, {OpenerStep::DisableLast, last}, "Extract Frame/s, folder picker");
    checkOpening<2>(*main, {OpenerStep::DisableLast, last}, "Add Frame/s, progress window");
    checkOpening<3>(*main, {OpenerStep::KeepEnabled, {"Dialog3 prepared", "Dialog3 shown"}},
                    "Extract Frame/s, progress window");
}

TEST_F(ProtocolFixture, DisabledOpenerTakesNoInputWhileTheDialogDoes) {
    auto& dialog = windows::openDialog<Dialog<1>>(*main, OpenerStep::DisableFirst);
    test::click(main, {5, 5});
    test::click(&dialog, {5, 5});
    EXPECT_EQ(main->presses, 0);
    EXPECT_EQ(dialog.presses, 1);
}

TEST_F(ProtocolFixture, WindowManagerCloseOfADialogRunsItsCancel) {
    auto& dialog = windows::openDialog<Dialog<1>>(*main, OpenerStep::DisableFirst);
    QCloseEvent close;
    QApplication::sendEvent(&dialog, &close);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(qt::Forms::isLoaded<Dialog<1>>());
}

// The chained jobs: Extract Frame/s opens the progress window without being
// disabled, and at the end the progress window goes, the main window comes
// back and the Extract window goes; the import does the same with its Add
// Frame/s window disabled while the progress window is up.
TEST_F(ProtocolFixture, ProgressWindowsCloseTheWholeChain) {
    for (OpenerStep second : {OpenerStep::KeepEnabled, OpenerStep::DisableLast}) {
        auto& job = windows::openDialog<Dialog<2>>(*main, OpenerStep::DisableLast);
        auto& progress = windows::openDialog<Dialog<3>>(job, second);
        EXPECT_EQ(job.isEnabled(), second == OpenerStep::KeepEnabled);
        EXPECT_FALSE(main->isEnabled());

        qt::Forms::Unload(&progress);
        main->setEnabled(true);
        qt::Forms::Unload(&job);
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(qt::Forms::isLoaded<Dialog<2>>());
        EXPECT_FALSE(qt::Forms::isLoaded<Dialog<3>>());
        test::runDeferredDeletes();
    }
}

}  // namespace
