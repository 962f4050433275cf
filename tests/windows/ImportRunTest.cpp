// The import run: the Add Frame/s window's Ok turning pictures into frames.

#include "Form4TestSupport.h"
#include "support/OutsidePictures.h"

#include "controls/elprogress.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "sprite/mixpals.h"
#include "windows/Form6.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

using namespace vorlet;
using namespace vorlet::test;
using windows::Form1;
using windows::Form4;
using windows::Form6;

namespace {

constexpr std::uint32_t kOn = 0xFFFFFF, kOff = 0x808080;

std::uint32_t paletteColour(const SpriteDocument& doc, int index) {
    const auto& e = doc.SprPalette.Entries[index];
    return e.Red | (e.Green << 8) | (e.Blue << 16);
}

std::uint8_t frameIndex(const SpriteDocument& doc, int position, int x, int y) {
    return doc.SprFrames[doc.FrameOrder[position]].Pixels[std::size_t(y) * doc.SprHeader.Width + x];
}

// The colour frame `position` shows at (x, y).
std::uint32_t frameColour(const SpriteDocument& doc, int position, int x, int y) {
    return paletteColour(doc, frameIndex(doc, position, x, y));
}

// Pictures of a few colours each; picture 0's first pixel is 0x3060C0.
PixelFn picture(int k) {
    static const std::uint32_t sets[5][4] = {{0x3060C0, 0x00FF00, 0xFF0000, 0x202020},
                                             {0x0000FF, 0x3060C0, 0xFFFFFF, 0x808000},
                                             {0x00FFFF, 0x112233, 0x445566, 0x00FF00},
                                             {0x010101, 0x777777, 0x123456, 0xABCDEF},
                                             {0x0A0B0C, 0xC0B0A0, 0x00A000, 0x5000A0}};
    const auto* c = sets[k % 5];
    return [c](int x, int y) { return (x + y) % 5 == 4 ? c[3] : c[(x / 3 + y / 2) % 3]; };
}

bool writeBmp24(const std::string& p, int w, int h, const PixelFn& px) { return writeBmp(p, w, h, px); }
bool writeBmp8(const std::string& p, int w, int h, const PixelFn& px) { return writeBmp(p, w, h, px, 8); }

struct Writer {
    const char* name;
    const char* ext;
    int type;
    bool (*write)(const std::string&, int, int, const PixelFn&);
};

const Writer kWriters[] = {{"24-bit BMP", "bmp", 0, writeBmp24},
                           {"8-bit BMP", "bmp", 0, writeBmp8},
                           {"TGA", "tga", 2, writeTga},
                           {"PCX", "pcx", 3, writePcx}};

struct ImportRun : Form4Fixture {
    // Watches the progress window while the run yields; `each` runs at every
    // yield with the window.
    void watch(std::function<void(Form6&)> each = {}) {
        onYield([this, each] {
            ++yields;
            Form6* f = qt::Forms::find<Form6>();
            if (!f) return;
            progress = f;
            maxSeen = f->Progressbar1->Max();
            if (f->Label1->Caption() == "Adding Frames...") frameSteps.insert(f->Label2->Caption());
            if (each) each(*f);
        });
    }
    // Presses Cancel once, at the first yield `when` accepts.
    void cancelWhen(std::function<bool(Form6&)> when) {
        watch([this, when](Form6& f) {
            if (!cancelled && when(f)) {
                cancelled = true;
                f.elboton1_Click();
            }
        });
    }

    // Writes `count` pictures p0.. of one type into the scratch folder.
    void writePictures(const Writer& w, int count, int width, int height) {
        for (int k = 0; k < count; ++k)
            ASSERT_TRUE(w.write(dir.file("p" + std::to_string(k) + "." + w.ext), width, height, picture(k)));
    }
    std::vector<std::string> names(const char* ext, std::initializer_list<int> ks) {
        std::vector<std::string> out;
        for (int k : ks) out.push_back("p" + std::to_string(k) + "." + ext);
        return out;
    }

    // Ok on the picture `name` alone, watched as it runs.
    void importAlone(Form4& f, const std::string& name) {
        messages.service().shown.clear();
        select({name});
        watch();
        f.elboton2_Click();
    }
    // The first frame's colours, top row first.
    static std::vector<std::uint32_t> firstFrame(int w, int h) {
        std::vector<std::uint32_t> frame;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) frame.push_back(frameColour(spriteDocument(), 0, x, y));
        return frame;
    }

    bool on(controls::elboton* b) {
        EXPECT_EQ(b->ForeColor(), b->Enabled() ? kOn : kOff) << b->Caption();
        return b->Enabled();
    }
    // Save, Remove, Export, Clear.
    std::vector<bool> buttons() {
        return {on(main->elboton3), on(main->elboton5), on(main->elboton6), on(main->elboton7)};
    }
    std::vector<std::string> items() {
        std::vector<std::string> out;
        for (int i = 0; i < main->List1->ListCount(); ++i) out.push_back(main->List1->List(i).toStdString());
        return out;
    }

    // The document as a user has it after opening a sprite of two frames, the
    // second selected: list, labels and buttons to match.
    void giveTwoFrames(int width, int height) {
        SpriteDocument& doc = spriteDocument();
        doc.SprFrames.clear();
        doc.FrameOrder.clear();
        for (int k = 0; k < 2; ++k) {
            doc.SprFrames.push_back({std::vector<std::uint8_t>(std::size_t(width) * height, std::uint8_t(k + 1))});
            doc.FrameOrder.push_back(k);
        }
        doc.SprHeader.NumFrames = 2;
        for (int i = 0; i < 256; ++i) doc.SprPalette.Entries[i] = {std::uint8_t(i), 1, 2};
        main->List1->Clear();
        main->List1->AddItem("Frame 0");
        main->List1->AddItem("Frame 1");
        main->List1->setEnabled(true);
        main->List1->setListIndex(1);
        main->List1->setSelected(1, true);
        main->ellabel7->setCaption(std::to_string(width) + " x " + std::to_string(height));
        main->ellabel6->setCaption("-" + std::to_string(width / 2) + ", " + std::to_string(height / 2));
        for (controls::elboton* b : {main->elboton3, main->elboton6}) Form1::SetButtonState(b, true);
    }

