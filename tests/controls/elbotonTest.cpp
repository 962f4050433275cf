#include "controls/elboton.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::pixelAt;

TEST(elboton, Smoke) {
    QWidget window;
    auto* b = qt::placeControl<elboton>(&window, "elboton1", -1, qt::PropertyBag{}, 0, 0, 1200, 500);
    EXPECT_EQ(b->Height(), 360);
    EXPECT_EQ(b->Caption(), "Boton");
}
