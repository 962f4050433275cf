/*
 * Drives the main sprite window Form1 through its handlers and through real mouse and key events,
 * with file dialogs scripted, messages recorded and program ends counted. Sprites saved into a
 * scratch folder are opened through a queued dialog answer and changed by the arrow labels, Clear
 * and Save. The tests then check the button table (Look), the list, the captions, the preview, the
 * files on disk and the globals IsNewSprite and IsModified. Scripted answers are used in order, so
 * each test queues dialog paths and Yes/No replies before the click that asks for them.
 */
#include "windows/Form1.h"

#include "controls/elboton.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/eltexto.h"
#include "platform/core/Bytes.h"
#include "platform/qt/Cursor.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "support/TestSupport.h"
#include "windows/Form2.h"
#include "windows/Module1.h"

#include "support/QtTestEvents.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vorlet;
using windows::Form1;

namespace {

// Button captions use kOn when enabled and kOff when disabled; the five field captions show kOff
// until a sprite is open and kCaptionOn after, while the file-name field stays kOn.
constexpr std::uint32_t kOn = 0xFFFFFF, kOff = 0x808080, kCaptionOn = 0xD3DED8;

// A sprite whose every frame is different and whose palette is not grey, so
// the preview shows which slot was drawn.
SpriteDocument makeDocument(int w, int h, int frames, int type = 2, int format = 3) {
    SpriteDocument doc;
    // The type and render codes given here come back from a saved file as the names Form1 shows: 2
    // and 3 read VP_PARALLEL and ALPHATEST.
    NewSprite(doc, w, h, type, format);
    // Entry i is (i, 255 - i, 7i mod 256); red and green differ for every i because 255 is odd, so
    // no entry is grey, and red alone already gives each index its own colour.
    for (int i = 0; i < 256; ++i)
        doc.SprPalette.Entries[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
    for (int f = 0; f < frames; ++f) {
        FrameData frame;
        // Pixel p of frame f holds (40f + p) mod 256, so the small frames used here never share a
        // value: in a 3x3 sprite frame 0 holds 0..8, frame 1 holds 40..48 and frame 2 holds
        // 80..88.
        for (int p = 0; p < w * h; ++p) frame.Pixels.push_back(std::uint8_t(f * 40 + p));
        doc.SprFrames.push_back(frame);
        // FrameOrder starts as the identity, so list position k shows slot k until an arrow moves
        // a frame.
        doc.FrameOrder.push_back(f);
    }
    // Keeps the header count equal to the frames pushed, and the list's item count follows it once
    // the file is opened.
    doc.SprHeader.NumFrames = frames;
    return doc;
}

// Packs an entry as 0xBBGGRR, the layout the preview's Point values are compared in; entry 3,
// which is (3, 252, 21), gives 0x15FC03.
std::uint32_t paletteColour(const SpriteDocument& doc, std::uint8_t index) {
    const auto& e = doc.SprPalette.Entries[index];
    return e.Red | (e.Green << 8) | (e.Blue << 16);
}

// What the window shows of the document's state: the button and list table.
struct Look {
    // Whether Save, Import, Remove, Export and Clear are enabled; Open and New are not stored
    // here, because look() checks that they are enabled.
    bool save, import, remove, exportB, clear;
    bool listEnabled;
    int items;
    // The colour shared by the five field captions, which look() requires to be equal.
    std::uint32_t captions;
    // Defaulted equality compares every field, so one EXPECT_EQ checks the whole table, and
    // operator<< prints both sides when they differ.
    bool operator==(const Look&) const = default;
};

// Lets gtest print a Look when a comparison fails; the caption colour is printed in hex.
std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << "save " << l.save << " import " << l.import << " remove " << l.remove
              << " export " << l.exportB << " clear " << l.clear << " list " << l.listEnabled
              << "/" << l.items << " captions " << std::hex << l.captions;
}

// Fields are built before SetUp, so the scratch folder and the recording message service are in
// place before the form loads.
struct Form1Fixture : ::testing::Test {
    void SetUp() override {
        // Open and Save ask this scripted service: it records each request and takes answers from
        // the front of its queue, and an empty queue or an empty answer acts as a cancel.
        previousDialogs = qt::setFileDialogService(&dialogs);
        // Ending the program only increments programEnds, so the close tests can count ends and
        // keep running.
        previousEnd = qt::setEndProgramHook([this] { ++programEnds; });
        // Each test starts from an empty global document, whatever the last test left.
        spriteDocument() = SpriteDocument{};
        // Left over from elsewhere: the load step must reset them.
        ExtractFolder = "somewhere";
        IsNewSprite = true;
        IsModified = true;
        // Getting the form loads it and runs its load step, which
        // StartsAsDesignedWithTheGlobalsReset checks.
        form = &qt::Forms::get<Form1>();
    }
    void TearDown() override {
        // Windows are unloaded and their deferred deletes are run while the scripted services are
        // still installed; only after that are the previous services put back.
        qt::Forms::unloadAll();
        test::runDeferredDeletes();
        qt::setFileDialogService(previousDialogs);
        qt::setEndProgramHook(previousEnd);
    }

    std::string writeSprite(const std::string& name, const SpriteDocument& doc) {
        const std::string path = dir.file(name);
        // A failed save fails the test but the path is still returned, so the open that follows
        // fails visibly too.
        EXPECT_TRUE(SaveSprite(doc, path));
        return path;
    }

    void openFile(const std::string& path) {
        // The path is queued before the click; when the document is unsaved, Open asks its
        // question first, so a Yes or No must already be queued with messages.answer.
        dialogs.answers.push_back(QString::fromStdString(path));
        form->elboton1_Click();
    }

    // Every button must show its state in its caption colour too.
    bool on(controls::elboton* b) {
        const bool enabled = b->Enabled();
        // An enabled button draws its caption in kOn and a disabled one in kOff; a mismatch names
        // the button by its caption.
        EXPECT_EQ(b->ForeColor(), enabled ? kOn : kOff) << b->Caption();
        return enabled;
    }