    // The document of giveTwoFrames(32, 32), encoded as `before`, and the
    // main window showing it, are as they were.
    void expectTwoFramesKept(const Bytes& before) {
        Bytes after;
        ASSERT_TRUE(EncodeSprite(spriteDocument(), after));
        EXPECT_EQ(after, before);
        EXPECT_EQ(items(), (std::vector<std::string>{"Frame 0", "Frame 1"}));
        EXPECT_EQ(main->List1->ListIndex(), 1);
        EXPECT_TRUE(main->List1->Selected(1));
        EXPECT_EQ(main->ellabel7->Caption(), "32 x 32");
        EXPECT_EQ(main->ellabel6->Caption(), "-16, 16");
    }

    // The run ended: the main window is back and the Add Frame/s window gone.
    void expectEnded() {
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(qt::Forms::isLoaded<Form4>());
        EXPECT_FALSE(qt::Forms::isLoaded<Form6>());
    }

    QPointer<Form6> progress;
    int maxSeen = 0;
    long yields = 0;
    std::set<std::string> frameSteps;
    bool cancelled = false;
};

// Every picture becomes a frame whose pixels show exactly its colours, and
// the run ends with the list, buttons and flag of a completed import.
TEST_F(ImportRun, PicturesOfEachTypeBecomeFramesWithTheirOwnColours) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        TempDir pics;
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(w.write(pics.file("p" + std::to_string(k) + "." + w.ext), 12, 10, picture(k)));
        IsModified = false;
        Form4& f = open(12, 10, 0);
        f.Dir1->setPath(QString::fromStdString(pics.path()));
        f.Dir1_Change();
        fileType(w.type);
        select(names(w.ext, {0, 1, 2}));
        watch();
        messages.service().shown.clear();
        f.elboton2_Click();

        ASSERT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
        expectEnded();
        const SpriteDocument& doc = spriteDocument();
        ASSERT_EQ(doc.SprHeader.NumFrames, 3);
        EXPECT_EQ(doc.SprHeader.Width, 12);
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(frameColour(doc, k, x, y), picture(k)(x, y)) << k << " " << x << "," << y;
        EXPECT_EQ(items(), (std::vector<std::string>{"Frame 0", "Frame 1", "Frame 2"}));
        EXPECT_EQ(main->List1->ListIndex(), 2);
        EXPECT_TRUE(main->List1->Selected(2));
        EXPECT_EQ(main->List1->SelCount(), 1);
        EXPECT_TRUE(main->List1->isEnabled());
        EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true, true}));
        EXPECT_TRUE(IsModified);
        // The preview shows the selected frame.
        EXPECT_EQ(std::uint32_t(main->Picture1->surface().Point(0, 0)), picture(2)(0, 0));
        // Three pictures: the bar runs to 7 and stops one short, at 6.
        EXPECT_EQ(maxSeen, 7);
        ASSERT_TRUE(progress);
        EXPECT_EQ(progress->Progressbar1->Value(), 6);
        runDeferredDeletes();
    }
}

TEST_F(ImportRun, TheAlphaFormatsPutTheTransparentColourAtEntry255) {
    struct Case {
        int format;
        std::uint32_t swatch;  // 0xFFFFFFFF: the clicked picture's top-left pixel
        bool at255;
    } cases[] = {
        {3, 0xFFFFFFFF, true},   // ALPHATEST
        {2, 0xFFFFFFFF, true},   // INDEXALPHA
        {2, 0x00FF00, true},     // a colour picked from the middle of a picture
        {0, 0xFFFFFFFF, false},  // NORMAL: no transparent step
        {3, 0x010203, false},    // a colour the palette does not hold
    };
    writePictures(kWriters[0], 2, 12, 10);
    std::array<PalQuad, 256> normal{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Form4& f = open(12, 10, c.format);
        select(names("bmp", {1, 0}));  // p0 clicked last
        if (c.swatch != 0xFFFFFFFF) {
            f.Picture2->surface().setBackColor(c.swatch);
            f.m_ColorPicked = true;
        }
        std::uint32_t transparent = f.Picture2->surface().BackColor();
        if (c.format == 0) {
            EXPECT_EQ(transparent, 0u);  // nothing to pick for NORMAL
            transparent = 0x3060C0;
        } else if (c.swatch == 0xFFFFFFFF) {
            EXPECT_EQ(transparent, 0x3060C0u);
        }
        watch();
        f.elboton2_Click();
        const SpriteDocument& doc = spriteDocument();
        ASSERT_EQ(doc.SprHeader.NumFrames, 2);
        for (int k = 0; k < 2; ++k)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x) {
                    ASSERT_EQ(frameColour(doc, k, x, y), picture(k)(x, y));
                    if (c.at255 && picture(k)(x, y) == transparent) {
                        ASSERT_EQ(frameIndex(doc, k, x, y), 255);
                    }
                }
        if (c.at255) {
            EXPECT_EQ(paletteColour(doc, 255), transparent);
        } else {
            EXPECT_NE(paletteColour(doc, 255), 0x3060C0u);
        }
        if (c.format == 0) normal = importPalette().Pal;
        if (c.swatch == 0x010203) {
            // Absent from the palette: nothing moves.
            for (int i = 0; i < 256; ++i) EXPECT_TRUE(sameColor(importPalette().Pal[i], normal[i])) << i;
        }
        runDeferredDeletes();
    }
}

