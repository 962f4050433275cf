/*
 * Tests the elframe and elline3d controls, then control creation by class name. Each test places a
 * control into a plain QWidget through qt::placeControl, passing a property bag and a position and
 * size in units of 15 per pixel. It then checks the edge lines' coordinates, the pixel colours of
 * snapshot(), the events logged, and what WriteProperties writes back.
 */
#include "controls/elframe.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::distinctEdges;
using vorlet::test::kDark;
using vorlet::test::kLight;
using vorlet::test::pixelAt;

// 1500 by 750 units is a 100 by 50 pixel frame. distinctEdges gives the light and dark edges
// different colours, so each edge pixel shows which line drew it: LineB[0] runs down the right
// edge at x 99, and LineB[1] runs along the bottom at y 49 out to x 100.
TEST(elframe, EdgesOfA100By50Frame) {
    QWidget window;
    auto* f = qt::placeControl<elframe>(&window, "elframe1", -1, distinctEdges(), 0, 0, 1500, 750);
    EXPECT_EQ(f->Width(), 1500);  // takes any size
    EXPECT_EQ(f->Height(), 750);
    EXPECT_EQ(f->LineB[0]->X1(), 99);
    EXPECT_EQ(f->LineB[0]->Y2(), 49);
    EXPECT_EQ(f->LineB[1]->Y1(), 49);
    EXPECT_EQ(f->LineB[1]->X2(), 100);
    const QImage img = f->snapshot();
    EXPECT_EQ(pixelAt(img, 50, 0), kDark);    // top
    EXPECT_EQ(pixelAt(img, 99, 0), kDark);    // top wins the corner
    EXPECT_EQ(pixelAt(img, 0, 25), kDark);    // left
    EXPECT_EQ(pixelAt(img, 99, 25), kLight);  // right
    EXPECT_EQ(pixelAt(img, 50, 49), kLight);  // bottom
    EXPECT_EQ(pixelAt(img, 0, 49), kLight);   // left ends above the bottom row
    // The interior shows the face colour, the same value a placed frame reports from BackColor in
    // the next test.
    EXPECT_EQ(pixelAt(img, 50, 25), 0x44584Cu);
    EXPECT_EQ(f->Color3DLight(), kLight);
    EXPECT_EQ(f->Color3DDark(), kDark);

    // Disabling must leave every pixel as it was; the frame has no disabled look.
    const QImage before = f->snapshot();
    f->setEnabled(false);
    EXPECT_EQ(f->snapshot(), before);
}

// A frame that is only constructed reports a different BackColor from one placed with an empty
// bag, so placement sets the defaults. A freshly placed frame writes nothing, because only changed
// values are stored.
TEST(elframe, DesignFaceOnlyBeforeProperties) {
    elframe created;
    EXPECT_EQ(created.BackColor(), 0x37463Eu);
    QWidget window;
    auto* f = qt::placeControl<elframe>(&window, "elframe1", -1, {}, 0, 0, 1500, 750);
    EXPECT_EQ(f->BackColor(), 0x44584Cu);
    qt::PropertyBag bag;
    f->WriteProperties(bag);
    EXPECT_TRUE(bag.empty());
    // These two values swap the usual edge colours. The frame placed from the written bag shows
    // them on LineB[1] and LineA[1], so both survive the round trip and reach the lines.
    f->setColor3DLight(0x222E28);
    f->setColor3DDark(0x95AAA0);
    f->WriteProperties(bag);
    auto* raised = qt::placeControl<elframe>(&window, "elframe2", -1, bag, 0, 0, 1500, 750);
    EXPECT_EQ(raised->LineB[1]->BorderColor(), 0x222E28u);
    EXPECT_EQ(raised->LineA[1]->BorderColor(), 0x95AAA0u);
}

