/*
 * Tests eltexto, a text field inside a sunken frame: where the field and the edge lines are
 * placed, how MaxChars limits typing, how key handlers can change keys, and what disabling does.
 * It also covers which properties are written and read back. Keys go as press and release pairs
 * straight to the inner Text1 field. Checks read Text(), the field's geometry and pixels from
 * snapshot().
 */
#include "controls/eltexto.h"

#include "ControlTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::controls;
using vorlet::test::pixelAt;

namespace {
struct TextFixture : ::testing::Test {
    QWidget window;
    // The asked height of 700 becomes 300 units, or 20 pixels. The window is not shown here, so
    // tests that need input show it themselves.
    eltexto* make(const qt::PropertyBag& bag = {}, float width = 1500) {
        return qt::placeControl<eltexto>(&window, "eltexto1", -1, bag, 0, 0, width, 700);
    }
    static void type(QWidget* w, const QString& text) {
        for (QChar ch : text) {
            // The key code is the upper-case letter and the text is the character itself, so
            // typing 'a' gives KeyDown 65 and KeyPress 97.
            const int key = ch.toUpper().unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }
};
}  // namespace

TEST_F(TextFixture, ResizePlacesFrameAndField) {
    auto* t = make();  // 100 x 20 px
    EXPECT_EQ(t->Height(), 300);
    for (int i = 0; i < 3; ++i) {
        t->Move(0, 0, 1500 + 150 * i, 300);
        // The field keeps a 4-pixel inset left and right, sits 2 pixels from the top and is 16
        // high at every width. At the last width, 1800 units or 120 pixels, the right edge line
        // runs down column 119.
        EXPECT_EQ(t->Text1->geometry(), QRect(4, 2, t->ScaleWidth() - 8, 16));
    }
    EXPECT_EQ(t->lineA[0]->X2(), 120);
    EXPECT_EQ(t->lineB[0]->X1(), 119);
    EXPECT_EQ(t->lineB[1]->X2(), 120);
}

TEST_F(TextFixture, SunkenEdgePixels) {
    qt::PropertyBag bag;
    bag.set("Color3DLight", std::uint32_t{0x0000FF});
    bag.set("Color3DDark", std::uint32_t{0x00FF00});
    auto* t = make(bag);
    const QImage img = t->snapshot();
    EXPECT_EQ(pixelAt(img, 50, 0), 0x00FF00u);   // top: dark
    EXPECT_EQ(pixelAt(img, 0, 10), 0x00FF00u);   // left: dark
    EXPECT_EQ(pixelAt(img, 99, 10), 0x0000FFu);  // right: light
    EXPECT_EQ(pixelAt(img, 99, 0), 0x00FF00u);   // the right edge starts one row down
    EXPECT_EQ(pixelAt(img, 50, 19), 0x0000FFu);  // bottom: light, on the last row
    EXPECT_EQ(pixelAt(img, 2, 10), 0x37463Eu);   // the margin
    EXPECT_EQ(t->Color3DLight(), 0x0000FFu);
    EXPECT_EQ(t->Color3DDark(), 0x00FF00u);
}

TEST_F(TextFixture, NarrowFaceGivesAnEmptyFieldNotANegativeOne) {
    auto* t = make({}, 75);  // 5 px
    // A 5-pixel face would leave 5 - 8 = -3 pixels for the field, which is held at 0.
    EXPECT_EQ(t->Text1->width(), 0);
    t->obtener_imagen_fondo(0, 0, 0, 128);  // and the blend draws nothing
}

TEST_F(TextFixture, MaxCharsLimitsTypingOnly) {
    auto* t = make();
    window.show();
    t->setText("");
    // 0: no limit.
    type(t->Text1, "abcdefghij");
    EXPECT_EQ(t->Text(), "abcdefghij");

    // With a limit of 4, only the first four typed letters are taken.
    t->setMaxChars(4);
    t->setText("");
    type(t->Text1, "abcdef");
    EXPECT_EQ(t->Text(), "abcd");

    // Text set from code is never cut.
    t->setText("a long name from code");
    EXPECT_EQ(t->Text(), "a long name from code");
    // Typing into it adds nothing, deleting still works.
    t->Text1->setCursorPosition(0);
    type(t->Text1, "x");
    EXPECT_EQ(t->Text(), "a long name from code");
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(t->Text1, &del);
    EXPECT_EQ(t->Text(), " long name from code");

    // A paste is cut to the room left.
    t->setText("ab");
    t->Text1->setCursorPosition(2);
    // With 2 characters already in, the limit of 4 leaves room for 2, so only 12 of the pasted
    // 123456 goes in.
    t->Text1->insert("123456");
    EXPECT_EQ(t->Text(), "ab12");
    EXPECT_EQ(t->MaxChars(), 4);
}

TEST_F(TextFixture, KeyEventsTravelByReference) {
    auto* t = make();
    window.show();
    t->setText("");
    std::vector<std::string> seen;
    t->connect("KeyDown", [&](qt::EventArgs& a) { seen.push_back("KeyDown " + std::to_string(a.KeyCode)); });
    t->connect("KeyUp", [&](qt::EventArgs& a) { seen.push_back("KeyUp " + std::to_string(a.KeyCode)); });
    t->connect("KeyPress", [&](qt::EventArgs& a) {
        seen.push_back("KeyPress " + std::to_string(a.KeyAscii));
        if (a.KeyAscii == 'x') a.KeyAscii = 0;             // swallowed
        if (a.KeyAscii == 'a') a.KeyAscii = 'A';           // replaced
    });
    // Handlers get KeyAscii by reference, where 0 drops the key and another value replaces it, so
    // typing a, x, b ends as Ab. Events come in the order KeyDown, KeyPress, KeyUp.
    type(t->Text1, "axb");
    EXPECT_EQ(t->Text(), "Ab");
    EXPECT_EQ(seen.front(), "KeyDown 65");
    EXPECT_EQ(seen[1], "KeyPress 97");
    EXPECT_EQ(seen[2], "KeyUp 65");
}

TEST_F(TextFixture, DisabledFieldTakesNoInputAndIsNotGreyed) {
    auto* t = make();
    window.show();
    const QImage before = t->snapshot();
    t->setEnabled(false);
    EXPECT_EQ(t->snapshot(), before);
    // Disabling removes focus from the field and lets mouse events pass through the control.
    EXPECT_EQ(t->Text1->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(t->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Nor when the whole window is disabled.
    t->setEnabled(true);
    window.setEnabled(false);
    EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(t->snapshot(), before);
}

TEST_F(TextFixture, MouseEventsComeFromTheField) {
    auto* t = make();
    window.show();
    test::EventLog log;
    log.attach(*t);
    test::click(t, {1, 10});  // the frame margin raises nothing
    EXPECT_TRUE(log.events.empty());
    // Mouse positions are relative to the field, not to the frame.
    test::click(t->Text1, {5, 6});
    EXPECT_EQ(log.joined(), "MouseDown 1 0 5 6, MouseUp 1 0 5 6, Click");
}

TEST_F(TextFixture, PropertyBagRoundTrip) {
    auto* t = make();
    qt::PropertyBag bag;
    t->WriteProperties(bag);
    EXPECT_TRUE(bag.empty());  // "Text" equals its default

    t->setText("");
    t->setFontSize(9.75f);
    t->setMaxChars(12);
    t->setForeColor(0xFFFFFF);
    // Written again after the changes, the empty Text now differs from its default and is stored.
    t->WriteProperties(bag);
    ASSERT_TRUE(bag.contains("text"));
    EXPECT_EQ(std::get<std::string>(*bag.find("Text")), "");
    // The font size is kept as a fixed-point number.
    ASSERT_TRUE(std::holds_alternative<qt::Currency>(*bag.find("FontSize")));
    // 9.75 is stored scaled by 10000, as 97500.
    EXPECT_EQ(std::get<qt::Currency>(*bag.find("FontSize")).scaled, 97500);

    auto* copy = make(bag);
    EXPECT_EQ(copy->Text(), "");
    EXPECT_FLOAT_EQ(copy->FontSize(), 9.75f);
    EXPECT_EQ(copy->MaxChars(), 12);
    EXPECT_EQ(copy->ForeColor(), 0xFFFFFFu);
}

TEST_F(TextFixture, CreatedStateDiffersFromPersistedDefaults) {
    // A control built directly keeps its constructor colours, while one placed with an empty bag
    // takes the persisted defaults, so the two differ.
    eltexto created;
    EXPECT_EQ(created.ForeColor(), 0xFFFFFFu);
    EXPECT_EQ(created.Color3DDark(), 0x222E28u);
    EXPECT_EQ(created.Color3DLight(), 0x809188u);
    auto* loaded = make();
    EXPECT_EQ(loaded->ForeColor(), 0xD3DED8u);
    EXPECT_EQ(loaded->Color3DDark(), 0x80000008u);
    EXPECT_EQ(loaded->Color3DLight(), 0x95AAA0u);
}

TEST_F(TextFixture, BackColorShowsOnlyInTheMarginAndFontsDoNotResizeTheField) {
    auto* t = make();
    t->setText("");
    t->setBackColor(0x0000FF);
    const QImage img = t->snapshot();
    EXPECT_EQ(pixelAt(img, 2, 10), 0x0000FFu);   // the margin
    EXPECT_EQ(pixelAt(img, 60, 10), 0x37463Eu);  // the text area keeps its colour
    // A larger font leaves the field at 92 by 16, which is the 100-pixel face less the 8-pixel
    // inset.
    t->setFontSize(20);
    EXPECT_EQ(t->Text1->geometry(), QRect(4, 2, 92, 16));
}
