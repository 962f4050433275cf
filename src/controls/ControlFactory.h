#pragma once
// Makes a skinned control from its class name, for window designs kept as
// tables ("elboton", "ellabel", "eltexto", "elpanel", "elframe", "elline3d", "elcheck",
// "elradio", "elprogress", "elcombo").

#include "platform/qt/CustomControl.h"

#include <string_view>

namespace vorlet::controls {

// A new control of that class on `parent`, not yet hosted; null for a name
// that is not a skinned control.
qt::CustomControl* createControl(std::string_view className, QWidget* parent);

}  // namespace vorlet::controls
