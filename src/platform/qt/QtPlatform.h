#pragma once
// Start-up of the Qt side of the platform: the program's fonts, message boxes
// and the event-loop yield.

#include "platform/core/Messages.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vorlet::qt {

inline constexpr const char* kFontFolder = "/usr/share/wine/fonts";

// Registers Tahoma (regular and bold) and Marlett with Qt; answers whether
// both families are available afterwards.
bool registerProgramFonts();

// Installs the Qt message boxes and the throttled event-loop yield.
void installQtServices();

// What the program sets up when it starts, once its QApplication exists: the
// fonts, the Qt services, and saves that fail, rather than end the program,
// at a file-size limit.
void startProgram();

// The message boxes the program shows on screen.
MessageService& qtMessageService();

// While one lives, the message boxes hold `owner` alone (disabled while a box
// is up), not the whole program: a job that asks questions from one window
// leaves the others usable (the progress window's Cancel). Scopes nest.
class MessageOwner {
public:
    explicit MessageOwner(QWidget* owner);
    ~MessageOwner();
    MessageOwner(const MessageOwner&) = delete;
    MessageOwner& operator=(const MessageOwner&) = delete;

private:
    QPointer<QWidget> previous_;
};

}  // namespace vorlet::qt
