/*
 * Tests of the New Sprite dialog, driven through the main window from the base fixture. Each test
 * may first open a saved three-frame document, then open the dialog with the main window's second
 * button and set its texts and lists. It then presses Ok or Cancel, or sends a close event, and
 * compares the main window's labels, buttons and list, and the global sprite document, with what
 * is expected. After the dialog closes, deferred deletes must run before the registry reports it
 * unloaded. A last group checks how typed text becomes a number.
 */
#include "windows/Form2.h"

#include "MainWindowFixture.h"
#include "controls/elboton.h"
#include "controls/elcombo.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/eltexto.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "support/TestSupport.h"
#include "windows/Form1.h"
#include "windows/Module1.h"

#include "support/QtTestEvents.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorlet;
using windows::Form1;
using windows::Form2;
using test::routedClick;

namespace {

// look() expects every enabled button's text colour to be kOn and every disabled one's to be kOff;
// kCaptionOn is the caption colour expected once a new sprite is set up.
constexpr std::uint32_t kOn = 0xFFFFFF, kOff = 0x808080, kCaptionOn = 0xD3DED8;
// After Ok, every pixel of the preview must be this one colour.
constexpr std::uint32_t kWell = 0x37463E;

// Everything the main window shows of the document.
struct MainLook {
    // In order: the captions of ellabel8, ellabel7, ellabel6, ellabel9 and ellabel10, then the
    // text of eltexto1.
    std::string name, size, origin, type, render, fileName;
    std::vector<bool> buttons;  // Open, New, Save, Import, Remove, Export, Clear
    int items;
    bool listEnabled;
    std::uint32_t captions;
    // The defaulted comparison lets one EXPECT_EQ check the whole window, and operator<< below
    // prints both sides when it fails.
    bool operator==(const MainLook&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MainLook& l) {
    os << l.name << " | " << l.size << " | " << l.origin << " | " << l.type << " | " << l.render
       << " | " << l.fileName << " | buttons";
    for (bool b : l.buttons) os << ' ' << b;
    return os << " | items " << l.items << " list " << l.listEnabled << " captions " << std::hex
              << l.captions;
}

// main and dialogs come from the base fixture; messages records what the program shows.
struct Form2Fixture : test::MainWindowFixture {
    // A document opened from a file: three frames, every document button on.
    void openDocument() {
        SpriteDocument doc;
        // A 4 by 2 sprite, so each frame below holds exactly 8 pixel indices.
        NewSprite(doc, 4, 2, 0, 0);
        for (int i = 0; i < 256; ++i) doc.SprPalette.Entries[i] = {std::uint8_t(i), 200, 100};
        for (int f = 0; f < 3; ++f) {
            doc.SprFrames.push_back(FrameData{std::vector<std::uint8_t>(8, std::uint8_t(f + 1))});
            doc.FrameOrder.push_back(f);
        }
        // The header count is set by hand to match the three frames pushed.
        doc.SprHeader.NumFrames = 3;
        const std::string path = dir.file("fire.spr");
        ASSERT_TRUE(SaveSprite(doc, path));
        // The queued path is the answer the file dialog gives when Open (elboton1) asks for a
        // file.
        dialogs.answers.push_back(QString::fromStdString(path));
        main->elboton1_Click();
        // An ASSERT here only ends this helper; the calling test carries on.
        ASSERT_EQ(main->List1->ListCount(), 3);
    }

    Form2& openNew() {
        main->elboton2_Click();
        // The registry finds the dialog by its type; it is loaded only while it is open.
        Form2* f = qt::Forms::find<Form2>();
        EXPECT_NE(f, nullptr);
        return *f;
    }

    MainLook look() const {
        std::vector<bool> buttons;
        for (controls::elboton* b : {main->elboton1, main->elboton2, main->elboton3, main->elboton4,
                                     main->elboton5, main->elboton6, main->elboton7}) {
            // Each button's colour is checked while its state is read, and a failure is labelled
            // with its caption.
            EXPECT_EQ(b->ForeColor(), b->Enabled() ? kOn : kOff) << b->Caption();
            buttons.push_back(b->Enabled());
        }
        // All five captions must share one colour, so only the first is kept in the result.
        const std::uint32_t captions = main->ellabel1->ForeColor();
        for (auto* c : {main->ellabel2, main->ellabel3, main->ellabel4, main->ellabel5})
            EXPECT_EQ(c->ForeColor(), captions);
        return {main->ellabel8->Caption(), main->ellabel7->Caption(), main->ellabel6->Caption(),
                main->ellabel9->Caption(), main->ellabel10->Caption(), main->eltexto1->Text(),
                buttons, main->List1->ListCount(), main->List1->isEnabled(), captions};
    }

