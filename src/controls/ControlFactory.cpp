#include "controls/ControlFactory.h"

#include "controls/elboton.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/eltexto.h"

namespace vorlet::controls {

qt::CustomControl* createControl(std::string_view name, QWidget* parent) {
    if (name == "elboton") return new elboton(parent);
    if (name == "ellabel") return new ellabel(parent);
    if (name == "eltexto") return new eltexto(parent);
    if (name == "elpanel") return new elpanel(parent);
    if (name == "elframe") return new elframe(parent);
    if (name == "elline3d") return new elline3d(parent);
    return nullptr;
}

}  // namespace vorlet::controls
