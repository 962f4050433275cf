/*
 * Tests the animation preview window that opens when the main window's picture is clicked. The
 * fixture saves a sprite whose frames are each one solid palette index and loads it through the
 * main window with a queued dialog answer, so the preview's pixel colour tells which frame slot is
 * drawn. Calling Timer1_Timer directly stands in for the timer, so playing order, wrapping, rate
 * limits and intervals are checked without waiting. Other tests cover the play and stop glyphs,
 * closing by close box or window manager, and positions past 32767.
 */
#include "windows/Form7.h"

#include "MainWindowFixture.h"
#include "controls/elpanel.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/Timer.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "support/TestSupport.h"
#include "windows/Form1.h"

#include "support/QtTestEvents.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorlet;
using windows::Form1;
using windows::Form7;
using test::routedClick;

namespace {

// kAccent lights whichever of the stop and play glyphs is active, and kGlyph colours the rate
// glyphs and the rate caption.
constexpr std::uint32_t kAccent = 0x50B5C4, kGlyph = 0xC0C0C0;

struct Form7Fixture : test::MainWindowFixture {
    // Opens a 3 x 2 sprite whose frame in slot s is filled with palette entry
    // s + 1, whose red is s + 1: the picture's red tells the slot drawn.
    void openFrames(int frames) {
        SpriteDocument doc;
        NewSprite(doc, 3, 2, 2, 0);
        // Entry i has red i, green 200 and blue 100, so each slot's colour is distinct and
        // shownSlot can reject any other colour by its green and blue.
        for (int i = 0; i < 256; ++i) doc.SprPalette.Entries[i] = {std::uint8_t(i), 200, 100};
        for (int f = 0; f < frames; ++f) {
            // Six indices per frame, one for each pixel of 3 x 2, all f + 1.
            doc.SprFrames.push_back(FrameData{std::vector<std::uint8_t>(6, std::uint8_t(f + 1))});
            // FrameOrder starts as the identity, so position f shows slot f until the main window
            // reorders it.
            doc.FrameOrder.push_back(f);
        }
        doc.SprHeader.NumFrames = frames;
        const std::string path = dir.file("anim.spr");
        ASSERT_TRUE(SaveSprite(doc, path));
        // The queued path answers the open dialog that elboton1_Click raises, so the file loads
        // without input.
        dialogs.answers.push_back(QString::fromStdString(path));
        main->elboton1_Click();
        ASSERT_EQ(main->List1->ListCount(), frames);
    }

    Form7& openPreview() {
        routedClick(main, main->Picture1);
        Form7* f = qt::Forms::find<Form7>();
        EXPECT_NE(f, nullptr);
        return *f;
    }

    // The slot whose frame the preview shows; -1 for anything else.
    static int shownSlot(const Form7& f) {
        // For slot 1 every pixel is 0x64C802 (blue 100, green 200, red 2), which gives 2 - 1 = 1.
        const Surface& s = f.Picture1->surface();
        // A preview of another size, or one whose pixels differ, gives -1.
        if (s.widthPixels() != 3 || s.heightPixels() != 2) return -1;
        const std::uint32_t c = std::uint32_t(s.Point(0, 0));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                if (std::uint32_t(s.Point(x, y)) != c) return -1;
        // A red that passes these checks but came from a colour outside the palette built above
        // would be misread, so green and blue are checked as well.
        if (((c >> 8) & 0xFF) != 200 || ((c >> 16) & 0xFF) != 100) return -1;
        return int(c & 0xFF) - 1;
    }

    // Runs the timer handler n times and records the slot drawn after each tick; the timer itself
    // need not be running.
    std::vector<int> ticks(Form7& f, int n) {
        std::vector<int> shown;
        for (int i = 0; i < n; ++i) {
            f.Timer1_Timer();
            shown.push_back(shownSlot(f));
        }
        return shown;
    }

    test::TempDir dir;
};

// With no frames in the list, a click on the main picture opens nothing and leaves the main window
// enabled.
TEST_F(Form7Fixture, APreviewClickOnAnEmptyListOpensNothing) {
    routedClick(main, main->Picture1);
    EXPECT_FALSE(qt::Forms::isLoaded<Form7>());
    EXPECT_TRUE(main->isEnabled());
}

// The preview opens stopped at 15 fps with the first position drawn, even though the main list's
// current entry is position 2.
TEST_F(Form7Fixture, OpensStoppedAtFifteenWithTheFirstFrameShown) {
    openFrames(3);
    // The main window's current frame is not what the preview starts with.
    main->List1->setListIndex(2);
    main->List1_Click();
    Form7& f = openPreview();
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.opener(), main);