// A Cancel before the first frame is added, in the first pass or while the
// palette is built, gives back the sprite as it was: its frames may exist
// nowhere else.
TEST_F(ImportRun, CancelBeforeAnyFrameIsAddedKeepsTheSpriteAsItWas) {
    writePictures(kWriters[0], 3, 16, 16);
    const struct {
        const char* step;
        bool modified;
    } cases[] = {{"Loading Picture...", false}, {"Picture Color Lookup...", true}, {"Finalizing Palette...", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Form4& f = open(32, 32, 3);
        giveTwoFrames(32, 32);
        IsModified = c.modified;
        Bytes before;
        ASSERT_TRUE(EncodeSprite(spriteDocument(), before));
        const std::vector<bool> buttonsBefore = buttons();
        select(names("bmp", {0, 1, 2}));  // 16 x 16 for a 32 x 32 sprite
        ASSERT_TRUE(f.elradio1[0]->Value());  // the sprite would take 16 x 16
        messages.service().shown.clear();
        cancelled = false;
        frameSteps.clear();
        const std::string step = c.step;
        cancelWhen([step](Form6& p) { return p.Label2->Caption() == step; });
        f.elboton2_Click();

        ASSERT_TRUE(cancelled);
        EXPECT_EQ(messages.shown(),
                  std::vector<std::string>{"Process Aborted By User. Some Pictures Where Not Imported."});
        expectEnded();
        expectTwoFramesKept(before);
        EXPECT_TRUE(main->List1->isEnabled());
        EXPECT_EQ(buttons(), buttonsBefore);
        EXPECT_EQ(IsModified, c.modified);
        // No frame step: the second pass ends at its first test.
        EXPECT_TRUE(frameSteps.empty());
        runDeferredDeletes();
    }
}

// A Cancel in the first pass lets the picture loading, or the one whose turn
// of the windows it came in, finish; it loads no other picture, wherever the
// selected entries lie in the list, and the pass builds no palette.
TEST_F(ImportRun, ACancelInTheFirstPassLoadsNoFurtherPictureAndBuildsNoPalette) {
    writePictures(kWriters[0], 6, 12, 10);
    struct Case {
        const char* what;
        std::vector<int> selection;
        int through;  // pictures through the first pass when Cancel is pressed
        int turn;     // in the turn-th turn of the windows after them; 0: while the next picture loads
        int loaded;   // pictures through the first pass in all
    };
    const Case cases[] = {
        {"while the first of three loads", {0, 1, 2}, 0, 0, 1},
        {"while the first of two apart loads", {1, 4}, 0, 0, 1},
        {"while the first of the first and last loads", {0, 5}, 0, 0, 1},
        {"while the only one loads", {3}, 0, 0, 1},
        {"in the first entry's own turn", {0, 2}, 0, 1, 1},
        {"in the turn of an entry before the first selected one", {1, 4}, 0, 1, 0},
        {"in the turn of an entry between two selected ones", {0, 2}, 1, 1, 1},
        {"in the next selected entry's own turn", {0, 2}, 1, 2, 2},
        {"in the turn of an entry after the last selected one", {1, 4}, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form4& f = open(12, 10, 0);
        std::vector<std::string> files;
        for (int k : c.selection) files.push_back("p" + std::to_string(k) + ".bmp");
        select(files);
        messages.service().shown.clear();
        cancelled = false;
        frameSteps.clear();
        // A palette no run of these pictures builds: it stays unless the
        // pass builds one.
        const PalQuad unbuilt{1, 2, 3, 0};
        importPalette().Pal.fill(unbuilt);
        int turns = 0;
        cancelWhen([&c, &turns](Form6& p) {
            if (p.Progressbar1->Value() != c.through) return false;
            if (c.turn == 0) return p.Label2->Caption() == "Loading Picture...";
            return ++turns == c.turn;
        });
        f.elboton2_Click();

        ASSERT_TRUE(cancelled);
        EXPECT_EQ(messages.shown(),
                  std::vector<std::string>{"Process Aborted By User. Some Pictures Where Not Imported."});
        ASSERT_TRUE(progress);
        EXPECT_EQ(progress->Progressbar1->Value(), c.loaded);
        EXPECT_TRUE(std::all_of(importPalette().Pal.begin(), importPalette().Pal.end(),
                                [&](const PalQuad& q) { return sameColor(q, unbuilt); }));
        EXPECT_TRUE(frameSteps.empty());
        EXPECT_EQ(spriteDocument().SprHeader.NumFrames, 0);
        runDeferredDeletes();
    }
}

// The first pass gives the windows a turn for every entry of the file list,
// selected or not: the same two pictures imported from a longer list yield
// once more for each further entry, wherever it lies.
TEST_F(ImportRun, TheFirstPassYieldsOnceForEveryEntryOfTheFileList) {
    const auto yieldsImporting = [this](std::initializer_list<int> present) {
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
        for (int k : present)
            EXPECT_TRUE(kWriters[0].write(dir.file("p" + std::to_string(k) + ".bmp"), 12, 10, picture(k % 2)));
        Form4& f = open(12, 10, 0);
        select({"p1.bmp", "p4.bmp"});
        messages.service().shown.clear();
        yields = 0;
        watch();
        f.elboton2_Click();
        EXPECT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
        runDeferredDeletes();
        return yields;
    };
    const long alone = yieldsImporting({1, 4});
    EXPECT_EQ(yieldsImporting({0, 1, 4}) - alone, 1);
    EXPECT_EQ(yieldsImporting({1, 2, 3, 4}) - alone, 2);
    EXPECT_EQ(yieldsImporting({0, 1, 2, 4, 5, 6}) - alone, 4);
}

TEST_F(ImportRun, CancelInTheSecondPassKeepsTheFramesAddedSoFar) {
    writePictures(kWriters[0], 5, 12, 10);
    Form4& f = open(12, 10, 0);
    select(names("bmp", {0, 1, 2, 3, 4}));
    // While the third picture is being added.
    cancelWhen([](Form6& p) { return p.Label2->Caption() == "Frame 2"; });
    f.elboton2_Click();

    ASSERT_TRUE(cancelled);
    EXPECT_EQ(messages.shown(),
              std::vector<std::string>{"Process Aborted By User. Some Pictures Where Not Imported."});
    expectEnded();
    const SpriteDocument& doc = spriteDocument();
    ASSERT_EQ(doc.SprHeader.NumFrames, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frameColour(doc, k, 1, 1), picture(k)(1, 1));
    EXPECT_EQ(items(), (std::vector<std::string>{"Frame 0", "Frame 1", "Frame 2"}));
    // The buttons, the list's state and the flag are as they were.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(main->List1->isEnabled());
    EXPECT_FALSE(IsModified);
}

// A new run after a cancelled one starts with the flag down.
TEST_F(ImportRun, ARunAfterACancelledOneCompletes) {
    writePictures(kWriters[0], 2, 12, 10);
    Form4* f = &open(12, 10, 0);
    select(names("bmp", {0, 1}));
    cancelWhen([](Form6&) { return true; });
    f->elboton2_Click();
    runDeferredDeletes();
    f = &open(12, 10, 0);
    select(names("bmp", {0, 1}));
    watch();
    f->elboton2_Click();
    EXPECT_EQ(messages.shown().back(), "Frames Generated Successfully !");
    EXPECT_EQ(spriteDocument().SprHeader.NumFrames, 2);
}

TEST_F(ImportRun, StepsNameFileListPositionsAndItemsCountFromZero) {
    writePictures(kWriters[0], 7, 12, 10);
    Form4& f = open(12, 10, 0);
    select(names("bmp", {2, 5}));
    watch();
    f.elboton2_Click();
    EXPECT_EQ(frameSteps, (std::set<std::string>{"Frame 2", "Frame 5"}));
    EXPECT_EQ(items(), (std::vector<std::string>{"Frame 0", "Frame 1"}));
    const SpriteDocument& doc = spriteDocument();
    EXPECT_EQ(frameColour(doc, 0, 0, 0), picture(2)(0, 0));
    EXPECT_EQ(frameColour(doc, 1, 0, 0), picture(5)(0, 0));
    EXPECT_EQ(maxSeen, 5);
}

TEST_F(ImportRun, TheSpriteTakesThePicturesSizeOrThePicturesTheSprites) {
    struct Case {
        int pw, ph;
        bool setSprite;
        int fw, fh;
        const char* sizeLabel;
        const char* originLabel;
    } cases[] = {
        {64, 48, true, 64, 48, "64 x 48", "-32, 24"},
        {33, 20, true, 33, 20, "33 x 20", "-16.5, 10"},
        {64, 48, false, 32, 32, "32 x 32", "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeLabel);
        TempDir pics;
        ASSERT_TRUE(writeBmp(pics.file("a.bmp"), c.pw, c.ph, quadrants(c.pw, c.ph, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF)));
        Form4& f = open(32, 32, 3, 4);
        main->ellabel6->setCaption("keep");
        f.Dir1->setPath(QString::fromStdString(pics.path()));
        f.Dir1_Change();
        select({"a.bmp"});
        f.elradio1[c.setSprite ? 0 : 1]->setValue(true);
        f.elradio1_Click(c.setSprite ? 0 : 1);
        watch();
        f.elboton2_Click();
        const SpriteDocument& doc = spriteDocument();
        EXPECT_EQ(doc.SprHeader.Width, c.fw);
        EXPECT_EQ(doc.SprHeader.Height, c.fh);
        EXPECT_EQ(doc.SprHeader.SpriteType, 4);
        EXPECT_EQ(doc.SprHeader.TexFormat, 3);
        ASSERT_EQ(doc.SprHeader.NumFrames, 1);
        EXPECT_EQ(doc.SprFrames[0].Pixels.size(), std::size_t(c.fw * c.fh));
        EXPECT_EQ(main->ellabel7->Caption(), c.sizeLabel);
        EXPECT_EQ(main->ellabel6->Caption(), c.originLabel);
        // The corners keep their colours whether stretched or not.
        EXPECT_EQ(frameColour(doc, 0, 0, 0), 0xFFu);
        EXPECT_EQ(frameColour(doc, 0, c.fw - 1, c.fh - 1), 0xFFFFFFu);
        runDeferredDeletes();
    }
}

// A BMP of at most 8 bits is neither counted nor reduced; a 24-bit one is
// counted, once (a yield per row and per pixel), and, with 200 colours, kept
// as it is.
TEST_F(ImportRun, EightBitBmpsSkipTheColourCount) {
    auto many = [](int x, int y) { return std::uint32_t((x * 16 + y) * 0x010305 % 0xFFFFFF); };
    long counted[2] = {};
    for (int bits : {8, 24}) {
        TempDir pics;
        ASSERT_TRUE(writeBmp(pics.file("a.bmp"), 10, 20, many, bits));
        Form4& f = open(10, 20, 0);
        f.Dir1->setPath(QString::fromStdString(pics.path()));
        f.Dir1_Change();
        select({"a.bmp"});
        yields = 0;
        watch();
        f.elboton2_Click();
        counted[bits == 24] = yields;
        const SpriteDocument& doc = spriteDocument();
        ASSERT_EQ(doc.SprHeader.NumFrames, 1);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 10; ++x) ASSERT_EQ(frameColour(doc, 0, x, y), many(x, y)) << bits;
        runDeferredDeletes();
    }
    EXPECT_EQ(counted[1] - counted[0], 20 + 200);
}

TEST_F(ImportRun, ManyColoursAreReducedToOnePalette) {
    auto smooth = [](int x, int y) { return std::uint32_t(x * 4 | (y * 4) << 8 | ((x + y) * 2) << 16); };
    ASSERT_TRUE(writeBmp(dir.file("a.bmp"), 64, 64, smooth));
    Form4& f = open(64, 64, 0);
    select({"a.bmp"});
    watch();
    f.elboton2_Click();
    EXPECT_EQ(messages.shown().back(), "Frames Generated Successfully !");
    const SpriteDocument& doc = spriteDocument();
    ASSERT_EQ(doc.SprHeader.NumFrames, 1);
    // Each pixel lands near its colour.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7) {
            const std::uint32_t got = frameColour(doc, 0, x, y), want = smooth(x, y);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_LE(std::abs(int((got >> (8 * ch)) & 0xFF) - int((want >> (8 * ch)) & 0xFF)), 64);
        }
}

// A file whose header passes but whose picture does not decode stops the run
// with its name; the document, the main window and the files stay as they
// were, and the window stays open without it.
TEST_F(ImportRun, APictureThatDoesNotDecodeLeavesTheDocumentAsItWas) {
    ASSERT_TRUE(writePcx(dir.file("a.pcx"), 16, 16, picture(0)));
    ASSERT_TRUE(writePcx(dir.file("c.pcx"), 16, 16, picture(1)));
    Bytes whole;
    ASSERT_TRUE(readFileBytes(dir.file("c.pcx"), whole));
    const Bytes cut(whole.begin(), whole.begin() + 140);
    ASSERT_TRUE(writeFile(dir.file("b.pcx"), cut));

    Form4* f = &open(32, 32, 3);
    giveTwoFrames(32, 32);
    Bytes before;
    ASSERT_TRUE(EncodeSprite(spriteDocument(), before));

    fileType(3);
    for (const char* bad : {"b.pcx"}) {
        select({"a.pcx", bad, "c.pcx"});  // 16 x 16 for a 32 x 32 sprite
        ASSERT_TRUE(f->elradio1[0]->Value());  // the sprite would take 16 x 16
        messages.service().shown.clear();
        watch();
        f->elboton2_Click();
        ASSERT_EQ(messages.shown(), std::vector<std::string>{"File: b.pcx Bad Format/Corrupt."});
        expectTwoFramesKept(before);
        EXPECT_FALSE(IsModified);
        EXPECT_FALSE(qt::Forms::isLoaded<Form6>());
        ASSERT_TRUE(qt::Forms::isLoaded<Form4>());
        EXPECT_TRUE(f->isEnabled());
        EXPECT_FALSE(main->isEnabled());
        EXPECT_FALSE(selected("b.pcx"));
        EXPECT_TRUE(selected("a.pcx"));
        Bytes onDisk;
        ASSERT_TRUE(readFileBytes(dir.file("b.pcx"), onDisk));
        EXPECT_EQ(onDisk, cut);
    }

    // Ok again imports what is left.
    runDeferredDeletes();
    f->elboton2_Click();
    EXPECT_EQ(messages.shown().back(), "Frames Generated Successfully !");
    EXPECT_EQ(spriteDocument().SprHeader.NumFrames, 2);
    EXPECT_EQ(spriteDocument().SprHeader.Width, 16);
    EXPECT_EQ(frameColour(spriteDocument(), 1, 0, 0), picture(1)(0, 0));
}

// A sprite made with a size no picture can have refuses the import with a
// message about the size, not about the (good) picture, and keeps everything.
TEST_F(ImportRun, ASpriteSizeNoPictureCanHaveIsReportedAndChangesNothing) {
    ASSERT_TRUE(writePcx(dir.file("a.pcx"), 16, 16, picture(0)));
    for (int size : {0, -4, 99999}) {
        SCOPED_TRACE(size);
        Form4& f = open(size, size, 3);
        const SpriteDocument copy = spriteDocument();
        fileType(3);
        select({"a.pcx"});
        f.elradio1[1]->setValue(true);  // the pictures would take the sprite's size
        f.elradio1_Click(1);
        messages.service().shown.clear();
        watch();
        f.elboton2_Click();
        EXPECT_EQ(messages.shown(), std::vector<std::string>{"Invalid Sprite Size."});
        EXPECT_EQ(spriteDocument().SprHeader.Width, copy.SprHeader.Width);
        EXPECT_EQ(spriteDocument().SprHeader.NumFrames, 0);
        EXPECT_TRUE(items().empty());
        EXPECT_TRUE(qt::Forms::isLoaded<Form4>());
        EXPECT_TRUE(f.isEnabled());
        EXPECT_FALSE(qt::Forms::isLoaded<Form6>());
        f.elboton3_Click();
        runDeferredDeletes();
    }
}

// The preview may show an entry that is not selected, of another size: the
// frames take the sprite's size all the same.
TEST_F(ImportRun, FramesTakeTheSpritesSizeWhateverThePreviewShows) {
    ASSERT_TRUE(writeBmp(dir.file("a.bmp"), 16, 16, solid(0xFF)));
    ASSERT_TRUE(writeBmp(dir.file("b.bmp"), 40, 30, solid(0xFF00)));
    Form4& f = open(16, 16, 0);
    select({"a.bmp"});
    // A Ctrl+click that deselects b.bmp makes it the current entry, which the
    // preview then shows.
    f.File1->setListIndex(position("b.bmp"));
    f.File1_Click();
    ASSERT_EQ(f.Picture1->surface().ScaleWidth(), 40);
    watch();
    f.elboton2_Click();
    EXPECT_EQ(messages.shown().back(), "Frames Generated Successfully !");
    const SpriteDocument& doc = spriteDocument();
    ASSERT_EQ(doc.SprHeader.NumFrames, 1);
    EXPECT_EQ(doc.SprHeader.Width, 16);
    EXPECT_EQ(frameColour(doc, 0, 15, 15), 0xFFu);
}

}  // namespace