    Look look() {
        // ellabel1 sets the expected colour, and the other four captions must match it.
        const std::uint32_t captions = form->ellabel1->ForeColor();
        for (auto* c : {form->ellabel2, form->ellabel3, form->ellabel4, form->ellabel5})
            EXPECT_EQ(c->ForeColor(), captions);
        // Open and New must be enabled whenever the table is read.
        EXPECT_TRUE(on(form->elboton1));
        EXPECT_TRUE(on(form->elboton2));
        // Braced initialisers are evaluated left to right, so the five buttons are read in the
        // order of Look's fields.
        return {on(form->elboton3), on(form->elboton4), on(form->elboton5), on(form->elboton6),
                on(form->elboton7),  form->List1->isEnabled(), form->List1->ListCount(), captions};
    }

    // The preview shows the frame of `slot`.
    void expectPreviewShows(int slot) {
        const SpriteDocument& doc = spriteDocument();
        // The preview must be exactly the sprite's size before its pixels are compared.
        const Surface& s = form->Picture1->surface();
        ASSERT_EQ(s.widthPixels(), doc.SprHeader.Width);
        ASSERT_EQ(s.heightPixels(), doc.SprHeader.Height);
        // slot indexes SprFrames, the storage order, not a list position; pixels are stored by
        // rows, at index y * Width + x.
        const auto& px = doc.SprFrames[slot].Pixels;
        // ASSERT_EQ leaves at the first wrong pixel, so a wrong frame reports one failure, not one
        // per pixel.
        for (int y = 0; y < doc.SprHeader.Height; ++y)
            for (int x = 0; x < doc.SprHeader.Width; ++x)
                ASSERT_EQ(std::uint32_t(s.Point(x, y)),
                          paletteColour(doc, px[y * doc.SprHeader.Width + x]))
                    << "slot " << slot << " at " << x << "," << y;
    }

    std::vector<std::string> items() {
        std::vector<std::string> out;
        for (int i = 0; i < form->List1->ListCount(); ++i) out.push_back(form->List1->List(i).toStdString());
        return out;
    }

    // A New Sprite Ok as that window does it: a fresh document with no file.
    void newSpriteWithFrames(int frames) {
        // A 4x2 sprite; YesWithASaveThatDoesNotHappenStopsOpen checks that this width of 4 is
        // kept.
        SpriteDocument doc = makeDocument(4, 2, frames);
        spriteDocument() = doc;
        IsNewSprite = true;
        IsModified = true;
        // The list is refilled to match the frames, as it would be for an opened file.
        form->List1->Clear();
        for (int i = 0; i < frames; ++i) form->List1->AddItem(QString("Frame %1").arg(i));
        // Untitled is the name the unsaved-changes question then shows.
        form->eltexto1->setText("Untitled");
    }