    EXPECT_EQ(f.elpanel1->Title(), "Animation Preview");
    EXPECT_TRUE(f.elpanel1->Cerrar());
    EXPECT_EQ(f.Picture1->toolTip(), "DblClick To Preview Animation");
    EXPECT_EQ(shownSlot(f), 0);
    EXPECT_EQ(f.m_CurFrame, 0);
    EXPECT_EQ(f.m_Fps, 15);
    EXPECT_FALSE(f.Timer1->Enabled());
    // The interval is 1000 / 15 truncated, which is 66.
    EXPECT_EQ(f.Timer1->Interval(), 66);
    struct Glyph { qt::GlyphLabel* label; const char* caption; const char* font; std::uint32_t colour; };
    // Label1 starts lit in the accent and Label2 black; the play and stop test swaps them.
    const Glyph glyphs[] = {{f.Label1, "g", "Marlett", kAccent}, {f.Label2, "4", "Marlett", 0},
                            {f.Label3, "4", "Marlett", kGlyph},  {f.Label4, "3", "Marlett", kGlyph},
                            {f.Label5, "15 fps", "Tahoma", kGlyph}};
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.caption);
        EXPECT_EQ(g.label->Caption(), g.caption);
        EXPECT_EQ(g.label->font().family(), g.font);
        EXPECT_EQ(g.label->ForeColor(), g.colour);
    }
}

