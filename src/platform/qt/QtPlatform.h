#pragma once
// Start-up of the Qt side of the platform: the program's fonts, message boxes
// and the event-loop yield.

#include <QString>

namespace vorlet::qt {

inline constexpr const char* kFontFolder = "/usr/share/wine/fonts";

// Registers Tahoma (regular and bold) and Marlett with Qt; answers whether
// both families are available afterwards.
bool registerProgramFonts();

// Installs the Qt message boxes and the throttled event-loop yield.
void installQtServices();

}  // namespace vorlet::qt
