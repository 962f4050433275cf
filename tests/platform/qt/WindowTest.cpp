#include "platform/qt/FileSystemLists.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/SkinListField.h"
#include "platform/qt/Timer.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowRegistry.h"

#include "support/PaintCounter.h"
#include "support/QtTestEvents.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace vorlet::qt;
using namespace vorlet::test;

namespace {

// A window with a container, a list and a label on it, a hidden label and a
// timer; it counts its load steps and window-manager closes.
class SampleWindow : public Window {
public:
    SampleWindow() : Window("SampleWindow") { resize(300, 200); }
    int loads = 0;
    int managerCloses = 0;
    static inline int destroyed = 0;
    ~SampleWindow() override { ++destroyed; }

protected:
    WindowDesign design() const override {
        return {
            {"TestPanel", "Box", -1, "", 10, 10, 200, 150, {}},
            {"ListBox", "List1", -1, "Box", 5, 6, 100, 80, {{"forecolor", 0xD3DED8u}}},
            {"Label", "Arrow", 0, "Box", 110, 6, 20, 20,
             {{"Caption", "5"}, {"FontName", "Marlett"}, {"ForeColor", 0xFFFFFFu}}},
            {"Label", "Arrow", 1, "Box", 110, 30, 20, 20, {{"Caption", "6"}, {"Visible", false}}},
            {"Timer", "Timer1", -1, "", 0, 0, 0, 0, {{"Interval", 5}, {"Enabled", true}}},
            {"NoSuchClass", "Ghost", -1, "", 0, 0, 10, 10, {}},
        };
    }
    void loaded() override { ++loads; }
    void windowManagerClose() override {
        ++managerCloses;
        Window::windowManagerClose();
    }
};

class OtherWindow : public Window {
public:
    OtherWindow() : Window("OtherWindow") { resize(100, 100); }
};

struct WindowFixture : ::testing::Test {
    static void SetUpTestSuite() {
        registerControlClass("TestPanel", [](QWidget* container, const ControlRow& row) -> QObject* {
            auto* panel = new QWidget(container);
            panel->setGeometry(row.left, row.top, row.width, row.height);
            panel->setAutoFillBackground(true);
            return panel;
        });
    }
    void TearDown() override {
        WindowRegistry::unloadAll();
        runDeferredDeletes();
    }
};

TEST_F(WindowFixture, LoadingBuildsEveryRowOfTheDesignInItsContainer) {
    auto& w = Forms::get<SampleWindow>();
    EXPECT_EQ(w.loads, 1);
    auto* box = w.controlAs<QWidget>("Box");
    auto* list = w.controlAs<ListBox>("List1");
    ASSERT_TRUE(box && list);
    EXPECT_EQ(list->parentWidget(), box);
    EXPECT_EQ(list->geometry(), QRect(5, 6, 100, 80));
    EXPECT_EQ(list->objectName(), "List1");
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0xD8, 0xDE, 0xD3));

    auto* up = w.controlAs<GlyphLabel>("Arrow", 0);
    auto* down = w.controlAs<GlyphLabel>("Arrow", 1);
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->Caption(), "5");
    EXPECT_EQ(up->font().family(), "Marlett");
    EXPECT_TRUE(up->isVisibleTo(&w));
    EXPECT_FALSE(down->isVisibleTo(&w));
    EXPECT_EQ(w.control("Arrow"), nullptr);   // an array member needs its index
    EXPECT_EQ(w.control("Ghost"), nullptr);   // unknown classes are left out

    auto* timer = w.controlAs<Timer>("Timer1");
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isRunning());
}

