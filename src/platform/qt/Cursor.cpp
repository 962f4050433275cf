/*
 * Sends pointer reads to the installed service, or to Qt's real pointer when none is set. The
 * service is not owned here.
 */
#include "platform/qt/Cursor.h"

#include <QCursor>

namespace vorlet::qt {

namespace {
CursorService* current = nullptr;
}

CursorService* setCursorService(CursorService* service) {
    CursorService* previous = current;
    current = service;
    return previous;
}

QPoint cursorPosition() { return current ? current->position() : QCursor::pos(); }

}  // namespace vorlet::qt
