// Every window that another one opens is kept above its opener by the window
// manager: it names the opener as its transient parent, and is of the window
// type for which the window system passes that on (WM_TRANSIENT_FOR on X11).

#include "Form4TestSupport.h"
#include "MainWindowFixture.h"

#include "controls/eltexto.h"
#include "platform/core/Messages.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/QtPlatform.h"
#include "windows/DialogProtocol.h"
#include "windows/Form2.h"
#include "windows/Form3.h"
#include "windows/Form4.h"
#include "windows/Form5.h"
#include "windows/Form6.h"
#include "windows/Form7.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>

using namespace vorlet;
using namespace vorlet::windows;

namespace {

// `shown` stays above `opener` for any window manager.
void expectTransientFor(QWidget* shown, QWidget* opener) {
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(opener, nullptr);
    QWindow* handle = shown->windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->type(), Qt::Dialog);
    EXPECT_EQ(handle->transientParent(), opener->window()->windowHandle());
}

// The program's own message boxes, and a stand-in user who deals with the
// first box that comes up.
struct QtBoxes {
    QtBoxes() : previous(setMessageService(&qt::qtMessageService())) {}
    ~QtBoxes() { setMessageService(previous); }

    // Runs `handle` once on the first visible message box, from the event
    // loop that the box runs.
    void whenShown(std::function<void(QMessageBox&)> handle) {
        user = std::make_unique<QTimer>();
        QObject::connect(user.get(), &QTimer::timeout, [this, handle] {
            if (QMessageBox* box = test::shownMessageBox()) {
                user->stop();
                handle(*box);
            }
        });
        user->start(10);
    }

    MessageService* previous;
    std::unique_ptr<QTimer> user;
};

struct TransientParents : test::MainWindowFixture {
    // A document with two frames in the main window's list.
    void giveFrames() {
        NewSprite(4, 2, 2, 0);
        SpriteDocument& doc = spriteDocument();
        for (int f = 0; f < 2; ++f) {
            doc.SprFrames.push_back(FrameData{std::vector<std::uint8_t>(8, std::uint8_t(f))});
            doc.FrameOrder.push_back(f);
        }
        doc.SprHeader.NumFrames = 2;
        main->List1->setEnabled(true);
        for (int i = 0; i < 2; ++i) main->List1->AddItem(QString("Frame %1").arg(i));
        main->List1->setListIndex(0);
        main->List1->setSelected(0, true);
    }
};

