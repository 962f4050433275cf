#include "platform/qt/CustomControl.h"
#include "platform/qt/SkinColor.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorlet::qt;

namespace {

std::uint32_t at(const QImage& img, int x, int y) { return fromQRgb(img.pixel(x, y)); }

void mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A face with two overlapping labels and a log of what each piece received.
struct Stage : ::testing::Test {
    SkinFace face;
    SkinLabel* back = nullptr;
    SkinLabel* front = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        face.setPixelSize(100, 40);
        face.setBackColor(0x000000);
        back = face.addLabel("back");
        front = face.addLabel("front");
        back->move(0, 0, 60, 20);
        front->move(40, 10, 40, 20);
        hook(face.faceHandlers, "face");
        hook(back->handlers, "back");
        hook(front->handlers, "front");
    }
    void hook(PieceHandlers& h, const std::string& who) {
        h.Click = [this, who] { log.push_back(who + " Click"); };
        h.DblClick = [this, who] { log.push_back(who + " DblClick"); };
        h.MouseDown = [this, who](MouseArgs& a) { log.push_back(who + " Down " + xy(a)); };
        h.MouseMove = [this, who](MouseArgs& a) { log.push_back(who + " Move " + xy(a)); };
        h.MouseUp = [this, who](MouseArgs& a) { log.push_back(who + " Up " + xy(a)); };
    }
    static std::string xy(const MouseArgs& a) {
        return std::to_string(a.Button) + " " + std::to_string(static_cast<int>(a.X)) + "," +
               std::to_string(static_cast<int>(a.Y));
    }
};

}  // namespace

TEST_F(Stage, FrontMostVisibleEnabledLabelTakesThePress) {
    struct Case {
        QPointF pos;
        bool frontVisible, frontEnabled;
        std::string want;
    };
    const Case cases[] = {
        {{50, 15}, true, true, "front Down 1 10,5"},
        {{50, 15}, false, true, "back Down 1 50,15"},  // hidden: the one behind
        {{50, 15}, true, false, "back Down 1 50,15"},  // disabled: the one behind
        {{70, 25}, true, false, "face Down 1 70,25"},
        {{90, 35}, true, true, "face Down 1 90,35"},
    };
    for (const Case& c : cases) {
        log.clear();
        front->setVisible(c.frontVisible);
        front->setEnabled(c.frontEnabled);
        mouse(&face, QEvent::MouseButtonPress, c.pos, Qt::LeftButton, Qt::LeftButton);
        mouse(&face, QEvent::MouseButtonRelease, c.pos, Qt::LeftButton, Qt::NoButton);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.want);
    }
}