    // Ok with these texts, the designed lists.
    void createWith(const std::string& width, const std::string& height) {
        Form2& f = openNew();
        f.eltexto2->setText(width);
        f.eltexto3->setText(height);
        // Calls the Ok handler directly, without event routing, so the list and combo choices stay
        // as designed.
        f.elboton2_Click();
        // Needed before the next openNew, or the closed dialog would still be found in the
        // registry.
        test::runDeferredDeletes();
    }

    test::TempDir dir;
    test::ScopedMessages messages;
};

TEST_F(Form2Fixture, OpensAsDesigned) {
    openDocument();
    Form2& f = openNew();
    // A document just opened is unmodified, so New asks nothing.
    EXPECT_TRUE(messages.shown().empty());   // nothing unsaved, nothing asked
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.opener(), main);

    EXPECT_EQ(f.elpanel1->Title(), "New Sprite");
    EXPECT_FALSE(f.elpanel1->Cerrar());
    const char* captions[] = {"Name:", "Size:", "x", "Type:", "Render:"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.ellabel1[i]->Caption(), captions[i]);
    EXPECT_EQ(f.eltexto1->Text(), "Untitled");
    EXPECT_EQ(f.eltexto1->ForeColor(), kOn);
    EXPECT_EQ(f.eltexto2->Text(), "32");
    EXPECT_EQ(f.eltexto3->Text(), "32");
    EXPECT_EQ(f.elboton2->Caption(), "Ok");
    EXPECT_EQ(f.elboton1->Caption(), "Cancel");
    for (controls::elcombo* c : {f.elcombo1, f.elcombo2}) EXPECT_EQ(c->ForeColor(), kOn);

