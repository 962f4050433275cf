/*
 * Exercises the picture-import window through Form4Fixture. Each test builds a sprite of a given
 * size and texture format, opens the window from the main window's import button, and points its
 * folder list at a scratch folder of pictures written in code. It then drives the window's
 * handlers directly, or through Qt events, and checks the controls, fields and captured messages.
 * Messages go to ScopedMessages rather than on screen, so each check reads messages.shown(). The
 * fixture's helpers must run in order: open, then showFolder or fileType, then select.
 */
#include "windows/Form4.h"

#include "Form4TestSupport.h"

#include "controls/elframe.h"
#include "platform/qt/ListBox.h"
#include "windows/Form6.h"

#include <QDir>

#include <filesystem>

using namespace vorlet;
using namespace vorlet::test;
using windows::Form1;
using windows::Form4;

namespace {

// Colours are 0x00BBGGRR, so kRed keeps its red in the low byte. kGrey is the disabled text
// colour, kText the enabled one and kAccent the Pick button in pick mode, as the assertions below
// use them.
constexpr std::uint32_t kGrey = 0x808080, kText = 0xD3DED8, kAccent = 0x50B5C4;
// In this byte order 0xFF0000 is blue, which is why kBlue and kRed look swapped against the usual
// 0xRRGGBB notation.
constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// Returns the label's visibility and checks that each radio button's visibility and enabled state
// match it, so one EXPECT at the call covers the whole size-options group.
bool optionsShown(const Form4& f) {
    const bool shown = f.ellabel6->Visible();
    for (auto* r : f.elradio1) {
        EXPECT_EQ(r->Visible(), shown);
        EXPECT_EQ(r->Enabled(), shown);
    }
    return shown;
}

using Form4Window = Form4Fixture;

// Format 0 and an empty scratch folder: nothing is previewed, so the picture size reads ? and the
// type list starts on its first pattern.
TEST_F(Form4Window, LoadsAsDesignedFromTheImportButton) {
    Form4& f = open(32, 32, 0);
    // While this window is open the main window stays disabled; the Cancel test below checks that
    // it comes back.
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(f.size(), QSize(752, 503));
    EXPECT_EQ(f.ellabel5->Caption(), "32x32");
    EXPECT_EQ(f.ellabel3->Caption(), "?");
    EXPECT_EQ(f.Combo1->ListCount(), 4);
    const char* patterns[] = {"*.bmp", "*.jpg", "*.tga", "*.pcx"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.Combo1->GetList(std::int16_t(i)), patterns[i]);
    EXPECT_EQ(f.Combo1->GetListIndex(), 0);
    EXPECT_EQ(f.File1->Pattern(), "*.bmp");
    EXPECT_EQ(f.File1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(f.m_ColorPicked);
    EXPECT_FALSE(optionsShown(f));
    EXPECT_EQ(f.elradio1[0]->Caption(), "Set Sprite To 256x256");
    EXPECT_TRUE(f.elradio1[0]->Value());
    EXPECT_EQ(f.elradio1[1]->Caption(), "Resize Pictures To 256x256");
    EXPECT_FALSE(f.elradio1[1]->Value());
    EXPECT_EQ(f.elboton1->Caption(), "Pick");
    EXPECT_EQ(f.elboton1->toolTip(), "Pick Transparent Color From Picture");
    EXPECT_EQ(f.Picture2->surface().BackColor(), 0u);
    EXPECT_FALSE(f.Buffer1->isVisible());
    EXPECT_FALSE(f.Buffer2->isVisible());
    EXPECT_FALSE(f.taviPalette->isVisible());
}

// The transparent-colour picker is offered to the two alpha formats only.
TEST_F(Form4Window, PickIsEnabledOnlyForTheAlphaFormats) {
    // Formats 0 and 1 leave the Pick button and its label grey and disabled, while formats 2 and 3
    // enable both in the text colour.
    struct Case {
        int format;
        bool pick;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        Form4& f = open(32, 32, c.format);
        EXPECT_EQ(f.elboton1->Enabled(), c.pick) << c.format;
        EXPECT_EQ(f.elboton1->ForeColor(), c.pick ? kText : kGrey) << c.format;
        EXPECT_EQ(f.ellabel1->ForeColor(), c.pick ? kText : kGrey) << c.format;
        // Cancel unloads through deferred deletion, so runDeferredDeletes must run before isLoaded
        // can report the window gone and before the next case opens another.
        f.elboton3_Click();  // Cancel
        runDeferredDeletes();
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(qt::Forms::isLoaded<Form4>());
    }
}

// Two BMPs differ only in the case of their extension. The default *.bmp pattern lists both, and
// combo positions 2 and 3 pick *.tga and *.pcx.
TEST_F(Form4Window, FileTypesFilterTheListWithoutRegardToCase) {
    ASSERT_TRUE(writeBmp(dir.file("a.bmp"), 4, 4, solid(kRed)));
    ASSERT_TRUE(writeBmp(dir.file("B.BMP"), 4, 4, solid(kRed)));
    ASSERT_TRUE(writeTga(dir.file("c.tga"), 4, 4, solid(kRed)));
    ASSERT_TRUE(writePcx(dir.file("d.pcx"), 4, 4, solid(kRed)));
    Form4& f = open();
    // a.bmp and B.BMP both match, while the TGA and PCX files do not.
    EXPECT_EQ(f.File1->ListCount(), 2);
    fileType(2);
    ASSERT_EQ(f.File1->ListCount(), 1);
    EXPECT_EQ(f.File1->List(0), "c.tga");
    fileType(3);
    ASSERT_EQ(f.File1->ListCount(), 1);
    EXPECT_EQ(f.File1->List(0), "d.pcx");
}

// Against a 32x32 sprite, a picture of the same size hides the options. A 64x48 picture shows
// them, offering either its own size for the sprite or the sprite's size for the picture, and it
// loads into the preview 64 pixels wide.
TEST_F(Form4Window, SizeOptionsAppearExactlyWhenThePicturesSizeDiffers) {
    ASSERT_TRUE(writeBmp(dir.file("s32.bmp"), 32, 32, solid(kRed)));
    ASSERT_TRUE(writeBmp(dir.file("s64.bmp"), 64, 48, solid(kGreen)));
    Form4& f = open(32, 32);

    select({"s32.bmp"});
    EXPECT_FALSE(optionsShown(f));
    EXPECT_EQ(f.ellabel3->Caption(), "32x32");

    select({"s64.bmp"});
    EXPECT_TRUE(optionsShown(f));
    EXPECT_EQ(f.ellabel6->Caption(), "Sizes Dont Match:");
    EXPECT_EQ(f.elradio1[0]->Caption(), "Set Sprite To 64x48");
    EXPECT_EQ(f.elradio1[1]->Caption(), "Resize Pictures To 32x32");
    EXPECT_EQ(f.m_PicWidth, 64);
    EXPECT_EQ(f.m_PicHeight, 48);
    EXPECT_EQ(f.ellabel3->Caption(), "64x48");
    EXPECT_EQ(f.Picture1->surface().ScaleWidth(), 64);

    // The choice is the user's and survives the next check.
    f.elradio1[1]->setValue(true);
    // setValue alone does not run the handler, so elradio1_Click follows it as a real click would;
    // afterwards the other button reads false.
    f.elradio1_Click(1);
    EXPECT_FALSE(f.elradio1[0]->Value());
    select({"s32.bmp"});
    EXPECT_FALSE(optionsShown(f));
    select({"s64.bmp"});
    EXPECT_TRUE(optionsShown(f));
    EXPECT_FALSE(f.elradio1[0]->Value());
    EXPECT_TRUE(f.elradio1[1]->Value());
    f.elradio1[0]->setValue(true);
    f.elradio1_Click(0);
    EXPECT_FALSE(f.elradio1[1]->Value());
    // No selection here is an error, so nothing is reported.
    EXPECT_TRUE(messages.shown().empty());
}

// Each problem has its message; the offending entry is deselected, the
// options are hidden, and the preview keeps what it showed.
TEST_F(Form4Window, SelectionProblemsAreReportedAndDeselected) {
    ASSERT_TRUE(writeBmp(dir.file("a16.bmp"), 16, 16, solid(kBlue)));
    ASSERT_TRUE(writeBmp(dir.file("b32.bmp"), 32, 32, solid(kRed)));
    ASSERT_TRUE(writeBmp(dir.file("c64.bmp"), 64, 64, solid(kRed)));
    // Exactly 256 x 256 sits at the limit and is accepted without a message.
    ASSERT_TRUE(writeBmp(dir.file("d256.bmp"), 256, 256, solid(kGreen)));
    // A width of 257 is over the limit even though the height is only 10.
    ASSERT_TRUE(writeBmp(dir.file("e257.bmp"), 257, 10, solid(kGreen)));
    // Eighty 'Q' bytes are no BMP at all, which gives the bad-format message.
    ASSERT_TRUE(writeFile(dir.file("x.bmp"), Bytes(80, 'Q')));
    ASSERT_TRUE(writeBmp(dir.file("z.bmp"), 32, 32, solid(kGreen)));

    // In the mismatch case b32.bmp is the entry deselected, not a16.bmp, which select makes
    // current.
    struct Case {
        std::initializer_list<const char*> picks;
        const char* message;      // "" for none
        const char* deselected;   // "" for none
    } cases[] = {
        {{"d256.bmp"}, "", ""},
        {{"e257.bmp"}, "File: e257.bmp With Size Greater Than 256 x 256.", "e257.bmp"},
        {{"b32.bmp", "a16.bmp"}, "All Selected Pictures Must Have Same Size.", "b32.bmp"},
        {{"x.bmp"}, "File: x.bmp Bad Format/Corrupt.", "x.bmp"},
        // The check stops at the first problem: z.bmp is not examined.
        {{"c64.bmp", "e257.bmp", "z.bmp"}, "File: e257.bmp With Size Greater Than 256 x 256.",
         "e257.bmp"},
    };
    Form4& f = open(32, 32);
    for (const Case& c : cases) {
        // The 32x32 z.bmp goes into the preview first, so a 32x32 caption after a failing case
        // proves the preview was not reloaded. The capture is then cleared so that only the case's
        // own messages count.
        select({"z.bmp"});  // a good picture in the preview first
        messages.service().shown.clear();
        select(c.picks);
        // The first pick labels each case in the failure output.
        const std::string label = *c.picks.begin();
        if (*c.message) {
            ASSERT_EQ(messages.shown().size(), 1u) << label;
            EXPECT_EQ(messages.shown()[0], c.message);
            EXPECT_FALSE(selected(c.deselected)) << label;
            EXPECT_FALSE(optionsShown(f)) << label;
            EXPECT_EQ(f.ellabel3->Caption(), "32x32") << label;  // not reloaded
        } else {
            EXPECT_TRUE(messages.shown().empty()) << label;
        }
        // Every pick except the deselected one must stay selected, including z.bmp in the last
        // case.
        for (const char* p : c.picks)
            if (std::string(p) != c.deselected) {
                EXPECT_TRUE(selected(p)) << p;
            }
    }
}

// TGA and PCX sizes come from the files themselves. A 20x10 TGA against a 32x32 sprite shows the
// options, 20x10 with 10x20 is a mismatch, and a 32x32 PCX matches.
TEST_F(Form4Window, TgaAndPcxSizesAreReadByTheirReaders) {
    ASSERT_TRUE(writeTga(dir.file("a.tga"), 20, 10, solid(kRed)));
    ASSERT_TRUE(writeTga(dir.file("b.tga"), 10, 20, solid(kRed)));
    ASSERT_TRUE(writePcx(dir.file("a.pcx"), 32, 32, solid(kRed)));
    // Ten zero bytes make a PCX that is reported as bad.
    ASSERT_TRUE(writeFile(dir.file("bad.pcx"), Bytes(10, 0)));
    Form4& f = open(32, 32);
    fileType(2);
    select({"a.tga"});
    EXPECT_TRUE(optionsShown(f));
    EXPECT_EQ(f.elradio1[0]->Caption(), "Set Sprite To 20x10");
    EXPECT_EQ(f.ellabel3->Caption(), "20x10");
    select({"a.tga", "b.tga"});
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0], "All Selected Pictures Must Have Same Size.");