namespace {

// Real JPEG files: a colour and a grey picture become two frames of one
// palette; a progressive file is refused by the size check.
TEST_F(ImportRun, CorpusJpegsBecomeFrames) {
    const std::string folder = corpusDir("jpg");
    if (folder.empty() || !fileExists(joinPath(folder, "hopper.jpg"))) GTEST_SKIP() << "no sample files";
    Form4& f = open(128, 128, 3);
    f.Dir1->setPath(QString::fromStdString(folder));
    f.Dir1_Change();
    fileType(1);
    select({"truncated_jpeg.jpg"});
    ASSERT_EQ(messages.shown(), std::vector<std::string>{"File: truncated_jpeg.jpg Bad Format/Corrupt."});
    select({"hopper.jpg", "hopper_gray.jpg"});
    EXPECT_FALSE(f.elradio1[0]->Visible());
    watch();
    f.elboton2_Click();
    EXPECT_EQ(messages.shown().back(), "Frames Generated Successfully !");
    const SpriteDocument& doc = spriteDocument();
    ASSERT_EQ(doc.SprHeader.NumFrames, 2);
    // The grey picture stays near grey through the shared (reduced) palette,
    // and the colour one keeps colours.
    int coloured = 0;
    for (int y = 0; y < 128; y += 3)
        for (int x = 0; x < 128; x += 3) {
            const std::uint32_t grey = frameColour(doc, 1, x, y);
            const int r = grey & 0xFF, g = (grey >> 8) & 0xFF, b = (grey >> 16) & 0xFF;
            EXPECT_LE(std::abs(r - g), 32);
            EXPECT_LE(std::abs(r - b), 32);
            const std::uint32_t c = frameColour(doc, 0, x, y);
            if ((c & 0xFF) != ((c >> 16) & 0xFF)) ++coloured;
        }
    EXPECT_GT(coloured, 100);
}

}  // namespace