TEST_F(WindowFixture, WindowsAreFramelessTopLevelsWithTheOpenerAsTransientParent) {
    auto& opener = Forms::get<OtherWindow>();
    auto& w = Forms::get<SampleWindow>();
    opener.Show();
    w.Show(&opener);
    EXPECT_TRUE(w.isWindow());
    EXPECT_EQ(w.parentWidget(), nullptr);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    ASSERT_TRUE(w.windowHandle());
    EXPECT_EQ(w.windowHandle()->transientParent(), opener.windowHandle());
    // The window system tells the window manager about a transient parent
    // (WM_TRANSIENT_FOR) only for a window of the dialog type.
    EXPECT_EQ(w.windowHandle()->type(), Qt::Dialog);
    EXPECT_TRUE(w.windowHandle()->flags() & Qt::FramelessWindowHint);
    EXPECT_EQ(opener.windowHandle()->type(), Qt::Window);
    EXPECT_EQ(opener.windowHandle()->transientParent(), nullptr);
    // Disabling the opener leaves the dialog usable.
    opener.setEnabled(false);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.controlAs<ListBox>("List1")->isEnabled());
}

TEST_F(WindowFixture, TheFrontWindowIsTheOneShownLastThatIsStillUp) {
    EXPECT_EQ(Window::front(), nullptr);
    auto& opener = Forms::get<OtherWindow>();
    auto& w = Forms::get<SampleWindow>();
    opener.Show();
    EXPECT_EQ(Window::front(), &opener);
    w.Show(&opener);
    EXPECT_EQ(Window::front(), &w);
    w.hide();
    EXPECT_EQ(Window::front(), &opener);
    w.show();
    EXPECT_EQ(Window::front(), &w);
    Forms::Unload(&w);
    runDeferredDeletes();
    EXPECT_EQ(Window::front(), &opener);
}

// The window in front follows which windows are open and which opened which,
// not the order the window system maps them in: restoring a minimised window
// under some window managers (xfwm4) maps the opener again after its dialog.
TEST_F(WindowFixture, AnOpenerShownAgainStaysBehindTheWindowItOpened) {
    auto& opener = Forms::get<OtherWindow>();
    auto& w = Forms::get<SampleWindow>();
    opener.Show();
    w.Show(&opener);
    opener.setEnabled(false);

    opener.hide();
    opener.show();
    EXPECT_EQ(Window::front(), &w);
    opener.showMinimized();
    opener.showNormal();
    EXPECT_EQ(Window::front(), &w);
    // The window manager gives the restored opener the focus; it goes on to
    // the dialog, where the keys belong.
    opener.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == w.windowHandle(); }));

    // Once the dialog is gone, the opener is in front again.
    opener.setEnabled(true);
    Forms::Unload(&w);
    runDeferredDeletes();
    EXPECT_EQ(Window::front(), &opener);
}

// A click on a disabled opener makes the window manager hand it the focus;
// it passes the focus on to the dialog in front, where the keys belong.
TEST_F(WindowFixture, ADisabledOpenerPassesTheFocusToTheDialogInFront) {
    auto& opener = Forms::get<OtherWindow>();
    auto& w = Forms::get<SampleWindow>();
    opener.Show();
    w.Show(&opener);
    opener.setEnabled(false);
    opener.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == w.windowHandle(); }));

    // An enabled window keeps the focus it is given.
    opener.setEnabled(true);
    opener.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == opener.windowHandle(); }));
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(QGuiApplication::focusWindow(), opener.windowHandle());
}

TEST_F(WindowFixture, OneInstanceUntilUnloadedThenAFreshOneFromTheDesign) {
    auto& first = Forms::get<SampleWindow>();
    EXPECT_EQ(&Forms::get<SampleWindow>(), &first);
    EXPECT_EQ(first.loads, 1);
    first.controlAs<ListBox>("List1")->AddItem("changed at run time");
    auto* timer = first.controlAs<Timer>("Timer1");

    const int destroyedBefore = SampleWindow::destroyed;
    Forms::Unload(&first);
    EXPECT_FALSE(timer->isRunning());   // stopped at once, before deletion
    EXPECT_FALSE(Forms::isLoaded<SampleWindow>());
    runDeferredDeletes();
    EXPECT_EQ(SampleWindow::destroyed, destroyedBefore + 1);

    auto& second = Forms::get<SampleWindow>();
    EXPECT_EQ(second.loads, 1);
    EXPECT_EQ(second.controlAs<ListBox>("List1")->ListCount(), 0);
}

