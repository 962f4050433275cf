#include "windows/Form6.h"

#include "controls/elboton.h"
#include "controls/ellabel.h"
#include "controls/elprogress.h"
#include "platform/core/Yield.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/WindowRegistry.h"

#include "support/QtTestEvents.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorlet;
using windows::Form6;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080;

// A click sent to whatever widget of the window lies under `pos`, as the
// platform routes it.
void routedClick(QWidget* top, QPoint pos) {
    QWidget* target = top->childAt(pos);
    if (!target) target = top;
    test::click(target, target->mapFrom(top, pos));
}

QPoint centreOf(const QWidget* w) { return w->geometry().center(); }

struct Form6Fixture : ::testing::Test {
    void TearDown() override {
        if (yieldHookSet) setYieldHook(previousYield);
        qt::Forms::unloadAll();
        test::runDeferredDeletes();
    }
    static std::string flag(Form6& f) { return f.Label3->Caption().toStdString(); }
    void onYield(std::function<void()> hook) {
        previousYield = setYieldHook(std::move(hook));
        yieldHookSet = true;
    }
    std::function<void()> previousYield;
    bool yieldHookSet = false;
};

TEST_F(Form6Fixture, LoadsAsDesigned) {
    Form6& f = qt::Forms::get<Form6>();
    EXPECT_EQ(f.size(), QSize(351, 110));
    EXPECT_EQ(f.ScaleMode(), kScaleTwips);
    EXPECT_EQ(f.palette().color(QPalette::Window), qt::designColorToQt(0x44584C));
    EXPECT_EQ(f.Label1->Caption(), "");
    EXPECT_EQ(f.Label2->Caption(), "");
    EXPECT_EQ(f.Label1->BackColor(), 0x44584Cu);
    EXPECT_EQ(f.Label2->BackColor(), 0x44584Cu);
    EXPECT_EQ(flag(f), "0");
    EXPECT_TRUE(f.Label3->isHidden());
    EXPECT_EQ(f.elboton1->Caption(), "Cancel");
    EXPECT_TRUE(f.elboton1->CenterCaption());
    EXPECT_TRUE(f.elboton1->Enabled());
    EXPECT_EQ(f.elboton1->ForeColor(), kWhite);
    EXPECT_EQ(f.Progressbar1->Color3DDark(), 0x222E28u);
    EXPECT_EQ(f.Progressbar1->Max(), 10);
    EXPECT_EQ(f.Progressbar1->Value(), 0);
    // Places in twips, as the design gives them.
    struct Place { qt::CustomControl* c; float left, top, width, height; };
    const Place places[] = {{f.Label1, 120, 75, 5025, 300},
                            {f.Label2, 120, 375, 5010, 300},
                            {f.Progressbar1, 120, 780, 5010, 360},
                            {f.elboton1, 4035, 1215, 1080, 360}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.c->objectName().toStdString());
        EXPECT_EQ(p.c->Left(), p.left);
        EXPECT_EQ(p.c->Top(), p.top);
        EXPECT_EQ(p.c->Width(), p.width);
        EXPECT_EQ(p.c->Height(), p.height);
    }
    // The bar holds 27 blocks: half of them lit at 5 of 10.
    f.Progressbar1->setValue(5);
    EXPECT_EQ(f.Progressbar1->litBlocks(), 13);
}

TEST_F(Form6Fixture, CancelAsksTheJobToStopAndCannotBePressedTwice) {
    Form6& f = qt::Forms::get<Form6>();
    f.Label1->setCaption("Building Palette...");
    f.Label2->setCaption("Loading Picture...");
    f.Show();
    routedClick(&f, centreOf(f.elboton1));
    EXPECT_EQ(f.Label1->Caption(), "Aborting Process...");
    EXPECT_EQ(f.Label2->Caption(), "");
    EXPECT_EQ(flag(f), "1");
    EXPECT_FALSE(f.elboton1->Enabled());
    EXPECT_EQ(f.elboton1->ForeColor(), kGrey);

    // The job may still write a step before its next test; a second click
    // on the grey button wipes nothing.
    f.Label2->setCaption("Dithering...");
    routedClick(&f, centreOf(f.elboton1));
    EXPECT_EQ(f.Label2->Caption(), "Dithering...");
    EXPECT_EQ(flag(f), "1");
}

TEST_F(Form6Fixture, AJobAfterACancelledOneStartsWithTheFlagDownAndCancelEnabled) {
    Form6* first = &qt::Forms::get<Form6>();
    first->elboton1_Click();
    ASSERT_EQ(flag(*first), "1");
    qt::Forms::Unload(first);
    test::runDeferredDeletes();
    ASSERT_FALSE(qt::Forms::isLoaded<Form6>());

    Form6& next = qt::Forms::get<Form6>();
    EXPECT_EQ(flag(next), "0");
    EXPECT_TRUE(next.elboton1->Enabled());
    EXPECT_EQ(next.elboton1->ForeColor(), kWhite);
    EXPECT_EQ(next.Label1->Caption(), "");
    EXPECT_EQ(next.Progressbar1->Value(), 0);
    EXPECT_EQ(next.Progressbar1->Max(), 10);
}

// A job as the import runs one: it tests the flag before each item and
// yields inside the item, which is when a Cancel can come in. The Cancel
// takes effect at the next test.
TEST_F(Form6Fixture, ACancelDuringAnItemStopsTheJobAtItsNextTest) {
    Form6& f = qt::Forms::get<Form6>();
    f.Label1->setCaption("Building Palette...");
    f.Progressbar1->setValue(0);
    f.Progressbar1->setMax(2 * 3 + 1);
    f.Show();

    int yields = 0;
    onYield([&] {
        if (++yields == 2) routedClick(&f, centreOf(f.elboton1));
    });
    std::vector<int> done;
    for (int item = 0; item < 3; ++item) {
        if (flag(f) != "0") break;
        f.Label2->setCaption("Loading Picture...");
        DoEvents();
        done.push_back(item);
        f.Progressbar1->setValue(f.Progressbar1->Value() + 1);
    }
    EXPECT_EQ(done, (std::vector<int>{0, 1}));
    EXPECT_EQ(f.Progressbar1->Value(), 2);
    EXPECT_EQ(f.Label1->Caption(), "Aborting Process...");
}

TEST_F(Form6Fixture, AWindowManagerCloseCancelsAndLeavesTheWindowToTheJob) {
    Form6& f = qt::Forms::get<Form6>();
    f.Show();
    QCloseEvent close;
    QCoreApplication::sendEvent(&f, &close);
    test::runDeferredDeletes();
    // Still the same window: the job reads its flag and unloads it itself.
    ASSERT_EQ(qt::Forms::find<Form6>(), &f);
    EXPECT_EQ(flag(f), "1");
    EXPECT_FALSE(f.elboton1->Enabled());
    EXPECT_EQ(f.Label1->Caption(), "Aborting Process...");

    // Once cancelled, another request changes nothing.
    f.Label2->setCaption("Frame 3");
    QCloseEvent again;
    QCoreApplication::sendEvent(&f, &again);
    EXPECT_EQ(f.Label2->Caption(), "Frame 3");
}

}  // namespace