namespace {

// File-list positions go past 65,535: the entry at position 65,536 imports its
// own picture, not the one at position 0, and is not taken for a corrupt file.
TEST_F(ImportRun, TheEntryAtPosition65536ImportsItsOwnPicture) {
    ASSERT_TRUE(writeBmp(dir.file("a00000.bmp"), 4, 4, solid(0x0000FF)));
    for (int k = 1; k < 65536; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "a%05d.bmp", k);
        ASSERT_TRUE(writeFile(dir.file(name), Bytes{}));
    }
    ASSERT_TRUE(writeBmp(dir.file("z.bmp"), 4, 4, solid(0x00FF00)));
    Form4& f = open(4, 4, 0);
    ASSERT_EQ(f.File1->ListCount(), 65537);
    ASSERT_EQ(position("z.bmp"), 65536);
    select({"z.bmp"});
    EXPECT_EQ(std::uint32_t(f.Picture1->surface().Point(0, 0)), 0x00FF00u);
    watch();
    f.elboton2_Click();
    EXPECT_EQ(messages.shown().back(), "Frames Generated Successfully !");
    const SpriteDocument& doc = spriteDocument();
    ASSERT_EQ(doc.SprHeader.NumFrames, 1);
    EXPECT_EQ(frameColour(doc, 0, 0, 0), 0x00FF00u);
    EXPECT_EQ(frameColour(doc, 0, 3, 3), 0x00FF00u);
}

}  // namespace