TEST_F(WindowFixture, UnloadedTimerDeliversNoMoreTicks) {
    auto& w = Forms::get<SampleWindow>();
    int ticks = 0;
    QObject::connect(w.controlAs<Timer>("Timer1"), &Timer::Tick, [&] { ++ticks; });
    QEventLoop loop;
    QTimer::singleShot(40, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(ticks, 0);
    Forms::Unload(&w);
    const int atUnload = ticks;
    QTimer::singleShot(40, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, atUnload);
}

TEST_F(WindowFixture, DisabledWindowTakesNoInputAndLooksTheSame) {
    auto& w = Forms::get<SampleWindow>();
    w.Show();
    auto* list = w.controlAs<ListBox>("List1");
    for (int i = 0; i < 3; ++i) list->AddItem(QString("Frame %1").arg(i));
    list->setSelected(0, true);
    list->doItemsLayout();
    int clicks = 0;
    QObject::connect(list, &ListBox::Click, [&] { ++clicks; });
    const QImage enabledLook = w.grab().toImage();

    w.setEnabled(false);
    click(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(list->Selected(1));
    EXPECT_EQ(w.grab().toImage(), enabledLook);

    w.setEnabled(true);
    click(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowFixture, WindowManagerCloseRunsTheWindowsOwnPathAndReenablesTheOpener) {
    auto& opener = Forms::get<OtherWindow>();
    opener.Show();
    auto& w = Forms::get<SampleWindow>();
    opener.setEnabled(false);
    w.Show(&opener);

    // Refused while the opener is disabled: it takes no input of any kind.
    QCloseEvent toOpener;
    QApplication::sendEvent(&opener, &toOpener);
    EXPECT_FALSE(toOpener.isAccepted());
    EXPECT_EQ(opener.refusedCloseRequests(), 1);
    EXPECT_TRUE(opener.isVisible());

    QCloseEvent toDialog;
    QApplication::sendEvent(&w, &toDialog);
    EXPECT_FALSE(toDialog.isAccepted());   // the widget itself is not closed by Qt
    EXPECT_EQ(w.managerCloses, 1);
    EXPECT_TRUE(opener.isEnabled());
    EXPECT_FALSE(Forms::isLoaded<SampleWindow>());
    EXPECT_FALSE(w.isVisible());
}

// A window may unload itself from one of its own handlers: the object stays
// alive until the event that ran the handler is over.
TEST_F(WindowFixture, UnloadFromItsOwnHandlerIsSafe) {
    auto& w = Forms::get<SampleWindow>();
    w.Show();
    auto* list = w.controlAs<ListBox>("List1");
    list->AddItem("Frame 0");
    list->doItemsLayout();
    QObject::connect(list, &ListBox::Click, [&w] { Forms::Unload(&w); });
    click(list->viewport(), list->visualItemRect(list->item(0)).center());
    EXPECT_FALSE(Forms::isLoaded<SampleWindow>());
    runDeferredDeletes();
}

TEST_F(WindowFixture, PositionIsKeptInTwips) {
    auto& w = Forms::get<OtherWindow>();
    w.setTop(3069);
    w.setLeft(4605);
    EXPECT_EQ(w.Left(), 4605);
    EXPECT_EQ(w.Top(), 3069);
    EXPECT_EQ(w.x(), 307);
    EXPECT_EQ(w.y(), 205);   // 204.6 pixels, to the nearest
    w.move(10, 20);
    EXPECT_EQ(w.Left(), 150);
    EXPECT_EQ(w.Top(), 300);
}

TEST_F(WindowFixture, AnUnplacedWindowOpensCentredAndAPlacedOneStays) {
    auto& opener = Forms::get<SampleWindow>();  // 300 x 200
    opener.setLeft(40 * kTwipsPerPixel);
    opener.setTop(30 * kTwipsPerPixel);
    opener.Show();
    EXPECT_EQ(opener.pos(), QPoint(40, 30));

    auto& dialog = Forms::get<OtherWindow>();  // 100 x 100
    dialog.Show(&opener);
    EXPECT_EQ(dialog.pos(), QPoint(40 + 100, 30 + 50));
    EXPECT_EQ(dialog.Left(), dialog.x() * kTwipsPerPixel);
    // Shown again, it stays where it is.
    dialog.move(5, 6);
    dialog.Show(&opener);
    EXPECT_EQ(dialog.pos(), QPoint(5, 6));
}

TEST(WindowDesign, UnknownClassesGoToTheFallbackFactory) {
    std::vector<std::string> asked;
    setFallbackControlFactory([&](QWidget* container, const ControlRow& row) -> QObject* {
        asked.push_back(row.className);
        return row.className == "skinned" ? new QWidget(container) : nullptr;
    });
    QWidget host;
    EXPECT_NE(createControl(&host, {"skinned", "a", -1, "", 0, 0, 1, 1, {}}), nullptr);
    EXPECT_EQ(createControl(&host, {"nothing", "b", -1, "", 0, 0, 1, 1, {}}), nullptr);
    EXPECT_NE(createControl(&host, {"LISTBOX", "c", -1, "", 0, 0, 1, 1, {}}), nullptr);
    setFallbackControlFactory({});
    EXPECT_EQ(asked, (std::vector<std::string>{"skinned", "nothing"}));
    EXPECT_EQ(createControl(&host, {"skinned", "d", -1, "", 0, 0, 1, 1, {}}), nullptr);
}

TEST(EndProgram, RunsTheInstalledHook) {
    int ended = 0;
    auto previous = setEndProgramHook([&] { ++ended; });
    EndProgram();
    setEndProgramHook(previous);
    EXPECT_EQ(ended, 1);
}

// Disabling a window (as every dialog disables its opener, and the import
// its own window) changes nothing its picture boxes, lists and drop-down
// lists show, so none of them is painted again; enabling it again neither.
class StandardControlsWindow : public Window {
public:
    StandardControlsWindow() : Window("StandardControlsWindow") { resize(420, 220); }

protected:
    WindowDesign design() const override {
        return {
            {"PictureBox", "Picture1", -1, "", 5, 5, 64, 48, {{"BorderStyle", 1}}},
            {"ListBox", "List1", -1, "", 80, 5, 100, 60, {{"forecolor", 0xD3DED8u}}},
            {"FileListBox", "File1", -1, "", 190, 5, 100, 80, {}},
            {"DirListBox", "Dir1", -1, "", 300, 5, 110, 80, {}},
        };
    }
};

TEST_F(WindowFixture, DisablingAWindowRepaintsNoneOfItsStandardControls) {
    PaintCounter count;
    // A folder of a few files and subfolders: these lists need no scroll bars.
    TempDir dir;
    for (const char* name : {"a.bmp", "b.bmp", "c.tga"}) ASSERT_TRUE(writeFile(dir.file(name), {1, 2, 3}));
    for (const char* sub : {"one", "two"}) ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file(sub))));
    auto& w = Forms::get<StandardControlsWindow>();
    auto& picture = *w.controlAs<PictureBox>("Picture1");
    picture.surface().setBackColor(0x3060C0);
    picture.surface().Box(4, 4, 20, 12, 0x00FF00);
    auto& list = *w.controlAs<ListBox>("List1");
    for (int k = 0; k < 20; ++k) list.AddItem("Frame " + QString::number(k));  // with a scroll bar
    list.setSelected(1, true);
    list.setListIndex(1);
    auto& files = *w.controlAs<FileListBox>("File1");
    files.setPath(QString::fromStdString(dir.path()));
    files.setSelected(0, true);
    auto& dirs = *w.controlAs<DirListBox>("Dir1");
    dirs.setPath(QString::fromStdString(dir.path()));
    auto* field = new SkinListField(&w);
    field->setGeometry(120, 100, 100, 21);
    field->AddItem("*.bmp");
    field->AddItem("*.tga");
    field->setListIndex(1);
    w.Show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // Nothing has the focus, whose mark a disabled control would lose.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);

    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    const std::vector<QWidget*> controls = {&picture, &list, &files, &dirs, field};
    std::vector<QWidget*> watched = controls;
    for (auto* area : {static_cast<QAbstractScrollArea*>(&list), static_cast<QAbstractScrollArea*>(&files),
                       static_cast<QAbstractScrollArea*>(&dirs)}) {
        watched.push_back(area->viewport());
        watched.push_back(area->verticalScrollBar());
    }
    auto looks = [&] {
        std::vector<QImage> out;
        for (QWidget* c : controls) out.push_back(c->grab().toImage());
        return out;
    };
    auto paintsWhile = [&](bool on) {
        for (QWidget* widget : watched) widget->installEventFilter(&count);
        count.paints = 0;
        w.setEnabled(on);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        for (QWidget* widget : watched) widget->removeEventFilter(&count);
        return count.paints;
    };
    const std::vector<QImage> enabled = looks();
    EXPECT_EQ(paintsWhile(false), 0);
    EXPECT_EQ(looks(), enabled);
    EXPECT_EQ(paintsWhile(true), 0);

    // A list given other colours for its disabled state is painted again.
    QPalette pal = list.palette();
    pal.setColor(QPalette::Disabled, QPalette::Highlight, Qt::red);
    list.setPalette(pal);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    watched = {list.viewport()};
    EXPECT_GT(paintsWhile(false), 0);
}

