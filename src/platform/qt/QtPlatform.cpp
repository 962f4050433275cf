#include "platform/qt/QtPlatform.h"

#include "platform/core/Messages.h"
#include "platform/core/Yield.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QMessageBox>

namespace vorlet::qt {

bool registerProgramFonts() {
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf", "marlett.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFolder) + "/" + file);
    const QStringList families = QFontDatabase::families();
    return families.contains("Tahoma") && families.contains("Marlett");
}

namespace {

class QtMessages : public MessageService {
public:
    void showMessage(const std::string& text) override {
        QMessageBox box(QMessageBox::NoIcon, kAppTitle, QString::fromStdString(text),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    bool askYesNo(const std::string& text) override {
        QMessageBox box(QMessageBox::NoIcon, kAppTitle, QString::fromStdString(text),
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    }
};

}  // namespace

void installQtServices() {
    static QtMessages messages;
    setMessageService(&messages);
    // Long loops yield per row and per pixel; only every ~10 ms do we actually
    // run the event loop, which keeps the windows responsive at little cost.
    // Even reading the clock is too dear for a yield per pixel, so it is read
    // once every kYieldsPerClockRead yields, a fraction of a millisecond of
    // work in every loop that yields.
    constexpr std::int32_t kYieldsPerClockRead = 64;
    static QElapsedTimer sinceLast;
    sinceLast.start();
    setYieldHook(
        [] {
            if (sinceLast.elapsed() < 10) return;
            QApplication::processEvents();
            sinceLast.restart();
        },
        kYieldsPerClockRead);
}

}  // namespace vorlet::qt