namespace {

// The grey with alpha TGA: 4 x 2, top row first, grey and alpha for each
// pixel; it shows the greys 0x10 0x40 0x80 0xF0 over 0x00 0x20 0x20 0xFF.
Bytes greyAlphaTga() {
    Bytes f(18, 0);
    f[2] = 3;
    f[12] = 4;
    f[14] = 2;
    f[16] = 16;
    f[17] = 0x28;  // top row first, 8 alpha bits
    const Bytes pixels = {0x10, 0xFF, 0x40, 0x00, 0x80, 0x7F, 0xF0, 0x01,
                          0x00, 0xFF, 0x20, 0x00, 0x20, 0x80, 0xFF, 0xFF};
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

// 0x00BBGGRR of a 0xRRGGBB colour.
std::uint32_t asPlatform(std::uint32_t rgb) {
    return (rgb >> 16) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Pictures from outside, sound and damaged, through the click and the Ok of
// the window: each is refused with its message and imports nothing, or gives
// the same frame on every import, showing exactly its own pixels where they
// are known.
TEST_F(ImportRun, OutsidePicturesAreRefusedOrImportTheSameFrameEveryTime) {
    const auto shownAs = [](std::initializer_list<int> indices) {
        std::vector<std::uint32_t> out;
        for (int i : indices) out.push_back(asPlatform(kRleColours[std::size_t(i)]));
        return out;
    };
    const std::vector<std::uint32_t> rle8Shown = shownAs({3, 4, 5, 2, 1, 1, 1, 1});
    const std::vector<std::uint32_t> rle4Shown = shownAs({1, 2, 1, 2, 3, 4, 5, 2});
    std::vector<std::uint32_t> greys;
    for (std::uint32_t g : {0x10, 0x40, 0x80, 0xF0, 0x00, 0x20, 0x20, 0xFF}) greys.push_back(g * 0x010101);

    const Bytes jpeg = squaresJpeg();
    const Bytes cutJpeg(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() - 40));
    const std::vector<std::uint32_t> twoColours = {0x000000, 0xFFFFFF};
    const Bytes oneBitRows = {0x50, 0, 0, 0, 0xA0, 0, 0, 0};

    struct Case {
        const char* name;
        int type;  // file-list type: 0 BMP, 1 JPEG, 2 TGA
        Bytes file;
        int w, h;
        const char* refusal;                 // null: imported
        std::vector<std::uint32_t> shown;    // when known, top row first
    };
    const Case cases[] = {
        {"cut4.bmp", 0, rle4({4, 0x12, 0, 0}), 4, 2, "File: cut4.bmp Bad Format/Corrupt.", {}},
        {"cut8.bmp", 0, rle8({4, 1, 0, 0, 0, 4, 3, 4}), 4, 2, "File: cut8.bmp Bad Format/Corrupt.", {}},
        // Absolute runs of the top row whose data ends before its last pixel.
        {"short8.bmp", 0, rle8({4, 1, 0, 0, 0, 6, 2, 2, 2}), 4, 2, "File: short8.bmp Bad Format/Corrupt.", {}},
        {"short4.bmp", 0, rle4({4, 0x11, 0, 0, 0, 7, 0x22}), 4, 2, "File: short4.bmp Bad Format/Corrupt.", {}},
        {"table.bmp", 0, bmpFile(4, 2, 1, 0, twoColours, oneBitRows, 256), 4, 2,
         "File: table.bmp Bad Format/Corrupt.", {}},
        {"hidden.jpg", 1, hiddenSizeJpeg(), 16, 16, "File: hidden.jpg With Size Greater Than 256 x 256.", {}},
        {"cut.jpg", 1, cutJpeg, 16, 16, "File: cut.jpg Bad Format/Corrupt.", {}},
        {"rle8.bmp", 0, rle8(kWholeRle8), 4, 2, nullptr, rle8Shown},
        {"rle4.bmp", 0, rle4(kWholeRle4), 4, 2, nullptr, rle4Shown},
        // The same, but with their data ending after the last pixel: every
        // pixel is written.
        {"past8.bmp", 0, rle8({4, 1, 0, 0, 0, 6, 2, 2, 2, 2, 9}), 4, 2, nullptr, shownAs({2, 2, 2, 2, 1, 1, 1, 1})},
        {"past4.bmp", 0, rle4({4, 0x11, 0, 0, 0, 7, 0x22, 0x22}), 4, 2, nullptr, shownAs({2, 2, 2, 2, 1, 1, 1, 1})},
        {"eob8.bmp", 0, rle8({0, 1}), 4, 2, nullptr, std::vector<std::uint32_t>(8, 0)},
        {"fill.jpg", 1, withFillByte(jpeg), 16, 16, nullptr, {}},
        {"la.tga", 2, greyAlphaTga(), 4, 2, nullptr, greys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(dir.file(c.name), c.file));
        std::vector<std::vector<std::uint32_t>> imports;
        for (int run = 0; run < 2; ++run) {
            Form4& f = open(c.w, c.h, 0);
            fileType(c.type);
            importAlone(f, c.name);
            const SpriteDocument& doc = spriteDocument();
            if (c.refusal) {
                ASSERT_FALSE(messages.shown().empty());
                EXPECT_EQ(messages.shown().front(), c.refusal);
                EXPECT_EQ(doc.SprHeader.NumFrames, 0);
                EXPECT_FALSE(selected(c.name));
                f.elboton3_Click();
                runDeferredDeletes();
                break;
            }
            EXPECT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
            ASSERT_EQ(doc.SprHeader.NumFrames, 1);
            imports.push_back(firstFrame(c.w, c.h));
            runDeferredDeletes();
        }
        if (c.refusal) continue;
        ASSERT_EQ(imports.size(), 2u);
        EXPECT_EQ(imports[0], imports[1]);
        if (!c.shown.empty()) {
            EXPECT_EQ(imports[0], c.shown);
        }
    }
}

}  // namespace

// Pictures of clearly different hues, each with fewer than 256 colours but
// over a thousand between them: the shared palette must serve every one of
// them, not only the pictures whose colours happen to come first.
TEST_F(ImportRun, EveryPictureKeepsItsHueInTheSharedPalette) {
    constexpr int kPictures = 9, kSide = 32, kShades = 130;
    // Picture k: a ramp of kShades shades of one hue, from a quarter of its
    // brightness up to the full colour.
    auto hue = [](int k) {
        static const std::uint32_t pure[kPictures] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0x80FF00,
                                                      0xFFFF00, 0xFF0000, 0xFF00FF, 0x8000FF};
        return pure[k];
    };
    auto shade = [&](int k) {
        return [&hue, k](int x, int y) {
            const double v = 0.25 + 0.75 * ((x + kSide * y) % kShades) / (kShades - 1);
            std::uint32_t c = 0;
            for (int ch = 0; ch < 3; ++ch)
                c |= std::uint32_t(std::lround(((hue(k) >> (8 * ch)) & 0xFF) * v)) << (8 * ch);
            return c;
        };
    };
    std::vector<std::string> files;
    std::set<std::uint32_t> all;
    for (int k = 0; k < kPictures; ++k) {
        files.push_back("h" + std::to_string(k) + ".bmp");
        ASSERT_TRUE(writeBmp(dir.file(files.back()), kSide, kSide, shade(k)));
        std::set<std::uint32_t> own;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) own.insert(shade(k)(x, y));
        ASSERT_LT(own.size(), 256u);
        all.insert(own.begin(), own.end());
    }
    ASSERT_GT(all.size(), 1000u);

    Form4& f = open(kSide, kSide, 0);
    select(files);
    watch();
    f.elboton2_Click();
    ASSERT_EQ(messages.shown().back(), "Frames Generated Successfully !");
    const SpriteDocument& doc = spriteDocument();
    ASSERT_EQ(doc.SprHeader.NumFrames, kPictures);

    for (int k = 0; k < kPictures; ++k) {
        // Mean error per channel over the frame's pixels (none is black).
        double error[3] = {};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const std::uint32_t got = frameColour(doc, k, x, y), want = shade(k)(x, y);
                for (int ch = 0; ch < 3; ++ch)
                    error[ch] += std::abs(int((got >> (8 * ch)) & 0xFF) - int((want >> (8 * ch)) & 0xFF));
            }
        for (int ch = 0; ch < 3; ++ch) EXPECT_LE(error[ch] / (kSide * kSide), 5.0) << "picture " << k << " channel " << ch;

        // The picture's full colour, or one close to it, is in the palette.
        int nearest = 3 * 255;
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t c = paletteColour(doc, i);
            int d = 0;
            for (int ch = 0; ch < 3; ++ch)
                d += std::abs(int((c >> (8 * ch)) & 0xFF) - int((hue(k) >> (8 * ch)) & 0xFF));
            nearest = std::min(nearest, d);
        }
        EXPECT_LE(nearest, 30) << "picture " << k;
    }
}

