/*
 * Checks that Form9, loaded but hidden, holds a drawn 597 x 255 picture and a disabled 5-second
 * timer, and that a left click or a timer tick ends the program. The fixture swaps in an end hook
 * that only counts calls and puts the old hook back on teardown.
 */
#include "windows/Form9.h"

#include "platform/qt/PictureBox.h"
#include "platform/qt/Timer.h"
#include "platform/qt/WindowRegistry.h"

#include "support/QtTestEvents.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vorlet;
using windows::Form9;

namespace {

struct Form9Fixture : ::testing::Test {
    void SetUp() override { previous = qt::setEndProgramHook([this] { ++ends; }); }
    void TearDown() override {
        qt::Forms::unloadAll();
        // Windows are unloaded and their deletes run while the counting hook is still in place;
        // the previous hook returns last.
        test::runDeferredDeletes();
        qt::setEndProgramHook(previous);
    }
    std::function<void()> previous;
    int ends = 0;
};

TEST_F(Form9Fixture, HoldsItsPictureAndASilentTimerAsDesigned) {
    auto& w = qt::Forms::get<Form9>();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Picture1->size(), QSize(597, 255));
    EXPECT_EQ(w.Picture1->surface().widthPixels(), 597);
    EXPECT_EQ(w.Timer1->Interval(), 5000);
    EXPECT_FALSE(w.Timer1->Enabled());
    // The picture is drawn: its corner is the skin's light edge, not the back colour.
    EXPECT_EQ(w.Picture1->surface().Point(0, 0), 0x95AAA0);
    EXPECT_EQ(ends, 0);
}

TEST_F(Form9Fixture, ClickOnTheWindowOrATickEndsTheProgram) {
    auto& w = qt::Forms::get<Form9>();
    w.Show();
    // A right click leaves `ends` at 0; the plain click below raises it to 1.
    test::click(&w, {100, 100}, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(ends, 0);
    test::click(&w, {100, 100});
    EXPECT_EQ(ends, 1);

    w.Timer1->setInterval(5);
    w.Timer1->setEnabled(true);
    // The 50 ms loop lets a 5 ms timer tick several times, so at least one tick reaches the hook
    // and `ends` is 2 or more.
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(ends, 2);
}

}  // namespace
