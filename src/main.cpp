#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vorlet");
    vorlet::qt::registerProgramFonts();
    vorlet::qt::installQtServices();

    // Placeholder until the main window exists.
    QWidget window;
    window.setWindowTitle("Vorlet 1.0");
    window.resize(480, 320);
    window.setStyleSheet("background-color: #4C5844; color: #D8DED3;");
    QLabel label("Vorlet 1.0", &window);
    label.setFont(QFont("Tahoma", 10));
    label.move(16, 16);
    window.show();
    return app.exec();
}