namespace {

// Which pixels a run-length BMP's stream writes, top row first: a plain
// walk of its codes, keeping to the picture.
std::vector<bool> writtenByStream(const Bytes& f) {
    const int w = decodeI32(&f[18]), h = decodeI32(&f[22]);
    const bool fourBit = f[30] == 2;
    std::vector<bool> written(std::size_t(w) * h, false);
    std::size_t i = std::size_t(decodeI32(&f[10]));
    int x = 0, y = 0;  // y counts rows from the bottom
    while (i + 1 < f.size() && y < h) {
        const int count = f[i], code = f[i + 1];
        i += 2;
        if (count > 0 || code > 2) {
            for (int k = 0; k < (count > 0 ? count : code); ++k, ++x)
                if (x < w) written[std::size_t(h - 1 - y) * w + x] = true;
            if (count == 0) {
                const std::size_t bytes = fourBit ? (code + 1) / 2 : code;
                i += bytes + bytes % 2;
            }
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else {
            x += f[i];
            y += f[i + 1];
            i += 2;
        }
    }
    return written;
}

// The colours of a picture as Qt's own decoder shows it, 0x00BBGGRR, top
// row first.
std::vector<std::uint32_t> decodedByQt(const Bytes& f) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(f.data(), int(f.size()), "BMP"));
    std::vector<std::uint32_t> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.push_back(asPlatform(image.pixel(x, y) & 0xFFFFFF));
    return out;
}

}  // namespace

// Run-length BMPs as a common tool writes them (every row padded with a run
// past its end), as the sample set has them (pixels skipped with deltas) and
// as the format allows them (deltas, early ends of line and bitmap, odd
// absolute runs). Through the window's click and Ok each becomes a frame
// that shows, on every pixel the file writes, the colour an independent
// decoder finds there, and palette entry 0 on every pixel it skips; a second
// import gives the same frame.
TEST_F(ImportRun, RunLengthBmpsImportEveryPixelTheyWrite) {
    struct Case {
        std::string name;
        Bytes file;
        std::vector<std::uint32_t> reference;  // 0x00BBGGRR, top row first
    };
    std::vector<Case> cases;
    const auto add = [&](const std::string& name, const Bytes& file, const Bytes& plain) {
        cases.push_back({name, file, decodedByQt(plain)});
    };

    // ImageMagick's own output, beside its uncompressed writing of the same
    // picture.
    for (int width : {17, 18, 19, 30, 31, 33, 45, 127}) {
        const std::string base = fixtureDir("rle8-imagemagick") + "/w" + std::to_string(width);
        Bytes file, plain;
        ASSERT_TRUE(readFileBytes(base + ".bmp", file)) << base;
        ASSERT_TRUE(readFileBytes(base + ".plain.bmp", plain)) << base;
        add("im" + std::to_string(width) + ".bmp", file, plain);
    }

    // 5 x 2 streams made by hand; entry 0 is not black, so a skipped pixel
    // left as black (or as anything else) shows. The plain rows, bottom row
    // first, give what the written pixels must show.
    const std::vector<std::uint32_t> table = {0x204080, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                              0x00FFFF, 0xFF00FF, 0x808080};
    const auto handMade = [&](const char* name, int bits, const Bytes& stream, const Bytes& rows) {
        add(name, bmpFile(5, 2, bits, bits == 8 ? 1 : 2, table, stream), bmpFile(5, 2, bits, 0, table, rows));
    };
    handMade("delta.bmp", 8, {1, 1, 0, 2, 2, 1, 2, 2, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0});
    handMade("eol.bmp", 8, {2, 1, 0, 0, 5, 2, 0, 1}, {1, 1, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0});
    handMade("eob.bmp", 8, {5, 1, 0, 0, 2, 2, 0, 1}, {1, 1, 1, 1, 1, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0});
    handMade("odd8.bmp", 8, {0, 3, 1, 2, 3, 0, 2, 4, 0, 0, 0, 5, 5, 6, 7, 6, 5, 0, 0, 1},
             {1, 2, 3, 4, 4, 0, 0, 0, 5, 6, 7, 6, 5, 0, 0, 0});
    handMade("odd4.bmp", 4, {0, 3, 0x12, 0x30, 2, 0x44, 0, 0, 0, 5, 0x56, 0x76, 0x50, 0, 0, 1},
             {0x12, 0x34, 0x40, 0, 0x56, 0x76, 0x50, 0});
    // Absolute runs past the row's end whose rest, read as codes, would end
    // the bitmap before the top row.
    handMade("rest8.bmp", 8, {0, 8, 1, 2, 3, 4, 5, 9, 0, 1, 0, 0, 5, 6, 0, 1},
             {1, 2, 3, 4, 5, 0, 0, 0, 6, 6, 6, 6, 6, 0, 0, 0});
    handMade("rest4.bmp", 4, {0, 9, 0x12, 0x34, 0x50, 0x01, 0, 0, 0, 0, 5, 0x66, 0, 1},
             {0x12, 0x34, 0x50, 0, 0x66, 0x66, 0x60, 0});

    // The sample set's run-length files that skip pixels with deltas, beside
    // the same picture stored plainly.
    const std::string corpus = corpusDir("bmp");
    if (!corpus.empty()) {
        for (const char* bits : {"4", "8"}) {
            Bytes file, plain;
            ASSERT_TRUE(readFileBytes(corpus + "/q/pal" + bits + "rletrns.bmp", file));
            ASSERT_TRUE(readFileBytes(corpus + "/g/pal" + bits + ".bmp", plain));
            add(std::string("trns") + bits + ".bmp", file, plain);
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(dir.file(c.name), c.file));
        const int w = decodeI32(&c.file[18]), h = decodeI32(&c.file[22]);
        const std::vector<bool> written = writtenByStream(c.file);
        const std::uint32_t entry0 = asPlatform(decodeI32(&c.file[54]) & 0xFFFFFF);
        std::vector<std::uint32_t> first;
        for (int run = 0; run < 2; ++run) {
            importAlone(open(w, h, 0), c.name);
            ASSERT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
            ASSERT_EQ(spriteDocument().SprHeader.NumFrames, 1);
            const std::vector<std::uint32_t> frame = firstFrame(w, h);
            runDeferredDeletes();
            if (run == 1) {
                EXPECT_EQ(frame, first);
                break;
            }
            first = frame;
            std::size_t wrong = 0, skipped = 0;
            for (std::size_t p = 0; p < frame.size(); ++p) {
                skipped += !written[p];
                wrong += frame[p] != (written[p] ? c.reference[p] : entry0);
            }
            EXPECT_EQ(wrong, 0u) << skipped << " pixels skipped";
        }
    }
}