    fileType(3);
    select({"a.pcx"});
    EXPECT_FALSE(optionsShown(f));
    EXPECT_EQ(f.ellabel3->Caption(), "32x32");
    select({"bad.pcx"});
    EXPECT_EQ(messages.shown().back(), "File: bad.pcx Bad Format/Corrupt.");
}

// Each OK press here raises one message: first the folder is empty, then entries are listed but
// none is selected, then the two sizes differ. That makes three in all, and no Form6 window ever
// loads.
TEST_F(Form4Window, OkWithNothingSelectedOrABadSelectionStartsNothing) {
    Form4& f = open(32, 32);
    f.elboton2_Click();  // empty folder
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0], "Select Picture/s To Add.");

    ASSERT_TRUE(writeBmp(dir.file("a.bmp"), 32, 32, solid(kRed)));
    ASSERT_TRUE(writeBmp(dir.file("b.bmp"), 16, 16, solid(kRed)));
    showFolder();
    f.elboton2_Click();  // listed, none selected
    EXPECT_EQ(messages.shown().back(), "Select Picture/s To Add.");

    // setSelected does not run File1_Click, so the mismatch only surfaces when OK checks the
    // selection.
    f.File1->setSelected(0, true);
    f.File1->setSelected(1, true);
    f.elboton2_Click();
    EXPECT_EQ(messages.shown().back(), "All Selected Pictures Must Have Same Size.");
    EXPECT_FALSE(selected("b.bmp"));
    EXPECT_FALSE(qt::Forms::isLoaded<windows::Form6>());
    EXPECT_TRUE(qt::Forms::isLoaded<Form4>());
    EXPECT_TRUE(f.isEnabled());
    // The mismatch press adds exactly one message, the third.
    EXPECT_EQ(messages.shown().size(), 3u);
}