    test::TempDir dir;
    // Records each message shown and answers questions from the Yes/No replies queued by answer(),
    // in order.
    test::ScopedMessages messages;
    qt::ScriptedFileDialogs dialogs;
    qt::FileDialogService* previousDialogs = nullptr;
    std::function<void()> previousEnd;
    int programEnds = 0;
    Form1* form = nullptr;
};

TEST_F(Form1Fixture, StartsAsDesignedWithTheGlobalsReset) {
    // The fixture set these before loading the form; the load step has reset them.
    EXPECT_EQ(ExtractFolder, "");
    EXPECT_FALSE(IsNewSprite);
    EXPECT_FALSE(IsModified);
    // Nothing is open: only Open and New are on, the list is empty and disabled, and the captions
    // are in kOff.
    EXPECT_EQ(look(), (Look{false, false, false, false, false, false, 0, kOff}));
    EXPECT_EQ(form->elpanel1->Title(), "Vorlet 1.0");
    EXPECT_TRUE(form->elpanel1->Cerrar());
    EXPECT_EQ(form->Picture1->size(), QSize(256, 256));
    EXPECT_EQ(form->Picture1->toolTip(), "DblClick To Preview Animation");
    // Label1 and Label2 are the arrows that move a frame up and down; their captions are
    // characters drawn in Marlett.
    EXPECT_EQ(form->Label1->Caption(), "5");
    EXPECT_EQ(form->Label2->Caption(), "6");
    EXPECT_EQ(form->Label1->font().family(), "Marlett");
    const char* captions[] = {"Name:", "Size:", "Origin:", "Type:", "Render:"};
    controls::ellabel* labels[] = {form->ellabel1, form->ellabel2, form->ellabel3, form->ellabel4,
                                   form->ellabel5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(labels[i]->Caption(), captions[i]);
    // The value captions beside Name, Size, Origin, Type and Render start empty.
    for (auto* v : {form->ellabel6, form->ellabel7, form->ellabel8, form->ellabel9, form->ellabel10})
        EXPECT_EQ(v->Caption(), "");
    EXPECT_EQ(form->eltexto1->Text(), "");
    EXPECT_EQ(form->eltexto1->ForeColor(), kOn);
    const char* buttons[] = {"Open", "New", "Save", "Import", "Remove", "Export", "Clear"};
    controls::elboton* b[] = {form->elboton1, form->elboton2, form->elboton3, form->elboton4,
                              form->elboton5, form->elboton6, form->elboton7};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(b[i]->Caption(), buttons[i]);
        EXPECT_TRUE(b[i]->CenterCaption());
    }
}

TEST_F(Form1Fixture, OpenFillsEveryFieldTheListAndThePreview) {
    SpriteDocument doc = makeDocument(5, 3, 3, 2, 3);
    doc.SprFrameHeader.OriginX = -16;
    doc.SprFrameHeader.OriginY = 16;
    // Written through SaveSprite, so the open reads a real file.
    const std::string path = writeSprite("fire.spr", doc);
    openFile(path);

    EXPECT_TRUE(messages.shown().empty());
    // One request: an open dialog, not a save dialog, with the filter in pipe-separated form and
    // no file name filled in.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.requests[0].save);
    EXPECT_EQ(dialogs.requests[0].filter, "HL Spr File(*.spr)|*.spr");
    EXPECT_EQ(dialogs.requests[0].fileName, "");

    // The title is the file name without its last four characters, here the ".spr".
    EXPECT_EQ(form->ellabel8->Caption(), "fire");
    EXPECT_EQ(form->ellabel7->Caption(), "5 x 3");
    // OriginX and OriginY, -16 and 16, are shown as given, separated by a comma.
    EXPECT_EQ(form->ellabel6->Caption(), "-16, 16");
    // Type code 2 is named VP_PARALLEL and render code 3 is named ALPHATEST.
    EXPECT_EQ(form->ellabel9->Caption(), "VP_PARALLEL");
    EXPECT_EQ(form->ellabel10->Caption(), "ALPHATEST");
    EXPECT_EQ(form->eltexto1->Text(), path);
    EXPECT_EQ(items(), (std::vector<std::string>{"Frame 0", "Frame 1", "Frame 2"}));
    // The first item is current and the only one selected, so the preview draws slot 0.
    EXPECT_EQ(form->List1->ListIndex(), 0);
    EXPECT_TRUE(form->List1->Selected(0));
    EXPECT_EQ(form->List1->SelCount(), 1);
    expectPreviewShows(0);
    // Save keeps its state: nothing has changed the fresh document yet.
    EXPECT_EQ(look(), (Look{false, true, true, true, true, true, 3, kCaptionOn}));
    // An opened file is neither new nor modified, though the fixture left both flags set.
    EXPECT_FALSE(IsNewSprite);
    EXPECT_FALSE(IsModified);
}

TEST_F(Form1Fixture, TypeAndRenderNamesForEveryCode) {
    struct Case {
        int type, format;
        const char* typeName;
        const char* formatName;
    } cases[] = {{0, 0, "VP_PARALLEL_UPRIGHT", "NORMAL"}, {1, 1, "FACING_UPRIGHT", "ADDITIVE"},
                 {3, 2, "ORIENTED", "INDEXALPHA"},     {4, 3, "VP_PARALLEL_ORIENTED", "ALPHATEST"},
                 {5, -1, "-1", "-1"}};
    // Type codes 0 to 4 and render codes 0 to 3 have names; a code without one, such as 5 or -1,
    // shows as its number.
    for (const Case& c : cases) {
        // Each round overwrites t.spr and opens it with nothing changed, so no unsaved-changes
        // question needs an answer.
        openFile(writeSprite("t.spr", makeDocument(2, 2, 1, c.type, c.format)));
        EXPECT_EQ(form->ellabel9->Caption(), c.typeName);
        EXPECT_EQ(form->ellabel10->Caption(), c.formatName);
    }
    // A title shorter than four characters is shown whole; a longer one loses four.
    openFile(writeSprite("ab", makeDocument(2, 2, 1)));
    EXPECT_EQ(form->ellabel8->Caption(), "ab");
    openFile(writeSprite("x.sprite", makeDocument(2, 2, 1)));
    EXPECT_EQ(form->ellabel8->Caption(), "x.sp");
}

TEST_F(Form1Fixture, CancelledOrFailedOpenChangesNothing) {
    const std::string good = writeSprite("good.spr", makeDocument(4, 4, 2));
    // Open and then Clear leave a modified document, so each later Open asks first.
    openFile(good);
    form->elboton7_Click();   // modified, Save on
    // A snapshot of the table and the list, which the cancelled open and the failed open must
    // leave untouched.
    const Look before = look();
    const std::vector<std::string> itemsBefore = items();

    // Cancelled dialog (after No to the question).
    messages.answer(false);
    // No answers the question; with no dialog answer queued, the open dialog cancels.
    form->elboton1_Click();
    EXPECT_EQ(look(), before);

    const std::string bad = dir.file("bad.spr");
    // 900 bytes, all zero except a leading 'N', which the reader refuses.
    Bytes notASprite(900, 0);
    notASprite[0] = 'N';
    test::writeFile(bad, notASprite);
    messages.answer(false);
    openFile(bad);
    // Three messages: the question from each of the two Opens, then the refusal naming the path.
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[2], "Not A Half-Life Sprite " + bad);
    // No was answered, yet a refused file drops nothing: the table, list, field, title, flag and
    // document are all as before.
    EXPECT_EQ(look(), before);
    EXPECT_EQ(items(), itemsBefore);
    EXPECT_EQ(form->eltexto1->Text(), good);
    EXPECT_EQ(form->ellabel8->Caption(), "good");
    EXPECT_TRUE(IsModified);
    EXPECT_EQ(spriteDocument().SprHeader.NumFrames, 2);
}

