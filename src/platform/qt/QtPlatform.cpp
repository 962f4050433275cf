#include "platform/qt/QtPlatform.h"

#include "platform/qt/SkinFace.h"

#include "platform/core/Messages.h"
#include "platform/core/SaveFile.h"
#include "platform/core/Yield.h"
#include "platform/qt/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

namespace vorlet::qt {

bool registerProgramFonts() {
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf", "marlett.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFolder) + "/" + file);
    const QStringList families = QFontDatabase::families();
    return families.contains("Tahoma") && families.contains("Marlett");
}

namespace {

QPointer<QWidget> messageOwner;

// The program's message box: a notice, closed with OK or as any window is,
// or a question, answered by Yes or No alone. Escape and the window manager's
// close would otherwise count as No, and "No" to the unsaved-changes question
// drops the user's work; so on a question they do nothing, and the box asks
// the window manager for no close button.
class MessageBox : public QMessageBox {
public:
    enum Kind { Notice, Question };

    // The modality comes first: setting it again gives the box back the
    // toolkit's window flags, close button included.
    MessageBox(const QString& text, Kind kind, Qt::WindowModality modality)
        : QMessageBox(NoIcon, kAppTitle, text, kind == Question ? Yes | No : Ok),
          answeredByButtonsOnly_(kind == Question) {
        setWindowModality(modality);
        if (answeredByButtonsOnly_)
            setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                           ~Qt::WindowCloseButtonHint);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (answeredByButtonsOnly_ && event->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (answeredByButtonsOnly_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    const bool answeredByButtonsOnly_;
};

class QtMessages : public MessageService {
public:
    void showMessage(const std::string& text) override { run(text, MessageBox::Notice); }
    bool askYesNo(const std::string& text) override {
        return run(text, MessageBox::Question) == QMessageBox::Yes;
    }

private:
    static int run(const std::string& text, MessageBox::Kind kind) {
        // Never a Qt child of a window: one that is disabled (the opener of a
        // job's progress window) would disable the box with it. The box is
        // kept above the window in front instead, through the window system.
        QPointer<QWidget> owner = messageOwner;
        // Held by its owner alone, the way the program's dialogs hold their
        // openers: the owner is disabled while the box is up and the other
        // windows go on taking input. A box modal in the toolkit's sense
        // would also hold every window kept above the owner.
        MessageBox box(QString::fromStdString(text), kind, owner ? Qt::NonModal : Qt::ApplicationModal);
        box.setTextFormat(Qt::PlainText);
        if (Window* inFront = Window::front()) {
            box.winId();
            inFront->winId();
            box.windowHandle()->setTransientParent(inFront->windowHandle());
        }
        // While the box is up, another window of the program that takes the
        // focus (a click on the progress window's Cancel) hands it back, so
        // the box stays in front and Return answers it.
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &box, [&box](QWindow* now) {
            if (!now || now == box.windowHandle()) return;
            QTimer::singleShot(0, &box, [&box] {
                if (!box.isVisible() || QGuiApplication::focusWindow() == box.windowHandle()) return;
                box.raise();
                box.activateWindow();
            });
        });
        if (!owner) return box.exec();
        const bool wasEnabled = owner->isEnabled();
        owner->setEnabled(false);
        QEventLoop answered;
        QObject::connect(&box, &QMessageBox::finished, &answered, &QEventLoop::quit);
        box.show();
        box.raise();
        box.activateWindow();
        answered.exec();
        if (owner) owner->setEnabled(wasEnabled);
        return box.standardButton(box.clickedButton());
    }
};

}  // namespace

MessageService& qtMessageService() {
    static QtMessages messages;
    return messages;
}

MessageOwner::MessageOwner(QWidget* owner) : previous_(messageOwner) { messageOwner = owner; }

MessageOwner::~MessageOwner() { messageOwner = previous_; }

void installQtServices() {
    setMessageService(&qtMessageService());
    // Long loops yield per row and per pixel; only every ~10 ms do we actually
    // run the event loop, which keeps the windows responsive at little cost.
    // Even reading the clock is too dear for a yield per pixel, so it is read
    // once every kYieldsPerClockRead yields: the loops that yield do so per
    // row or pixel, so that is well under a millisecond of their work.
    constexpr std::int32_t kYieldsPerClockRead = 256;
    static QElapsedTimer sinceLast;
    sinceLast.start();
    setYieldHook(
        [] {
            if (sinceLast.elapsed() < 10) return;
            // What the job changed on skinned controls is painted in this
            // run, and only where it shows something new.
            SkinFace::commitPieceChanges();
            QApplication::processEvents();
            sinceLast.restart();
        },
        kYieldsPerClockRead);
}

void startProgram() {
    registerProgramFonts();
    installQtServices();
    keepRunningPastFileSizeLimits();
}

}  // namespace vorlet::qt