    const std::vector<std::string> types = {"VP_PARALLEL_UPRIGHT", "FACING_UPRIGHT", "VP_PARALLEL",
                                            "ORIENTED", "VP_PARALLEL_ORIENTED"};
    const std::vector<std::string> formats = {"NORMAL", "ADDITIVE", "INDEXALPHA", "ALPHATEST"};
    ASSERT_EQ(f.elcombo1->ListCount(), 5);
    ASSERT_EQ(f.elcombo2->ListCount(), 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.elcombo1->GetList(std::int16_t(i)), types[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.elcombo2->GetList(std::int16_t(i)), formats[i]);
    // The designed selections are VP_PARALLEL and ADDITIVE, which become codes 2 and 1 in the
    // header.
    EXPECT_EQ(f.elcombo1->GetListIndex(), 2);
    EXPECT_EQ(f.elcombo2->GetListIndex(), 1);
}

TEST_F(Form2Fixture, OkOnTheDesignedValuesSetsUpAnEmptySprite) {
    openDocument();
    IsModified = true;   // New's question about it is answered No
    Form2& f = openNew();
    // The click goes through event delivery, not a direct call of the handler.
    routedClick(&f, f.elboton2);
    test::runDeferredDeletes();

    EXPECT_FALSE(qt::Forms::isLoaded<Form2>());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(IsNewSprite);
    EXPECT_FALSE(IsModified);
    // The list keeps its enabled state; only Import stays on.
    EXPECT_EQ(look(), (MainLook{"Untitled", "32 x 32", "-16, 16", "VP_PARALLEL", "ADDITIVE",
                                "Untitled", {true, true, false, true, false, false, false}, 0,
                                true, kCaptionOn}));

    const SpriteDocument& doc = spriteDocument();
    EXPECT_EQ(doc.SprHeader.Width, 32);
    EXPECT_EQ(doc.SprHeader.Height, 32);
    EXPECT_EQ(doc.SprHeader.SpriteType, 2);
    EXPECT_EQ(doc.SprHeader.TexFormat, 1);
    EXPECT_EQ(doc.SprHeader.NumFrames, 0);
    EXPECT_TRUE(doc.SprFrames.empty());
    EXPECT_TRUE(doc.FrameOrder.empty());
    // The origin is half the size, negative in x: 32 gives -16 and 16.
    EXPECT_EQ(doc.SprFrameHeader.OriginX, -16);
    EXPECT_EQ(doc.SprFrameHeader.OriginY, 16);

    // The preview no longer shows the old frame.
    const Surface& s = main->Picture1->surface();
    // ASSERT stops at the first pixel that differs, instead of reporting every one.
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x)
            ASSERT_EQ(std::uint32_t(s.Point(x, y)), kWell) << x << "," << y;
}

TEST_F(Form2Fixture, NewOnAFreshWindowLeavesTheListDisabled) {
    // Without a document opened first, the list was never enabled, and New leaves it that way.
    createWith("32", "32");
    const MainLook l = look();
    EXPECT_FALSE(l.listEnabled);
    EXPECT_EQ(l.buttons, (std::vector<bool>{true, true, false, true, false, false, false}));
}

TEST_F(Form2Fixture, TypedSizesBecomeTheSpriteAndTheOriginLabel) {
    struct Case {
        const char* width;
        const char* height;
        std::int32_t docWidth, docHeight;
        const char* sizeLabel;
        const char* originLabel;
        std::int32_t originX, originY;
    };
    // The size label repeats the typed text verbatim. The sizes and origin label come from the
    // text's leading number, and halves round to even. For example, "32.5" gives width 32 and
    // origin label -16.25, which rounds to -16; "33.5" gives width 34, but height 1 gives an
    // origin of 0.5, which rounds to 0. Text without a number counts as 0, and the label then
    // shows "-0".
    const Case cases[] = {
        {"33", "33", 33, 33, "33 x 33", "-16.5, 16.5", -16, 16},
        {"abc", "32", 0, 32, "abc x 32", "-0, 16", 0, 16},
        {"32.5", "32", 32, 32, "32.5 x 32", "-16.25, 16", -16, 16},
        {"33.5", "1", 34, 1, "33.5 x 1", "-16.75, 0.5", -17, 0},
        {"", "0", 0, 0, " x 0", "-0, 0", 0, 0},
        {" 64px", "-8", 64, -8, " 64px x -8", "-32, -4", -32, -4},
        {"1e2", "+7", 100, 7, "1e2 x +7", "-50, 3.5", -50, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        createWith(c.width, c.height);
        ASSERT_FALSE(qt::Forms::isLoaded<Form2>());
        const SpriteDocument& doc = spriteDocument();
        EXPECT_EQ(doc.SprHeader.Width, c.docWidth);
        EXPECT_EQ(doc.SprHeader.Height, c.docHeight);
        EXPECT_EQ(doc.SprFrameHeader.OriginX, c.originX);
        EXPECT_EQ(doc.SprFrameHeader.OriginY, c.originY);
        EXPECT_EQ(main->ellabel7->Caption(), c.sizeLabel);
        EXPECT_EQ(main->ellabel6->Caption(), c.originLabel);
    }
    // None of these texts, not even empty, negative or non-numeric ones, brings up a message.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Form2Fixture, TheChosenTypeAndRenderAreTheCodesPassedOn) {
    Form2& f = openNew();
    f.eltexto1->setText("smoke puff");
    f.elcombo1->SetListIndex(3);
    // The list index itself is the code stored in the header: index 3 gives SpriteType 3 and
    // TexFormat 3.
    f.elcombo2->SetListIndex(3);
    f.elboton2_Click();
    EXPECT_EQ(spriteDocument().SprHeader.SpriteType, 3);
    EXPECT_EQ(spriteDocument().SprHeader.TexFormat, 3);
    EXPECT_EQ(main->ellabel9->Caption(), "ORIENTED");
    EXPECT_EQ(main->ellabel10->Caption(), "ALPHATEST");
    EXPECT_EQ(main->ellabel8->Caption(), "smoke puff");
    EXPECT_EQ(main->eltexto1->Text(), "smoke puff");
    EXPECT_TRUE(main->elboton4->Enabled());
}

TEST_F(Form2Fixture, CancelAndAWindowManagerCloseChangeNothing) {
    openDocument();
    IsModified = true;   // New's question about it is answered No
    const MainLook before = look();
    const SpriteDocument docBefore = spriteDocument();
    // Both ways of closing are checked against the same snapshot; each pass opens a new dialog.
    for (bool byWindowManager : {false, true}) {
        SCOPED_TRACE(byWindowManager ? "window manager" : "Cancel");
        Form2& f = openNew();
        f.eltexto2->setText("100");
        f.elcombo2->SetListIndex(3);
        if (byWindowManager) {
            // Sent synchronously, as the window manager's close request would arrive.
            QCloseEvent close;
            QCoreApplication::sendEvent(&f, &close);
        } else {
            routedClick(&f, f.elboton1);
        }
        test::runDeferredDeletes();
        EXPECT_FALSE(qt::Forms::isLoaded<Form2>());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_EQ(look(), before);
        // Closing without Ok leaves the modified flag of the old document set.
        EXPECT_TRUE(IsModified);
        EXPECT_FALSE(IsNewSprite);
        EXPECT_EQ(spriteDocument().SprHeader.Width, docBefore.SprHeader.Width);
        EXPECT_EQ(spriteDocument().SprHeader.TexFormat, docBefore.SprHeader.TexFormat);
        EXPECT_EQ(spriteDocument().SprFrames.size(), docBefore.SprFrames.size());
    }
}

TEST_F(Form2Fixture, ReopeningStartsFromTheDesign) {
    Form2& f = openNew();
    f.eltexto1->setText("x");
    f.eltexto2->setText("7");
    f.elcombo1->SetListIndex(0);
    // Cancel, so the next opening must not carry these edits over.
    f.elboton1_Click();
    test::runDeferredDeletes();
    Form2& again = openNew();
    EXPECT_EQ(again.eltexto1->Text(), "Untitled");
    EXPECT_EQ(again.eltexto2->Text(), "32");
    EXPECT_EQ(again.elcombo1->GetListIndex(), 2);
    EXPECT_EQ(again.elcombo1->ListCount(), 5);
}

// A size no 32-bit number holds would overflow the conversion; it is
// refused with a message, and nothing else happens.
TEST_F(Form2Fixture, ASizeBeyondThirtyTwoBitsIsRefused) {
    // The opened document has width 4 and three frames, which the checks below use to show nothing
    // changed.
    openDocument();
    const MainLook before = look();
    // Above the largest 32-bit value, below the smallest, and infinity.
    for (const char* width : {"99999999999", "-3000000000", "1e999"}) {
        SCOPED_TRACE(width);
        // Cleared so each case expects exactly its own single message.
        messages.service().shown.clear();
        Form2* f = qt::Forms::find<Form2>();
        // A refused size leaves the dialog open, so only the first case opens it.
        if (!f) f = &openNew();
        f->eltexto2->setText(width);
        f->elboton2_Click();
        test::runDeferredDeletes();
        EXPECT_EQ(messages.shown(), (std::vector<std::string>{"Invalid Sprite Size."}));
        ASSERT_TRUE(qt::Forms::isLoaded<Form2>());
        // With the dialog still up, the main window stays disabled.
        EXPECT_FALSE(main->isEnabled());
        EXPECT_FALSE(IsNewSprite);
        EXPECT_EQ(spriteDocument().SprHeader.Width, 4);
        EXPECT_EQ(spriteDocument().SprFrames.size(), 3u);
    }
    // The largest size that fits goes through.
    Form2& f = *qt::Forms::find<Form2>();
    // INT32_MAX itself is accepted and stored unchanged as the width.
    f.eltexto2->setText("2147483647");
    f.elboton2_Click();
    EXPECT_EQ(spriteDocument().SprHeader.Width, 2147483647);
    main->setEnabled(true);
    EXPECT_EQ(look().buttons, (std::vector<bool>{true, true, false, true, false, false, false}));
}

TEST(Form2Numbers, LeadingNumberOfATypedText) {
    const std::pair<const char*, double> cases[] = {
        {"32", 32},       {"", 0},         {"abc", 0},       {"12abc", 12},  {"  12", 12},
        {"+5", 5},        {"-3.5x", -3.5}, {".5", 0.5},      {"5.", 5},      {"1e2", 100},
        {"1e", 1},        {"2E-1", 0.2},   {"-", 0},         {".", 0},       {"1 2", 1},
        {"0x10", 0},      {"1e-999", 0},   {"32,5", 32},
    };
    // The value is the longest numeric prefix after leading spaces. A hex prefix is not read
    // ("0x10" gives 0), a comma ends the number ("32,5" gives 32), a bare exponent is dropped
    // ("1e" gives 1), and underflow gives 0.
    for (const auto& [text, value] : cases) EXPECT_EQ(Form2::LeadingNumber(text), value) << text;
    // Overflow gives infinity instead of an error.
    EXPECT_TRUE(std::isinf(Form2::LeadingNumber("1e999")));
    EXPECT_LT(Form2::LeadingNumber("-1e999"), 0);
}

}  // namespace