// The index 2 given to placeControl comes back in the event arguments. A double click logs press,
// release, Click, DblClick and a second MouseUp, each with button 1, shift 0 and the point in
// pixels.
TEST(elframe, EventsFromTheFace) {
    QWidget window;
    auto* f = qt::placeControl<elframe>(&window, "elframe1", 2, {}, 0, 0, 1500, 750);
    test::EventLog log;
    log.attach(*f);
    test::doubleClick(f, {10, 10});
    EXPECT_EQ(log.joined(), "MouseDown 1 0 10 10, MouseUp 1 0 10 10, Click, DblClick, MouseUp 1 0 10 10");
    EXPECT_EQ(log.args.front().Index, 2);
}

// At 15 by 15 units the frame is one pixel, and blending from its own device context leaves that
// pixel at the face colour.
TEST(elframe, TinyFrameBlendsNothing) {
    QWidget window;
    auto* f = qt::placeControl<elframe>(&window, "elframe1", -1, {}, 0, 0, 15, 15);
    f->obtener_imagen_fondo(f->get_the_hdc(), 0, 0, 300);
    EXPECT_EQ(f->pixel(0, 0), 0x44584Cu);
}

// The height always comes out as 30 units, or 2 pixels. A width of 10 comes back as 30 while 3000
// is kept, and both lines stretch to the final width.
TEST(elline3d, SizeStepAndLines) {
    QWidget window;
    struct Case {
        float width, height, wantWidth;
    };
    for (Case c : {Case{10, 300, 30}, Case{3000, 15, 3000}}) {
        auto* l = qt::placeControl<elline3d>(&window, "elline3d1", -1, {}, 0, 0, c.width, c.height);
        EXPECT_EQ(l->Width(), c.wantWidth);
        EXPECT_EQ(l->Height(), 30);
        EXPECT_EQ(l->Line1->X2(), c.wantWidth);
        EXPECT_EQ(l->Line2->X2(), c.wantWidth);
    }
    qt::PropertyBag bag;
    bag.set("Color3DDark", std::uint32_t{0x222E28});
    // Only Color3DDark is stored: the top row takes it, the bottom row keeps the default light
    // colour, and WriteProperties writes back just that one entry.
    auto* l = qt::placeControl<elline3d>(&window, "elline3d1", -1, bag, 0, 0, 1500, 30);
    const QImage img = l->snapshot();
    ASSERT_EQ(img.height(), 2);
    EXPECT_EQ(pixelAt(img, 0, 0), 0x222E28u);
    EXPECT_EQ(pixelAt(img, 99, 0), 0x222E28u);
    EXPECT_EQ(pixelAt(img, 0, 1), 0x95AAA0u);
    EXPECT_EQ(pixelAt(img, 99, 1), 0x95AAA0u);
    EXPECT_EQ(l->Color3DLight(), 0x95AAA0u);
    qt::PropertyBag out;
    l->WriteProperties(out);
    EXPECT_EQ(out.size(), 1u);
}

#include "controls/ControlFactory.h"
#include "controls/elboton.h"

// hostControl applies the bag to what createControl built, here the caption. The button ends up
// 500 units wide, not the 100 asked for. Every listed class name yields a control, and an unknown
// name yields nullptr.
TEST(ControlFactory, MakesControlsByClassNameForWindowTables) {
    QWidget window;
    qt::PropertyBag bag;
    bag.set("caption", std::string("Ok"));
    auto* c = qt::hostControl(controls::createControl("elboton", &window), "elboton1", 0, bag, 0, 0, 100, 100);
    auto* b = dynamic_cast<elboton*>(c);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption(), "Ok");
    EXPECT_EQ(b->Width(), 500);
    EXPECT_EQ(b->Index(), 0);
    for (const char* name : {"ellabel", "eltexto", "elpanel", "elframe", "elline3d", "elcheck", "elradio",
                             "elprogress", "elcombo"})
        EXPECT_NE(controls::createControl(name, &window), nullptr) << name;
    EXPECT_EQ(controls::createControl("ComboBox", &window), nullptr);
}