TEST_F(TransientParents, TheMainWindowsDialogs) {
    giveFrames();
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<qt::Window*()> dialog;
    } cases[] = {
        {"New Sprite", [&] { main->elboton2_Click(); }, [] { return qt::Forms::find<Form2>(); }},
        {"Add Frame/s", [&] { main->elboton4_Click(); }, [] { return qt::Forms::find<Form4>(); }},
        {"Extract Frame/s", [&] { main->elboton6_Click(); }, [] { return qt::Forms::find<Form3>(); }},
        {"Animation Preview", [&] { main->Picture1_Click(); }, [] { return qt::Forms::find<Form7>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        qt::Window* dialog = c.dialog();
        expectTransientFor(dialog, main);
        EXPECT_EQ(qt::Window::front(), dialog);
        closeDialog(*main, *dialog);
        test::runDeferredDeletes();
    }
}

TEST_F(TransientParents, TheFolderPickerAndTheExtractionsProgressWindow) {
    giveFrames();
    main->elboton6_Click();
    Form3* extract = qt::Forms::find<Form3>();
    ASSERT_NE(extract, nullptr);
    extract->elboton1_Click();
    expectTransientFor(qt::Forms::find<Form5>(), extract);
    qt::Forms::find<Form5>()->elboton2_Click();

    // The progress window, seen while the run asks about an existing file.
    test::TempDir dir;
    test::writeFile(dir.file("Untitled_0.bmp"), Bytes{1});
    main->eltexto1->setText("Untitled");
    struct Watch : RecordingMessages {
        std::function<void()> duringQuestion;
        bool askYesNo(const std::string& text) override {
            duringQuestion();
            return RecordingMessages::askYesNo(text);
        }
    } messages;
    MessageService* previous = setMessageService(&messages);
    int questions = 0;
    messages.duringQuestion = [&] {
        ++questions;
        expectTransientFor(qt::Forms::find<Form6>(), extract);
    };
    extract->eltexto1->setText(dir.path());
    extract->elboton2_Click();
    setMessageService(previous);
    EXPECT_EQ(questions, 1);
}

// A box is never a Qt child of a window, so a disabled opener cannot disable
// it; it stays above the window in front.
TEST_F(TransientParents, MessageBoxesStayAboveTheWindowInFront) {
    QtBoxes boxes;
    bool seen = false;
    boxes.whenShown([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.parentWidget(), nullptr);
        expectTransientFor(&box, main);
        box.button(QMessageBox::Ok)->click();
    });
    main->elboton3_Click();   // Save of an empty sprite: a message
    EXPECT_TRUE(seen);

    // New Sprite is up, the main window disabled; the box goes above it.
    main->elboton2_Click();
    Form2* newSprite = qt::Forms::find<Form2>();
    ASSERT_NE(newSprite, nullptr);
    seen = false;
    boxes.whenShown([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_TRUE(box.isEnabled());
        expectTransientFor(&box, newSprite);
        box.button(QMessageBox::Ok)->click();
    });
    newSprite->eltexto2->setText("99999999999");
    newSprite->elboton2_Click();   // "Invalid Sprite Size."
    EXPECT_TRUE(seen);
}

// Qt's own file dialog: `check` sees it as it comes up, then it is cancelled.
void whenAFileDialogIsUp(const std::function<void(QFileDialog&)>& check, const std::function<void()>& open) {
    qt::FileDialogService* previous = qt::setFileDialogService(nullptr);
    bool seen = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        user.stop();
        seen = true;
        check(*dialog);
        dialog->reject();
    });
    user.start(10);
    open();
    qt::setFileDialogService(previous);
    EXPECT_TRUE(seen);
}

TEST_F(TransientParents, FileDialogsStayAboveTheMainWindow) {
    whenAFileDialogIsUp([&](QFileDialog& dialog) { expectTransientFor(&dialog, main); },
                        [&] { main->elboton1_Click(); });   // Open
}

// A file dialog that no window asks for goes above the window in front, which
// need not be the active window: New Sprite is open over the main window, and
// the main window has just been handed the focus (a click on it).
TEST_F(TransientParents, AFileDialogWithoutAnOwnerStaysAboveTheWindowInFront) {
    main->elboton2_Click();
    Form2* newSprite = qt::Forms::find<Form2>();
    ASSERT_NE(newSprite, nullptr);
    ASSERT_EQ(qt::Window::front(), newSprite);
    QApplication::setActiveWindow(main);
    ASSERT_EQ(QApplication::activeWindow(), main);
    qt::CommonDialog unowned;
    whenAFileDialogIsUp([&](QFileDialog& dialog) { expectTransientFor(&dialog, newSprite); },
                        [&] { unowned.ShowOpen(); });
}

struct ImportTransientParent : test::Form4Fixture {};

TEST_F(ImportTransientParent, TheImportsProgressWindow) {
    ASSERT_TRUE(test::writeBmp(dir.file("a.bmp"), 4, 4, test::solid(0x3060C0)));
    Form4& addFrames = open(4, 4);
    expectTransientFor(&addFrames, main);
    select({"a.bmp"});
    int seen = 0;
    onYield([&] {
        if (Form6* progress = qt::Forms::find<Form6>(); progress && seen++ == 0)
            expectTransientFor(progress, &addFrames);
    });
    addFrames.elboton2_Click();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
}

}  // namespace