TEST_F(Stage, CaptureFromPressToRelease) {
    mouse(&face, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(&face, QEvent::MouseMove, {90, 35}, Qt::NoButton, Qt::LeftButton);
    mouse(&face, QEvent::MouseButtonRelease, {90, 35}, Qt::LeftButton, Qt::NoButton);
    // Released away from the label: no click; then moves go where the pointer is.
    mouse(&face, QEvent::MouseMove, {92, 36}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log, (std::vector<std::string>{"back Down 1 5,5", "back Move 1 90,35", "back Up 1 90,35",
                                             "face Move 0 92,36"}));
}

TEST_F(Stage, DoubleClickOrder) {
    mouse(&face, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(&face, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    mouse(&face, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(&face, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, (std::vector<std::string>{"back Down 1 5,5", "back Up 1 5,5", "back Click",
                                             "back DblClick", "back Up 1 5,5"}));
    // The next single click is a click again.
    log.clear();
    mouse(&face, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(&face, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.back(), "back Click");
}

TEST_F(Stage, DisabledFaceTakesNothing) {
    face.setInputEnabled(false);
    EXPECT_TRUE(face.testAttribute(Qt::WA_TransparentForMouseEvents));
    mouse(&face, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(&face, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(log.empty());
}

TEST(SkinFaceLines, EndPointExcludedAndFractionsRounded) {
    SkinFace face;
    face.setPixelSize(10, 6);
    face.setBackColor(0x000000);
    SkinLine* h = face.addLine("h");
    SkinLine* v = face.addLine("v");
    h->setBorderColor(0x0000FF);
    v->setBorderColor(0x00FF00);
    h->setPoints(0, 0, 10, 0);             // the whole first row
    v->setPoints(9.4f, 1, 9.4f, 5);        // x rounds to 9; rows 1..4
    const QImage img = face.snapshot();
    for (int x = 0; x < 10; ++x) EXPECT_EQ(at(img, x, 0), 0x0000FFu) << x;
    for (int y = 1; y < 5; ++y) EXPECT_EQ(at(img, 9, y), 0x00FF00u) << y;
    EXPECT_EQ(at(img, 9, 5), 0u);  // the end point is not drawn
    EXPECT_EQ(at(img, 8, 3), 0u);
    // Twice 2.5 rounds to 2 (half to even).
    h->setPoints(0, 2.5f, 3, 2.5f);
    const QImage again = face.snapshot();
    EXPECT_EQ(at(again, 1, 2), 0x0000FFu);
    EXPECT_EQ(at(again, 1, 3), 0u);
}

TEST(SkinFaceLines, LaterPiecesLieInFront) {
    SkinFace face;
    face.setPixelSize(4, 4);
    SkinLine* a = face.addLine("a");
    SkinLine* b = face.addLine("b");
    a->setPoints(0, 0, 4, 0);
    b->setPoints(0, 0, 0, 4);
    a->setBorderColor(0x0000FF);
    b->setBorderColor(0x00FF00);
    EXPECT_EQ(at(face.snapshot(), 0, 0), 0x00FF00u);
}

TEST(SkinFaceImage, PersistsUntilClearedAndGrowsWithBackColour) {
    SkinFace face;
    face.setPixelSize(4, 4);
    face.setBackColor(0x112233);
    face.setPixel(1, 1, 0xABCDEF);
    EXPECT_EQ(face.pixel(1, 1), 0xABCDEFu);
    face.setPixelSize(8, 8);
    EXPECT_EQ(face.pixel(1, 1), 0xABCDEFu);  // kept
    EXPECT_EQ(face.pixel(6, 6), 0x112233u);  // new area
    face.Cls();
    EXPECT_EQ(face.pixel(1, 1), 0x112233u);
    face.setPixel(-1, 99, 0);  // outside: ignored
}

namespace {
// A control that resizes itself the way the skinned ones do, counting steps.
struct Counting : CustomControl {
    using CustomControl::CustomControl;
    int resizes = 0;
    std::vector<std::string> order;
    void readProperties(const PropertyBag&) override { order.push_back("read"); }
    void UserControl_Resize() override {
        ++resizes;
        order.push_back("resize");
        setHeight(360);
    }
    void UserControl_Paint() override { order.push_back("paint"); }
};
}  // namespace

TEST(CustomControlHost, CreateReadResizePaintAndResizeEvenWhenUnchanged) {
    QWidget window;
    auto* c = placeControl<Counting>(&window, "c", -1, {}, 0, 0, 1200, 360);
    EXPECT_EQ(c->resizes, 1);
    c->snapshot();
    ASSERT_GE(c->order.size(), 3u);
    EXPECT_EQ(c->order[0], "read");
    EXPECT_EQ(c->order[1], "resize");
    EXPECT_EQ(c->order[2], "paint");
    c->Move(0, 0, 1200, 360);  // same size: the step still runs
    EXPECT_EQ(c->resizes, 2);
    c->Move(0, 0, 1200, 500);  // the step sets the height back and runs once more
    EXPECT_EQ(c->resizes, 4);
    EXPECT_EQ(c->Height(), 360);
}

TEST(CustomControlHost, OwnFlagsSurviveAHiddenDisabledWindow) {
    QWidget window;
    auto* c = placeControl<Counting>(&window, "c", -1, {}, 0, 0, 1200, 360);
    EXPECT_TRUE(c->Visible());  // the window is not shown, the control is
    EXPECT_FALSE(c->isVisible());
    window.setEnabled(false);
    EXPECT_TRUE(c->Enabled());
    c->setEnabled(false);
    window.setEnabled(true);
    EXPECT_FALSE(c->Enabled());
}

namespace {

// A face that counts its paints.
struct Painted : SkinFace {
    using SkinFace::SkinFace;
    int paints = 0;
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        SkinFace::paintEvent(e);
    }
};

}  // namespace

// Disabling a window (as every dialog does to its opener, and the import to
// its own window) changes nothing a face shows, so its faces are not painted
// again; a change to a face still is.
TEST(SkinFaceImage, DisablingTheWindowDoesNotRepaintItsFaces) {
    QWidget window;
    window.resize(60, 40);
    auto* face = new Painted(&window);
    face->setPixelSize(40, 20);
    window.show();
    QApplication::processEvents();
    face->paints = 0;

    window.setEnabled(false);
    QApplication::processEvents();
    window.setEnabled(true);
    QApplication::processEvents();
    EXPECT_EQ(face->paints, 0);

    face->setPixel(1, 1, 0xFFFFFF);
    QApplication::processEvents();
    EXPECT_EQ(face->paints, 1);
}

// A long job sets a label's text many times between two runs of the event
// loop, mostly back to what is shown: the face is painted again only when,
// as the loop runs, its pieces draw something new, and then in that run. A
// copy of the face taken meanwhile shows the pieces as they are.
TEST(SkinFaceImage, PiecesSetBackToWhatIsShownPaintNothing) {
    QWidget window;
    window.resize(200, 40);
    auto* face = new Painted(&window);
    face->setPixelSize(180, 20);
    SkinLabel* step = face->addLabel("Step");
    step->move(2, 2, 170, 16);
    step->setForeColor(0xFFFFFF);
    step->setCaption("Loading Picture...");
    window.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    face->paints = 0;

    // Through other texts and back, then the yield settles and runs the loop.
    for (int k = 0; k < 3; ++k)
        for (const char* text : {"Dithering...", "Picture Color Lookup...", "Loading Picture..."})
            step->setCaption(text);
    SkinFace::commitPieceChanges();
    QApplication::processEvents();
    EXPECT_EQ(face->paints, 0);
    // From the event loop alone (no yield): nothing either.
    step->setCaption("Dithering...");
    step->setCaption("Loading Picture...");
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(face->paints, 0);

    // A new text is painted in the run the yield starts.
    step->setCaption("Frame 7");
    const QImage copy = face->snapshot();
    face->paints = 0;
    SkinFace::commitPieceChanges();
    QApplication::processEvents();
    EXPECT_EQ(face->paints, 1);
    EXPECT_EQ(face->snapshot(), copy);
    // And by the event loop alone, in its next runs (the copy above was a
    // paint too).
    step->setCaption("Frame 8");
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(face->paints, 3);

    // A copy taken while a change waits leaves the screen unknown: the next
    // settling paints, even back to what the screen showed.
    step->setCaption("Frame 9");
    face->snapshot();
    step->setCaption("Frame 8");
    SkinFace::commitPieceChanges();
    QApplication::processEvents();
    EXPECT_EQ(face->paints, 5);  // the copy, and the screen
}