// A window that another opens over it (a dialog, the progress window) turns
// inactive; its lists, the same in an inactive window, are not painted
// again. A list whose selection has another colour there is.
TEST_F(WindowFixture, ListsTheSameInAnInactiveWindowAreNotPaintedWhenItTurnsInactive) {
    auto& w = Forms::get<StandardControlsWindow>();
    auto& list = *w.controlAs<ListBox>("List1");
    auto& files = *w.controlAs<FileListBox>("File1");
    auto& dirs = *w.controlAs<DirListBox>("Dir1");
    for (int k = 0; k < 5; ++k) list.AddItem("Frame " + QString::number(k));
    list.setSelected(1, true);
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("a.bmp"), {1}));
    files.setPath(QString::fromStdString(dir.path()));
    files.setSelected(0, true);
    dirs.setPath(QString::fromStdString(dir.path()));

    PaintCounter count;
    const std::vector<QWidget*> viewports = {list.viewport(), files.viewport(), dirs.viewport()};
    // Painted when `w`, shown and active, has another window opened over it.
    auto paintsWhenCovered = [&] {
        w.Show();
        w.activateWindow();
        EXPECT_TRUE(waitUntil([&] { return w.isActiveWindow(); }));
        // Nothing has the focus, whose mark a list would lose.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        for (QWidget* v : viewports) v->installEventFilter(&count);
        count.paints = 0;
        auto& over = Forms::get<OtherWindow>();
        over.Show(&w);
        EXPECT_TRUE(waitUntil([&] { return over.isActiveWindow(); }));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        for (QWidget* v : viewports) v->removeEventFilter(&count);
        Forms::Unload(&over);
        runDeferredDeletes();
        return count.paints;
    };
    EXPECT_EQ(paintsWhenCovered(), 0);

    QPalette pal = list.palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, Qt::red);
    list.setPalette(pal);
    EXPECT_GT(paintsWhenCovered(), 0);
}

}  // namespace