TEST_F(Form7Fixture, PlayGoesThroughTheListInOrderAndWraps) {
    struct Case { int frames; std::vector<int> shown; };
    const Case cases[] = {
        // The first tick draws position 0 again: the opening already drew it.
        {3, {0, 0, 1, 2, 0, 1}},
        {1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        openFrames(c.frames);
        Form7& f = openPreview();
        // The first entry is what opening drew, before any tick.
        std::vector<int> shown = {shownSlot(f)};
        const auto played = ticks(f, int(c.shown.size()) - 1);
        shown.insert(shown.end(), played.begin(), played.end());
        EXPECT_EQ(shown, c.shown);
        // Closing and running the deferred deletes lets the next case load its own sprite and open
        // a new preview.
        f.elpanel1_CloseClick();
        test::runDeferredDeletes();
    }
}

TEST_F(Form7Fixture, PlayShowsTheFramesInTheMainWindowsOrder) {
    openFrames(3);
    // Move the frame at position 0 down: positions now hold slots 1, 0, 2.
    main->List1->setListIndex(0);
    main->Label2_Click();
    Form7& f = openPreview();
    EXPECT_EQ(shownSlot(f), 1);
    // Positions 0, 1 and 2 go through FrameOrder to slots 1, 0 and 2, and play then wraps.
    EXPECT_EQ(ticks(f, 5), (std::vector<int>{1, 0, 2, 1, 0}));
}

// Two ticks from position 0 redraw 0 and then draw 1, leaving position 2 next. Stopping keeps it,
// so playing again draws 2 and then wraps to 0.
TEST_F(Form7Fixture, PlayAndStopSwapTheLitGlyphAndKeepThePosition) {
    openFrames(3);
    Form7& f = openPreview();
    test::click(f.Label2, f.Label2->rect().center());
    EXPECT_TRUE(f.Timer1->Enabled());
    EXPECT_TRUE(f.Timer1->isRunning());
    EXPECT_EQ(f.Label2->ForeColor(), kAccent);
    EXPECT_EQ(f.Label1->ForeColor(), 0u);
    ticks(f, 2);
    test::click(f.Label1, f.Label1->rect().center());
    EXPECT_FALSE(f.Timer1->isRunning());
    EXPECT_EQ(f.Label1->ForeColor(), kAccent);
    EXPECT_EQ(f.Label2->ForeColor(), 0u);
    // After the two ticks, stop leaves the position at 2.
    EXPECT_EQ(f.m_CurFrame, 2);
    test::click(f.Label2, f.Label2->rect().center());
    EXPECT_EQ(ticks(f, 2), (std::vector<int>{2, 0}));
}

// Each Label3 click adds one to the rate from 15, reaching 60 after 45 clicks; the 46th click
// shows the ceiling. Each interval is 1000 / fps truncated: 16 gives 62, 30 gives 33, and 59 and
// 60 both give 16.
TEST_F(Form7Fixture, TheRateStaysWithinOneToSixty) {
    openFrames(1);
    Form7& f = openPreview();
    const std::pair<int, int> intervals[] = {{16, 62}, {30, 33}, {59, 16}, {60, 16}};
    int next = 0;
    // The rates are checked as they are passed, in ascending order, and next counts how many were
    // seen.
    for (int click = 1; click <= 46; ++click) {
        test::click(f.Label3, f.Label3->rect().center());
        if (next < 4 && f.m_Fps == intervals[next].first) {
            EXPECT_EQ(f.Timer1->Interval(), intervals[next].second) << f.m_Fps;
            ++next;
        }
    }
    EXPECT_EQ(next, 4);
    EXPECT_EQ(f.m_Fps, 60);
    EXPECT_EQ(f.Timer1->Interval(), 16);
    EXPECT_EQ(f.Label5->Caption(), "60 fps");

    // Back down to 15, then 14 more clicks to 1.
    for (int click = 0; click < 45; ++click) f.Label4_Click();
    EXPECT_EQ(f.m_Fps, 15);
    EXPECT_EQ(f.Timer1->Interval(), 66);
    // 14 clicks take the rate from 15 to 1, and the last two show that 1 is the floor. 1000 / 3
    // truncates to 333.
    const std::pair<int, int> lower[] = {{10, 100}, {3, 333}, {2, 500}, {1, 1000}};
    next = 0;
    for (int click = 1; click <= 16; ++click) {
        test::click(f.Label4, f.Label4->rect().center());
        if (next < 4 && f.m_Fps == lower[next].first) {
            EXPECT_EQ(f.Timer1->Interval(), lower[next].second) << f.m_Fps;
            ++next;
        }
    }
    EXPECT_EQ(next, 4);
    EXPECT_EQ(f.m_Fps, 1);
    EXPECT_EQ(f.Timer1->Interval(), 1000);
    EXPECT_EQ(f.Label5->Caption(), "1 fps");
}

// Playing at 16 fps, the window is closed either from its close box or by a close event. The timer
// must stop before the window goes, and a reopened preview starts again from the designed state.
TEST_F(Form7Fixture, ClosingWhilePlayingStopsAndReopeningStartsFromTheDesign) {
    openFrames(3);
    for (bool byWindowManager : {false, true}) {
        SCOPED_TRACE(byWindowManager ? "window manager" : "close box");
        Form7& f = openPreview();
        f.Label2_Click();
        f.Label3_Click();
        ticks(f, 2);
        // The QPointer shows that the timer still exists when it is checked, before the deferred
        // delete runs.
        QPointer<qt::Timer> timer = f.Timer1;
        if (byWindowManager) {
            QCloseEvent close;
            QCoreApplication::sendEvent(&f, &close);
        } else {
            routedClick(&f, f.elpanel1->Picture2);
        }
        ASSERT_TRUE(timer);
        EXPECT_FALSE(timer->isRunning());
        test::runDeferredDeletes();
        EXPECT_FALSE(qt::Forms::isLoaded<Form7>());
        EXPECT_TRUE(main->isEnabled());

        Form7& again = openPreview();
        EXPECT_FALSE(again.Timer1->Enabled());
        EXPECT_EQ(again.m_Fps, 15);
        EXPECT_EQ(again.m_CurFrame, 0);
        EXPECT_EQ(again.Label5->Caption(), "15 fps");
        EXPECT_EQ(again.Label1->ForeColor(), kAccent);
        EXPECT_EQ(shownSlot(again), 0);
        again.elpanel1_CloseClick();
        test::runDeferredDeletes();
    }
}

// A list longer than 16-bit positions reach plays on past 32767 and wraps
// to the first frame at its end.
TEST_F(Form7Fixture, PlayGoesPastPosition32767) {
    openFrames(1);
    // 32768 added entries make the list 32769 long, so position 32768 exists and is the last; the
    // tick after it wraps to 0.
    for (int i = 1; i <= 32768; ++i) main->List1->AddItem(QString("Frame %1").arg(i));
    Form7& f = openPreview();
    f.m_CurFrame = 32767;
    f.Timer1_Timer();
    EXPECT_EQ(f.m_CurFrame, 32768);
    f.Timer1_Timer();
    EXPECT_EQ(f.m_CurFrame, 0);
}

}  // namespace
