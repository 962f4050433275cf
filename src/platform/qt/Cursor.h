#pragma once
// Where the pointer is on the screen, in pixels. The title drag reads it on
// every move; tests script it.

#include <QPoint>

namespace vorlet::qt {

class CursorService {
public:
    virtual ~CursorService() = default;
    virtual QPoint position() = 0;
};

// Always answers the position it was given last.
class ScriptedCursor : public CursorService {
public:
    QPoint position() override { return at; }
    QPoint at;
};

// Installs a service (nullptr restores the real pointer); returns the previous one.
CursorService* setCursorService(CursorService* service);
QPoint cursorPosition();

}  // namespace vorlet::qt