// Colour-mapped TGAs whose map starts at entry 16, stored and run-length
// coded: through the window's click and Ok each frame shows exactly the
// colours Pillow reads from the same file.
TEST_F(ImportRun, MappedTgasWhoseMapStartsPastEntry0ShowTheirOwnColours) {
    const std::string folder = fixtureDir("tga-map-origin");
    const QImage reference(QString::fromStdString(folder + "/origin16.png"));
    ASSERT_EQ(reference.size(), QSize(8, 4));
    std::vector<std::uint32_t> shown;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) shown.push_back(asPlatform(reference.pixel(x, y) & 0xFFFFFF));

    for (const char* name : {"origin16.tga", "origin16-rle.tga"}) {
        SCOPED_TRACE(name);
        Bytes file;
        ASSERT_TRUE(readFileBytes(folder + "/" + name, file));
        ASSERT_TRUE(writeFile(dir.file(name), file));
        Form4& f = open(8, 4, 0);
        fileType(2);
        importAlone(f, name);
        ASSERT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
        ASSERT_EQ(spriteDocument().SprHeader.NumFrames, 1);
        EXPECT_EQ(firstFrame(8, 4), shown);
        runDeferredDeletes();
    }
}

// 32-bit BMPs whose colour masks are wider than 8 bits, beside the same
// pictures stored at 24 bits: the sample set's 11-11-10 one, and 10-10-10 and
// 12-10-10 ones made here. Through the window's click each is shown within
// one level of its twin, and its Ok makes a frame as near the twin as the
// twin's own.
TEST_F(ImportRun, WideColourMasksImportLikeTheir24BitTwins) {
    struct Pair {
        std::string wide, twin;
        int w, h;
        bool reduced;  // the twin has more than 256 colours
    };
    std::vector<Pair> pairs;
    // 240 pixels, so fewer than 256 colours: the frames keep them as they are.
    const PixelFn levels = [](int x, int y) {
        const std::uint32_t v = std::uint32_t(x * 9 + y * 40) & 255;
        return v | (255 - v) << 8 | ((v * 5 + std::uint32_t(y)) & 255) << 16;
    };
    const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> made = {
        {"m101010.bmp", {0x3FF00000, 0x000FFC00, 0x000003FF}},
        {"m121010.bmp", {0xFFF00000, 0x000FFC00, 0x000003FF}},
    };
    ASSERT_TRUE(writeBmp(dir.file("twin.bmp"), 20, 12, levels));
    for (const auto& [name, masks] : made) {
        ASSERT_TRUE(writeFile(dir.file(name), bitFieldsBmp(20, 12, 32, masks, [&](int x, int y) {
                                  return packed(asPlatform(levels(x, y)), masks);  // 0xRRGGBB
                              })));
        pairs.push_back({name, "twin.bmp", 20, 12, false});
    }
    const std::string corpus = corpusDir("bmp");
    if (!corpus.empty()) {
        for (const char* name : {"q/rgb32-111110.bmp", "g/rgb24.bmp"}) {
            Bytes file;
            ASSERT_TRUE(readFileBytes(corpus + "/" + name, file));
            ASSERT_TRUE(writeFile(dir.file(name + 2), file));
        }
        pairs.push_back({"rgb32-111110.bmp", "rgb24.bmp", 127, 64, true});
    }

    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.wide);
        std::vector<std::uint32_t> shown[2], frames[2];
        for (int k = 0; k < 2; ++k) {
            Form4& f = open(p.w, p.h, 0);
            messages.service().shown.clear();
            select({k ? p.twin : p.wide});
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x)
                    shown[k].push_back(std::uint32_t(f.Picture1->surface().Point(float(x), float(y))));
            watch();
            f.elboton2_Click();
            ASSERT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
            const SpriteDocument& doc = spriteDocument();
            ASSERT_EQ(doc.SprHeader.NumFrames, 1);
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) frames[k].push_back(frameColour(doc, 0, x, y));
            runDeferredDeletes();
        }
        EXPECT_LE(largestChannelDifference(shown[0], shown[1]), 1);
        if (!p.reduced) {
            EXPECT_LE(largestChannelDifference(frames[0], frames[1]), 1);
        }
        // Reduced to one palette, pictures a level apart may take other
        // entries here and there; the frame is as near the twin's picture as
        // the twin's own frame is, within one level.
        EXPECT_NEAR(meanChannelDifference(frames[0], shown[1]), meanChannelDifference(frames[1], shown[1]), 1.0);
    }
}