TEST_F(Form1Fixture, ButtonStateTableAcrossActions) {
    const Look start{false, false, false, false, false, false, 0, kOff};
    EXPECT_EQ(look(), start);
    // The path does not exist, so the open fails and the table stays as it was at the start.
    openFile(dir.file("missing.spr"));   // a failed open
    EXPECT_EQ(look(), start);
    openFile(writeSprite("a.spr", makeDocument(3, 3, 3)));
    const Look opened{false, true, true, true, true, true, 3, kCaptionOn};
    EXPECT_EQ(look(), opened);
    form->elboton3_Click();   // Save of an unchanged document: writes, states stay
    EXPECT_EQ(look(), opened);
    form->elboton7_Click();   // Clear
    // Clear turns Save on; the other buttons and the list stay as they were after opening.
    const Look cleared{true, true, true, true, true, true, 3, kCaptionOn};
    EXPECT_EQ(look(), cleared);
    form->elboton3_Click();
    EXPECT_EQ(look(), cleared);
    // Saving clears IsModified but leaves the Save button enabled.
    EXPECT_FALSE(IsModified);
    openFile(writeSprite("b.spr", makeDocument(3, 3, 2)));   // Save stays on
    // The list now holds b.spr's two frames, and Save is still on from before.
    EXPECT_EQ(look(), (Look{true, true, true, true, true, true, 2, kCaptionOn}));
    form->elboton5_Click();   // Remove does nothing
    EXPECT_EQ(look(), (Look{true, true, true, true, true, true, 2, kCaptionOn}));
    EXPECT_FALSE(IsModified);

    // A move enables Save on a freshly opened document.
    openFile(writeSprite("c.spr", makeDocument(3, 3, 2)));
    // Save is turned off by hand, caption colour included, so only the move can turn it back on.
    form->elboton3->setEnabled(false);
    form->elboton3->setForeColor(kOff);
    form->Label2_Click();
    // Label2 moves the current item 0 down, which sets IsModified and turns Save on again.
    EXPECT_EQ(look(), (Look{true, true, true, true, true, true, 2, kCaptionOn}));
    EXPECT_TRUE(IsModified);
}

