/*
 * Starts the Qt application with its name set, shows Form1, and returns the event loop's exit
 * code.
 */
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowRegistry.h"
#include "windows/Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vorlet");
    vorlet::qt::startProgram();

    vorlet::qt::Forms::get<vorlet::windows::Form1>().Show();
    const int code = app.exec();
    // Runs while `app` still exists, before its destructor at scope end.
    vorlet::qt::Forms::unloadAll();
    return code;
}