// The 8x8 picture is red top-left, green top-right, blue bottom-left and 0x123456 bottom-right.
// Until a colour is picked, the swatch takes the top-left pixel of each newly selected picture.
TEST_F(Form4Window, ClicksTakeTheTopLeftColourUntilOneIsPicked) {
    ASSERT_TRUE(writeBmp(dir.file("a.bmp"), 8, 8, quadrants(8, 8, kRed, kGreen, kBlue, 0x123456)));
    ASSERT_TRUE(writeBmp(dir.file("b.bmp"), 8, 8, solid(0x00FFFF)));
    Form4& f = open(8, 8, 2);  // INDEXALPHA
    Surface& swatch = f.Picture2->surface();
    select({"a.bmp"});
    EXPECT_EQ(swatch.BackColor(), kRed);
    select({"b.bmp"});
    EXPECT_EQ(swatch.BackColor(), 0x00FFFFu);
    select({"a.bmp"});

    // Outside pick mode the preview's mouse does nothing.
    f.Picture1_MouseMove(0, 0, 7, 7);
    f.Picture1_MouseDown(1, 0, 7, 7);
    EXPECT_EQ(swatch.BackColor(), kRed);
    EXPECT_FALSE(f.m_ColorPicked);

    // Pick turns on pick mode, and the button shows it in the accent colour.
    f.elboton1_Click();
    EXPECT_TRUE(f.pickMode());
    EXPECT_EQ(f.elboton1->ForeColor(), kAccent);
    // The swatch follows the pointer, through the widget's own events too.
    sendMouse(f.Picture1, QEvent::MouseMove, {6, 1}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(swatch.BackColor(), kGreen);
    sendMouse(f.Picture1, QEvent::MouseButtonPress, {1, 6}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(swatch.BackColor(), kBlue);
    EXPECT_TRUE(f.m_ColorPicked);
    EXPECT_FALSE(f.pickMode());
    EXPECT_EQ(f.elboton1->ForeColor(), kText);

    select({"b.bmp"});
    EXPECT_EQ(swatch.BackColor(), kBlue);  // the picked colour stays

    // Pick toggles off again without picking.
    f.elboton1_Click();
    f.elboton1_Click();
    EXPECT_FALSE(f.pickMode());
}

// With format 1 the swatch stays black both after a selection and after a press on the preview.
TEST_F(Form4Window, OtherFormatsKeepABlackSwatch) {
    ASSERT_TRUE(writeBmp(dir.file("a.bmp"), 8, 8, solid(kRed)));
    Form4& f = open(8, 8, 1);  // ADDITIVE
    select({"a.bmp"});
    EXPECT_EQ(f.Picture2->surface().BackColor(), 0u);
    f.Picture1_MouseDown(1, 0, 1, 1);
    EXPECT_EQ(f.Picture2->surface().BackColor(), 0u);
}

// A file whose header is fine but whose picture does not decode is never
// drawn in the preview, nor is the previous picture left in its place.
TEST_F(Form4Window, APreviewThatDoesNotDecodeShowsNothing) {
    // The cut copy keeps 130 bytes: the 128-byte PCX header and two bytes of picture.
    ASSERT_TRUE(writePcx(dir.file("good.pcx"), 16, 16, solid(kRed)));
    Bytes whole;
    ASSERT_TRUE(readFileBytes(dir.file("good.pcx"), whole));
    // The header still reads without a message, but the picture fails to decode, so the size falls
    // back to ? and red is gone from the preview.
    ASSERT_TRUE(writeFile(dir.file("cut.pcx"), Bytes(whole.begin(), whole.begin() + 130)));
    Form4& f = open(16, 16);
    fileType(3);
    select({"good.pcx"});
    EXPECT_EQ(f.Picture1->surface().Point(0, 0), std::int32_t(kRed));
    select({"cut.pcx"});
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(f.ellabel3->Caption(), "?");
    EXPECT_NE(f.Picture1->surface().Point(0, 0), std::int32_t(kRed));
}

// The scratch folder holds only a subfolder, so the list starts empty and fills once the folder
// list moves into it.
TEST_F(Form4Window, DriveAndFolderChangesReachTheFileList) {
    std::filesystem::create_directory(dir.file("sub"));
    ASSERT_TRUE(writeBmp(dir.file("sub/in.bmp"), 4, 4, solid(kRed)));
    Form4& f = open();
    EXPECT_EQ(f.File1->ListCount(), 0);
    // setPath does not reach the file list by itself; calling Dir1_Change after it stands in for
    // the change event.
    f.Dir1->setPath(QString::fromStdString(dir.file("sub")));
    f.Dir1_Change();
    ASSERT_EQ(f.File1->ListCount(), 1);
    EXPECT_EQ(f.File1->List(0), "in.bmp");
    // Drive1_Change puts both the folder and file lists at the root path.
    f.Drive1_Change();
    EXPECT_EQ(f.Dir1->Path(), QDir::rootPath());
    EXPECT_EQ(f.File1->Path(), QDir::rootPath());
}

}  // namespace
