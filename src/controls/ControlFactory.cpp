/*
 * Builds a skinned control from its class name by checking the name against each known class in
 * turn and constructing the matching type on the given parent. Any other name, including an empty
 * one, gives null.
 */
#include "controls/ControlFactory.h"

#include "controls/elboton.h"
#include "controls/elcheck.h"
#include "controls/elcombo.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/elprogress.h"
#include "controls/elradio.h"
#include "controls/eltexto.h"

namespace vorlet::controls {

qt::CustomControl* createControl(std::string_view name, QWidget* parent) {
    if (name == "elboton") return new elboton(parent);
    if (name == "ellabel") return new ellabel(parent);
    if (name == "eltexto") return new eltexto(parent);
    if (name == "elpanel") return new elpanel(parent);
    if (name == "elframe") return new elframe(parent);
    if (name == "elline3d") return new elline3d(parent);
    if (name == "elcheck") return new elcheck(parent);
    if (name == "elradio") return new elradio(parent);
    if (name == "elprogress") return new elprogress(parent);
    if (name == "elcombo") return new elcombo(parent);
    // Matching is exact and case-sensitive, so "ElBoton" or "elboton " reaches this line and gives
    // null.
    return nullptr;
}

}  // namespace vorlet::controls