TEST_F(Form1Fixture, MovesReorderFramesNotItems) {
    const SpriteDocument original = makeDocument(2, 2, 3);
    openFile(writeSprite("three.spr", original));
    qt::ListBox* list = form->List1;
    // Only item 2 is selected and current, so the arrows move slot 2.
    list->setSelected(0, false);
    list->setListIndex(2);
    list->setSelected(2, true);
    // Two ups move slot 2 from position 2 to 0: order 0,1,2 becomes 0,2,1, then 2,0,1.
    form->Label1_Click();
    form->Label1_Click();
    EXPECT_EQ(spriteDocument().FrameOrder, (std::vector<std::int32_t>{2, 0, 1}));
    // The list texts stay by position as Frame 0..2; only FrameOrder changes, and the current item
    // follows the moved frame to position 0.
    EXPECT_EQ(items(), (std::vector<std::string>{"Frame 0", "Frame 1", "Frame 2"}));
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_TRUE(list->Selected(0));
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(form->elboton3->Enabled());
    EXPECT_TRUE(IsModified);
    // Position 0 now holds slot 2, and the preview draws it.
    expectPreviewShows(2);

    // A save writes slot 2 first.
    form->elboton3_Click();
    Bytes saved;
    ASSERT_TRUE(readFileBytes(form->eltexto1->Text(), saved));
    // The first frame's 2x2 = 4 pixels are expected at offset 830 (810 + 20), so the file needs at
    // least 834 bytes before std::equal reads them.
    ASSERT_GE(saved.size(), 810u + 20u + 4u);
    EXPECT_TRUE(std::equal(original.SprFrames[2].Pixels.begin(), original.SprFrames[2].Pixels.end(),
                           saved.begin() + 830));

    // One step down from position 0: 2,0,1 becomes 0,2,1, and the current item goes to 1, which
    // still shows slot 2.
    form->Label2_Click();
    EXPECT_EQ(spriteDocument().FrameOrder, (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_EQ(list->ListIndex(), 1);
    expectPreviewShows(2);
    // Each move here was allowed, so none showed a message.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Form1Fixture, ADoubleClickOnAnArrowMovesTheFrameOnePlace) {
    openFile(writeSprite("three.spr", makeDocument(2, 2, 3)));
    qt::ListBox* list = form->List1;
    list->setSelected(0, false);
    list->setListIndex(2);
    list->setSelected(2, true);
    // Press, release, double-click press, release, as the platform sends them.
    const QPoint at = form->Label1->rect().center();
    test::sendMouse(form->Label1, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    test::sendMouse(form->Label1, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    test::sendMouse(form->Label1, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    test::sendMouse(form->Label1, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // The four events move the frame once: slot 2 goes from position 2 to 1, giving 0,2,1, and the
    // current item follows it.
    EXPECT_EQ(spriteDocument().FrameOrder, (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST_F(Form1Fixture, MovesThatCannotHappen) {
    openFile(writeSprite("three.spr", makeDocument(2, 2, 3)));
    qt::ListBox* list = form->List1;
    struct Case {
        const char* what;
        int current;
        std::vector<int> selected;
        bool up;
        const char* message;   // nullptr: nothing shown
    } cases[] = {
        {"up on the first item", 0, {0}, true, nullptr},
        {"down on the last item", 2, {2}, false, nullptr},
        {"up with two selected", 1, {0, 1}, true, "Select Only 1"},
        {"down with two selected", 1, {1, 2}, false, "Select Only 1"},
        {"up with none selected", 1, {}, true, "Select Only 1"},
        {"down with no current item", -1, {1}, false, nullptr},
    };
    // A move at an end, or with no current item, is refused silently; a move with other than
    // exactly one item selected shows Select Only 1, as the cases list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i) list->setSelected(i, false);
        for (int i : c.selected) list->setSelected(i, true);
        list->setListIndex(c.current);
        const std::size_t shownBefore = messages.shown().size();
        // Label1 moves up and Label2 moves down.
        c.up ? form->Label1_Click() : form->Label2_Click();
        EXPECT_EQ(spriteDocument().FrameOrder, (std::vector<std::int32_t>{0, 1, 2}));
        // A refused move leaves the document unmodified and Save off, case after case.
        EXPECT_FALSE(IsModified);
        EXPECT_FALSE(form->elboton3->Enabled());
        if (c.message) {
            // ASSERT leaves the test before back() could read an older message.
            ASSERT_EQ(messages.shown().size(), shownBefore + 1);
            EXPECT_EQ(messages.shown().back(), c.message);
        } else {
            EXPECT_EQ(messages.shown().size(), shownBefore);
        }
    }
}

TEST_F(Form1Fixture, SaveOfANewSpriteAsksOnceThenWritesWithoutAsking) {
    newSpriteWithFrames(2);
    const std::string path = dir.file("a.spr");
    // The path answers the save dialog that Save opens for a new sprite.
    dialogs.answers.push_back(QString::fromStdString(path));
    form->elboton3_Click();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    // A save dialog with the same filter as Open.
    EXPECT_TRUE(dialogs.requests[0].save);
    EXPECT_EQ(dialogs.requests[0].filter, "HL Spr File(*.spr)|*.spr");
    EXPECT_EQ(messages.shown(), (std::vector<std::string>{"Sprite Saved Successfully !"}));
    EXPECT_EQ(form->eltexto1->Text(), path);
    EXPECT_FALSE(IsNewSprite);
    EXPECT_FALSE(IsModified);
    EXPECT_TRUE(fileExists(path));

    // The next Save writes the same file, no dialog, no message.
    std::swap(spriteDocument().FrameOrder[0], spriteDocument().FrameOrder[1]);
    // Swapping FrameOrder directly goes around the form, so the flag is set by hand.
    IsModified = true;
    form->elboton3_Click();
    // No new dialog request or message: a sprite saved once writes straight to the field's path,
    // silently.
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_FALSE(IsModified);
    SpriteDocument back;
    ASSERT_TRUE(LoadSprite(back, path));
    // The file's slot 0 now holds what the document's slot 1 holds, because FrameOrder starts with
    // 1 after the swap.
    EXPECT_EQ(back.SprFrames[0].Pixels, spriteDocument().SprFrames[1].Pixels);
}

TEST_F(Form1Fixture, SaveThatDoesNotHappenKeepsTheFlags) {
    // An empty list: a message and no dialog.
    form->elboton3_Click();
    // An empty list is refused before any dialog opens.
    EXPECT_EQ(messages.shown(), (std::vector<std::string>{"Sprite Cant Be Empty. Put Some Pictures In It."}));
    EXPECT_TRUE(dialogs.requests.empty());

    newSpriteWithFrames(1);
    // With no dialog answer queued the save dialog cancels, and both flags and the Untitled field
    // stay.
    form->elboton3_Click();   // dialog cancelled
    EXPECT_TRUE(IsNewSprite);
    EXPECT_TRUE(IsModified);
    EXPECT_EQ(form->eltexto1->Text(), "Untitled");

    // A target whose folder is a regular file cannot be written.
    const std::string blocker = dir.file("blocker");
    test::writeFile(blocker, Bytes{1});
    // A path under a regular file cannot be created, so the write fails.
    dialogs.answers.push_back(QString::fromStdString(blocker + "/a.spr"));
    form->elboton3_Click();
    // A failed write shows the generic error and keeps the document new and modified.
    EXPECT_EQ(messages.shown().back(), "Unknown Error Saving Sprite.");
    EXPECT_TRUE(IsNewSprite);
    EXPECT_TRUE(IsModified);
    EXPECT_EQ(form->eltexto1->Text(), "Untitled");

    // The same for a plain save to the file-name field.
    IsNewSprite = false;
    // Without IsNewSprite, Save writes to the field's path with no dialog; the failure keeps
    // IsModified set.
    form->eltexto1->setText(blocker + "/b.spr");
    form->elboton3_Click();
    EXPECT_EQ(messages.shown().back(), "Unknown Error Saving Sprite.");
    EXPECT_TRUE(IsModified);
    EXPECT_FALSE(IsNewSprite);
}

TEST_F(Form1Fixture, OpenAsksAboutUnsavedChangesWithTheTrimmedName) {
    const std::string second = writeSprite("second.spr", makeDocument(2, 2, 1));
    openFile(writeSprite("first.spr", makeDocument(3, 3, 2)));
    // Clear marks the opened document modified.
    form->elboton7_Click();
    // The spaces around the path must not reach the question.
    form->eltexto1->setText("  " + form->eltexto1->Text() + "   ");
    const std::string name = dir.file("first.spr");

    messages.answer(false);   // No: open goes on, the changes are dropped
    openFile(second);
    ASSERT_EQ(messages.shown().size(), 1u);
    // The question holds the trimmed path between its fixed words.
    EXPECT_EQ(messages.shown()[0], "¿ Do you want to save changes in " + name + " ?");
    EXPECT_EQ(form->eltexto1->Text(), second);
    // No drops the changes: second.spr is opened and is unmodified.
    EXPECT_FALSE(IsModified);

    // Unchanged: no question.
    openFile(second);
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(Form1Fixture, YesOnANewSpriteSavesThroughTheDialogBeforeOpening) {
    const std::string other = writeSprite("other.spr", makeDocument(2, 2, 1));
    newSpriteWithFrames(2);
    const std::string target = dir.file("new.spr");
    messages.answer(true);
    // Yes first leads to the save dialog, which takes the first answer; the open dialog then takes
    // the second.
    dialogs.answers = {QString::fromStdString(target), QString::fromStdString(other)};
    form->elboton1_Click();
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(dialogs.requests[0].save);
    EXPECT_FALSE(dialogs.requests[1].save);
    // The question names Untitled, the field's text, and the save reports success before the other
    // file is opened.
    EXPECT_EQ(messages.shown(), (std::vector<std::string>{"¿ Do you want to save changes in Untitled ?",
                                                          "Sprite Saved Successfully !"}));
    EXPECT_TRUE(fileExists(target));
    EXPECT_EQ(form->eltexto1->Text(), other);
}

// Yes to the question goes on to the file dialog only when the changes were
// saved: a cancelled save dialog or a failed save stops Open, and the unsaved
// document stays as it was.
TEST_F(Form1Fixture, YesWithASaveThatDoesNotHappenStopsOpen) {
    const std::string other = writeSprite("other.spr", makeDocument(2, 2, 1));
    const std::string blocker = dir.file("blocker");
    test::writeFile(blocker, Bytes{1});
    struct Case {
        const char* what;
        int frames;
        bool isNew;
        std::string saveAnswer;   // the save dialog's answer ("" cancels)
        std::string fieldName;    // the file-name field for a plain save
    } cases[] = {
        {"save dialog cancelled", 2, true, "", "Untitled"},
        {"save dialog to an unwritable place", 2, true, blocker + "/x.spr", "Untitled"},
        {"plain save that fails", 2, false, "", blocker + "/y.spr"},
    };
    // Each case starts from a fresh two-frame new-sprite document, then sets IsNewSprite and the
    // field as the case says.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newSpriteWithFrames(c.frames);
        IsNewSprite = c.isNew;
        form->eltexto1->setText(c.fieldName);
        dialogs.requests.clear();
        dialogs.answers.clear();
        // Only a new sprite's save opens a dialog; the open answer queued after it must stay
        // unused.
        if (c.isNew && c.frames > 0) dialogs.answers.push_back(QString::fromStdString(c.saveAnswer));
        dialogs.answers.push_back(QString::fromStdString(other));
        messages.answer(true);
        form->elboton1_Click();
        // Any request made is a save request: Open stopped before its own dialog.
        for (const auto& r : dialogs.requests) EXPECT_TRUE(r.save);   // no open dialog
        // The unsaved document survives: still modified, with the same field, the same frames and
        // the width of 4 from newSpriteWithFrames.
        EXPECT_TRUE(IsModified);
        EXPECT_EQ(form->eltexto1->Text(), c.fieldName);
        EXPECT_EQ(form->List1->ListCount(), c.frames);
        EXPECT_EQ(spriteDocument().SprHeader.Width, 4);
    }
}

// A changed sprite without frames cannot be saved, and has nothing to lose:
// after the save's message Open goes on and opens the chosen file.
TEST_F(Form1Fixture, YesWithNoFramesToSaveStillOpens) {
    const std::string other = writeSprite("other.spr", makeDocument(2, 2, 1));
    // A new document and an opened one must behave the same way here.
    for (bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "new sprite" : "opened sprite");
        newSpriteWithFrames(0);
        IsNewSprite = isNew;
        IsModified = true;
        dialogs.requests.clear();
        dialogs.answers = {QString::fromStdString(other)};
        // Only the recorded messages are cleared; answer() then queues the Yes.
        messages.service().shown.clear();
        messages.answer(true);
        form->elboton1_Click();
        // The save stops at the empty check with its message, and Open goes on.
        EXPECT_EQ(messages.shown(), (std::vector<std::string>{"¿ Do you want to save changes in Untitled ?",
                                                              "Sprite Cant Be Empty. Put Some Pictures In It."}));
        // One request, the open dialog: the empty check comes before any save dialog, even for a
        // new sprite.
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_FALSE(dialogs.requests[0].save);
        EXPECT_EQ(form->eltexto1->Text(), other);
        // other.spr, with its one frame, has replaced the empty document and is unmodified.
        EXPECT_EQ(form->List1->ListCount(), 1);
        EXPECT_FALSE(IsModified);
    }
}

TEST_F(Form1Fixture, ListDrawsOnlyPositionsThatExist) {
    openFile(writeSprite("two.spr", makeDocument(3, 2, 2)));
    Surface& preview = form->Picture1->surface();
    // Counting refreshes shows whether a click drew anything.
    const int refreshes = preview.refreshCount();
    // With no current item, the click draws nothing.
    form->List1->setListIndex(-1);
    form->List1_Click();
    EXPECT_EQ(preview.refreshCount(), refreshes);
    // With the list empty, it draws nothing either.
    form->List1->Clear();
    form->List1_Click();
    EXPECT_EQ(preview.refreshCount(), refreshes);

    // A user's click on an item draws it.
    openFile(writeSprite("two.spr", makeDocument(3, 2, 2)));
    // Shown so that the list lays out its items and takes real mouse and key input.
    form->Show();
    qt::ListBox* list = form->List1;
    // Lays the items out now, so that visualItemRect gives a real position for the click.
    list->doItemsLayout();
    // A real click on item 1 makes it current and draws slot 1.
    test::click(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(list->ListIndex(), 1);
    expectPreviewShows(1);
    // Key Up moves the current item to 0, and that draws slot 0 too.
    test::pressKey(list, Qt::Key_Up);
    expectPreviewShows(0);
}

TEST_F(Form1Fixture, CloseBoxAndWindowManagerEndTheProgramWhenNothingIsUnsaved) {
    // Nothing is unsaved, so neither close asks anything, and each one ends the program once.
    form->elpanel1_CloseClick();
    EXPECT_EQ(programEnds, 1);
    form->Show();
    // A close event sent directly stands for the window manager's close.
    QCloseEvent close;
    QApplication::sendEvent(form, &close);
    EXPECT_EQ(programEnds, 2);
    EXPECT_TRUE(messages.shown().empty());
}

// Closing (the close box, or the window manager's close) and New ask about
// unsaved changes with Open's question, and go on or stop where Open does:
// they stop only when Yes could not save a sprite that has frames.
TEST_F(Form1Fixture, CloseAndNewAskAboutUnsavedChangesAsOpenDoes) {
    const std::string question = "¿ Do you want to save changes in ";
    const std::string blocker = dir.file("blocker");
    test::writeFile(blocker, Bytes{1});
    const SpriteDocument original = makeDocument(3, 3, 2);
    const std::string path = dir.file("fire.spr");
    const std::string target = dir.file("new.spr");

    // The frame that the file at `at` holds first: slot 0 as written, slot 1
    // after the move was saved.
    auto firstFrameOnDisk = [&](const std::string& at) {
        SpriteDocument back;
        // -1 when the file cannot be read, or when its first frame matches neither slot.
        if (!LoadSprite(back, at)) return -1;
        for (int slot : {0, 1})
            if (back.SprFrames[back.FrameOrder[0]].Pixels == original.SprFrames[slot].Pixels) return slot;
        return -1;
    };
    // The sprite opened from `path` with frame 0 moved down one place.
    auto openedAndMoved = [&] {
        // The file is rewritten each time, so a save made by an earlier case does not carry over.
        ASSERT_TRUE(SaveSprite(original, path));
        openFile(path);
        // Label2 moves frame 0 down: order 0,1 becomes 1,0, so a save would write slot 1 first.
        form->Label2_Click();
        ASSERT_TRUE(IsModified);
    };

    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool yes;
        std::vector<std::string> saveDialog;   // the save dialog's answers ("" cancels)
        std::vector<std::string> messages;     // after the question
        // goesOn: a close ends the program, or New loads the New Sprite window.
        bool goesOn;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"opened, unchanged", [&] { ASSERT_TRUE(SaveSprite(original, path)); openFile(path); },
         false, {}, {}, true, [&] { EXPECT_EQ(firstFrameOnDisk(path), 0); }},
        {"opened and moved, No", openedAndMoved, false, {}, {}, true,
         [&] { EXPECT_EQ(firstFrameOnDisk(path), 0); }},
        {"opened and moved, Yes", openedAndMoved, true, {}, {}, true, [&] {
             EXPECT_EQ(firstFrameOnDisk(path), 1);
             EXPECT_FALSE(IsModified);
         }},
        {"opened and moved, Yes, the save fails",
         [&] {
             openedAndMoved();
             // The plain save then aims at a path under a regular file, so it fails.
             form->eltexto1->setText(blocker + "/fire.spr");
         },
         true, {}, {"Unknown Error Saving Sprite."}, false, [&] {
             EXPECT_EQ(firstFrameOnDisk(path), 0);
             EXPECT_TRUE(IsModified);
         }},
        {"new sprite, Yes, saved through the dialog", [&] { newSpriteWithFrames(2); }, true, {target},
         {"Sprite Saved Successfully !"}, true, [&] {
             SpriteDocument saved;
             EXPECT_TRUE(LoadSprite(saved, target));
             EXPECT_EQ(saved.SprFrames.size(), 2u);
             EXPECT_FALSE(IsModified);
             EXPECT_FALSE(IsNewSprite);
         }},
        {"new sprite, Yes, the save dialog cancelled", [&] { newSpriteWithFrames(2); }, true, {""}, {},
         false, [&] {
             EXPECT_TRUE(IsModified);
             EXPECT_TRUE(IsNewSprite);
             EXPECT_EQ(form->List1->ListCount(), 2);
         }},
        // Nothing to lose: the save says so and the action goes on.
        {"new sprite without frames, Yes", [&] { newSpriteWithFrames(0); }, true, {},
         {"Sprite Cant Be Empty. Put Some Pictures In It."}, true, [] {}},
    };
    enum Action { CloseBox, WindowManagerClose, New };
    // Each case runs under each of the three actions, with questions and answers reset for every
    // round.
    for (Action action : {CloseBox, WindowManagerClose, New}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (action == CloseBox             ? ", close box"
                                                : action == WindowManagerClose ? ", window manager"
                                                                               : ", New"));
            // Cleared so that prepare alone decides whether the document is unsaved.
            IsModified = false;
            // Removed so that the new-sprite save case checks a fresh write.
            std::filesystem::remove(target);
            c.prepare();
            const bool unsaved = IsModified;
            // Read before the action, because the question names the field as it stands then.
            const std::string name = form->eltexto1->Text();
            messages.service().shown.clear();
            // One answer replaces the queue; when nothing is unsaved, it goes unused.
            messages.service().answers = {c.yes};
            dialogs.requests.clear();
            dialogs.answers.clear();
            for (const std::string& a : c.saveDialog) dialogs.answers.push_back(QString::fromStdString(a));
            const int endsBefore = programEnds;

            if (action == CloseBox) {
                form->elpanel1_CloseClick();
            } else if (action == WindowManagerClose) {
                form->Show();
                QCloseEvent close;
                QApplication::sendEvent(form, &close);
            } else {
                form->elboton2_Click();
            }

            std::vector<std::string> expected;
            // The question comes only when prepare left unsaved changes, and the case's own
            // messages follow it.
            if (unsaved) expected.push_back(question + name + " ?");
            expected.insert(expected.end(), c.messages.begin(), c.messages.end());
            EXPECT_EQ(messages.shown(), expected);
            // Only save dialogs are asked for: neither closing nor New opens a file dialog.
            EXPECT_EQ(dialogs.requests.size(), c.saveDialog.size());
            for (const auto& r : dialogs.requests) EXPECT_TRUE(r.save);
            if (action == New) {
                // A New that goes on loads the New Sprite window and disables the main window; one
                // that stops leaves both as they were.
                EXPECT_EQ(qt::Forms::isLoaded<windows::Form2>(), c.goesOn);
                EXPECT_EQ(form->isEnabled(), !c.goesOn);
            } else {
                // A close that goes on ends the program once; one that stops does not end it.
                EXPECT_EQ(programEnds - endsBefore, c.goesOn ? 1 : 0);
            }
            c.check();
            // When New left its window loaded, that window's elboton1 is clicked before the next
            // round checks isLoaded afresh.
            if (windows::Form2* dialog = qt::Forms::find<windows::Form2>()) dialog->elboton1_Click();
            test::runDeferredDeletes();
        }
    }
}

// The unsaved-changes question is answered by Yes or No alone. Escape, and
// the window manager's close of the question, leave it up: the program runs
// on with the unsaved sprite, and nothing the question stands before (ending,
// New Sprite, the open dialog) happens until a button answers it.
TEST_F(Form1Fixture, TheUnsavedChangesQuestionIgnoresEscapeAndTheWindowManagersClose) {
    const SpriteDocument original = makeDocument(3, 3, 2);
    const std::string path = writeSprite("fire.spr", original);
    form->Show();
    // Real Qt message boxes take the place of the recording service here, so a scripted user can
    // act on the question box; the old service is restored at the end.
    MessageService* previousMessages = setMessageService(&qt::qtMessageService());

    using test::Dismissal;
    enum Action { CloseBox, CloseTheMainWindow, New, Open };
    for (Dismissal dismissal : {Dismissal::Escape, Dismissal::WindowManagersClose}) {
        for (Action action : {CloseBox, CloseTheMainWindow, New, Open}) {
            SCOPED_TRACE(std::string(test::nameOf(dismissal)) + ", " +
                         (action == CloseBox             ? "close box"
                          : action == CloseTheMainWindow ? "main window closed"
                          : action == New                ? "New"
                                                         : "Open"));
            IsModified = false;   // what the last round left unsaved is dropped
            openFile(path);
            form->Label2_Click();   // frame 0 moved down: unsaved
            ASSERT_TRUE(IsModified);
            const std::vector<int> order = spriteDocument().FrameOrder;
            dialogs.requests.clear();
            // The ends counted so far, so this round's count can be checked while the question
            // waits and again after No.
            const int endsBefore = programEnds;

            // A user who dismisses the question, then looks again a moment
            // later (after the dismissal has had its effect) and answers No.
            test::PersonAtABox user({dismissal}, QMessageBox::No, [&] {
                // Checked after the dismissal and before No: nothing the question guards has
                // happened yet.
                EXPECT_EQ(programEnds, endsBefore);
                EXPECT_FALSE(qt::Forms::isLoaded<windows::Form2>());
                EXPECT_TRUE(dialogs.requests.empty());
                EXPECT_TRUE(IsModified);
                EXPECT_EQ(spriteDocument().FrameOrder, order);
            });
            switch (action) {
            case CloseBox: form->elpanel1_CloseClick(); break;
            case CloseTheMainWindow: {
                QCloseEvent close;
                QApplication::sendEvent(form, &close);
                break;
            }
            case New: form->elboton2_Click(); break;
            case Open: form->elboton1_Click(); break;
            }
            user.stop();
            EXPECT_TRUE(user.appeared);
            EXPECT_TRUE(user.askedForNoCloseButton);
            EXPECT_EQ(user.triesOutlasted, 1);
            // Then No does what it does when answered at once: a close ends the
            // program, New opens its window, Open its file dialog.
            EXPECT_EQ(programEnds - endsBefore, action == CloseBox || action == CloseTheMainWindow ? 1 : 0);
            // Only New loads its window, and only Open asks for a file dialog.
            EXPECT_EQ(qt::Forms::isLoaded<windows::Form2>(), action == New);
            EXPECT_EQ(dialogs.requests.size(), action == Open ? 1u : 0u);
            if (windows::Form2* dialog = qt::Forms::find<windows::Form2>()) dialog->elboton1_Click();
            test::runDeferredDeletes();
        }
    }
    setMessageService(previousMessages);
}

TEST_F(Form1Fixture, RemoveChangesNothing) {
    openFile(writeSprite("a.spr", makeDocument(2, 2, 2)));
    const Look before = look();
    // Remove leaves the table as it was.
    form->elboton5_Click();
    EXPECT_EQ(look(), before);
    // The main window stays enabled, and the document stays unmodified.
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(IsModified);
}

TEST_F(Form1Fixture, TitleDragMovesTheWindow) {
    qt::ScriptedCursor cursor;
    // The drag reads the pointer's screen position from this scripted cursor.
    qt::CursorService* previous = qt::setCursorService(&cursor);
    form->Show();
    // Pressing on the title label of the panel starts the drag.
    QWidget* panel = form->elpanel1;
    // The press at (75, 15) of the panel is at (45, 6) of its title label, which starts at (30,
    // 9).
    test::sendMouse(panel, QEvent::MouseButtonPress, {30 + 45, 9 + 6}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(form->m_Dragging, 1);
    // The drag keeps the press point in the label's coordinates.
    EXPECT_EQ(form->m_DragX, 45);
    EXPECT_EQ(form->m_DragY, 6);
    cursor.at = {310, 205};
    test::sendMouse(panel, QEvent::MouseMove, {30 + 46, 9 + 7}, Qt::NoButton, Qt::LeftButton);
    // The pointer stays where it took the title: 75 and 15 pixels from the corner.
    EXPECT_EQ(form->Left(), 310 * 15 - 75 * 15);
    EXPECT_EQ(form->Top(), 205 * 15 - 15 * 15);
    test::sendMouse(panel, QEvent::MouseButtonRelease, {30 + 46, 9 + 7}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(form->m_Dragging, 0);
    qt::setCursorService(previous);
}

TEST_F(Form1Fixture, OpensEverySpriteOfTheCorpus) {
    const std::string spr = test::corpusDir("spr");
    // Skipped where the sample folder is absent.
    if (spr.empty()) GTEST_SKIP() << "no sample files";
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(spr)) {
        if (entry.path().extension() != ".spr") continue;
        SCOPED_TRACE(entry.path().string());
        const std::size_t shown = messages.shown().size();
        openFile(entry.path().string());
        if (messages.shown().size() != shown) continue;   // a file the reader refuses
        const SpriteDocument& doc = spriteDocument();
        EXPECT_EQ(form->eltexto1->Text(), entry.path().string());
        // The title is the file name without its ".spr".
        EXPECT_EQ(form->ellabel8->Caption(), entry.path().stem().string());
        // One list item for each frame in the header.
        EXPECT_EQ(form->List1->ListCount(), doc.SprHeader.NumFrames);
        EXPECT_EQ(form->ellabel7->Caption(),
                  std::to_string(doc.SprHeader.Width) + " x " + std::to_string(doc.SprHeader.Height));
        expectPreviewShows(0);
        ++opened;
    }
    // At least one sample must have opened for the test to count.
    EXPECT_GT(opened, 0);
}

}  // namespace
