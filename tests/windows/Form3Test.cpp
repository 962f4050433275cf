#include "windows/Form3.h"

#include "controls/elboton.h"
#include "controls/elcheck.h"
#include "controls/elframe.h"
#include "controls/ellabel.h"
#include "controls/elpanel.h"
#include "controls/elprogress.h"
#include "controls/elradio.h"
#include "controls/eltexto.h"
#include "imaging/CBitmap.h"
#include "imaging/formats/LoadPCX.h"
#include "imaging/formats/LoadTGA.h"
#include "platform/core/Bytes.h"
#include "platform/qt/FileSystemLists.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "support/TestSupport.h"
#include "windows/Form1.h"
#include "windows/Form5.h"
#include "windows/Form6.h"
#include "windows/Module1.h"

#include "support/QtTestEvents.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorlet;
using windows::Form1;
using windows::Form3;
using windows::Form5;
using windows::Form6;

namespace {

constexpr std::uint32_t kGrey = 0x808080;

// Every frame different, a palette that is not grey, so a file shows which
// slot was written.
SpriteDocument makeDocument(int w, int h, int frames) {
    SpriteDocument doc;
    NewSprite(doc, w, h, 2, 0);
    for (int i = 0; i < 256; ++i)
        doc.SprPalette.Entries[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
    for (int f = 0; f < frames; ++f) {
        FrameData frame;
        for (int p = 0; p < w * h; ++p) frame.Pixels.push_back(std::uint8_t(f * 40 + p * 3));
        doc.SprFrames.push_back(frame);
        doc.FrameOrder.push_back(f);
    }
    doc.SprHeader.NumFrames = frames;
    return doc;
}

using Pixels = std::vector<std::uint32_t>;  // 0x00BBGGRR, top row first

Pixels slotPixels(int slot) {
    const SpriteDocument& doc = spriteDocument();
    Pixels out;
    for (std::uint8_t index : doc.SprFrames[slot].Pixels) {
        const auto& e = doc.SprPalette.Entries[index];
        out.push_back(e.Red | (e.Green << 8) | (e.Blue << 16));
    }
    return out;
}

Pixels surfacePixels(const Surface& s) {
    Pixels out;
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x) out.push_back(std::uint32_t(s.Point(x, y)));
    return out;
}

std::int32_t i32(const Bytes& b, std::size_t at) {
    return std::int32_t(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24));
}

// A BMP as the extraction writes it: 32 bits per pixel, bottom row first.
Pixels readBmp32(const std::string& path, int& bitsPerPixel) {
    Bytes b;
    if (!readFileBytes(path, b) || b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
    bitsPerPixel = b[28] | (b[29] << 8);
    const int w = i32(b, 18), h = i32(b, 22), offset = i32(b, 10);
    if (bitsPerPixel != 32 || w <= 0 || h <= 0 || b.size() < std::size_t(offset) + std::size_t(w) * h * 4)
        return {};
    Pixels out;
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const std::size_t p = std::size_t(offset) + (std::size_t(y) * w + x) * 4;
            out.push_back(b[p + 2] | (b[p + 1] << 8) | (b[p] << 16));
        }
    return out;
}

Pixels readPicture(const std::string& path) {
    Surface s(1, 1);
    if (path.ends_with(".tga")) {
        cLoadTGA tga;
        if (!tga.LoadTGA(path)) return {};
        tga.DrawTGA(s);
    } else {
        cLoadPCX pcx;
        if (!pcx.LoadPCX(path)) return {};
        pcx.DrawPCX(s);
    }
    return surfacePixels(s);
}

// Messages as the recording service keeps them, with a hook that runs while
// a question is up: what the user could do in the windows at that moment.
struct QuestionMessages : RecordingMessages {
    std::function<void(const std::string&)> duringQuestion;
    bool askYesNo(const std::string& text) override {
        if (duringQuestion) duringQuestion(text);
        return RecordingMessages::askYesNo(text);
    }
};

struct Form3Fixture : ::testing::Test {
    void SetUp() override {
        previousMessages = setMessageService(&messages);
        spriteDocument() = makeDocument(5, 3, 3);
        ExtractFolder = "";
        main = &qt::Forms::get<Form1>();
        main->List1->setEnabled(true);
        for (int i = 0; i < 3; ++i) main->List1->AddItem(QString("Frame %1").arg(i));
        main->eltexto1->setText("C:\\sprites\\fire.spr");
        out = dir.file("out");
        std::filesystem::create_directory(out);
    }
    void TearDown() override {
        qt::Forms::unloadAll();
        test::runDeferredDeletes();
        CBitmap::ClearDecodedBitmap();
        setMessageService(previousMessages);
    }

    Form3& openExtract() {
        main->elboton6_Click();
        Form3* x = qt::Forms::find<Form3>();
        EXPECT_NE(x, nullptr);
        return *x;
    }

    void select(std::initializer_list<int> positions) {
        for (int p : positions) main->List1->setSelected(p, true);
    }

    // Sets the options as clicks on them do, then Ok.
    void extract(Form3& x, int format, int policy, bool compressed = false,
                 const std::string& folder = "") {
        x.elradio1[format]->setValue(true);
        x.elradio1_Click(format);
        if (compressed) x.elcheck1->setValue(true);
        x.elradio3[policy]->setValue(true);
        x.elradio3_Click(policy);
        x.eltexto1->setText(folder.empty() ? out : folder);
        x.elboton2_Click();
    }

    std::string outFile(const std::string& name) const { return joinPath(out, name); }

    std::vector<std::string> filesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The run has ended: progress window and Extract window gone, main window back.
    void expectRunClosed() {
        EXPECT_FALSE(qt::Forms::isLoaded<Form6>());
        EXPECT_FALSE(qt::Forms::isLoaded<Form3>());
        EXPECT_TRUE(main->isEnabled());
    }

    test::TempDir dir;
    std::string out;
    QuestionMessages messages;
    MessageService* previousMessages = nullptr;
    Form1* main = nullptr;
};

enum Format { Bmp = 0, Tga = 1, Pcx = 2 };
enum Policy { Skip = 0, Ask = 1, Overwrite = 2 };

TEST_F(Form3Fixture, ExportOpensTheDesignedWindowAsADialog) {
    Form3& x = openExtract();
    EXPECT_TRUE(x.isVisible());
    EXPECT_TRUE(x.isEnabled());
    EXPECT_FALSE(main->isEnabled());
    EXPECT_EQ(x.elpanel1->Title(), "Extract Frame/s");
    EXPECT_FALSE(x.elpanel1->Cerrar());
    EXPECT_EQ(x.ellabel1->Caption(), "Format:");
    EXPECT_EQ(x.ellabel2->Caption(), "If File Exists Then:");
    const char* formats[] = {"Bmp", "Tga", "Pcx"};
    const char* policies[] = {"Skip", "Ask", "Overwrite"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(x.elradio1[i]->Caption(), formats[i]);
        EXPECT_EQ(x.elradio1[i]->Value(), i == Bmp);
        EXPECT_EQ(x.elradio3[i]->Caption(), policies[i]);
        EXPECT_EQ(x.elradio3[i]->Value(), i == Ask);
    }
    EXPECT_EQ(x.elradio2[0]->Caption(), "8 bpp");
    EXPECT_FALSE(x.elradio2[0]->Enabled());
    EXPECT_FALSE(x.elradio2[0]->Value());
    EXPECT_EQ(x.elradio2[0]->UncheckedColor(), kGrey);
    EXPECT_EQ(x.elradio2[1]->Caption(), "24 bpp");
    EXPECT_TRUE(x.elradio2[1]->Value());
    EXPECT_EQ(x.elcheck1->Caption(), "Compressed");
    EXPECT_FALSE(x.elcheck1->Value());
    // The two groups share their place: only the bit-depth group shows.
    EXPECT_TRUE(x.elframe1->Visible());
    EXPECT_FALSE(x.elframe2->Visible());
    EXPECT_EQ(x.eltexto1->Text(), "");
    EXPECT_EQ(x.eltexto1->ForeColor(), 0xFFFFFFu);
    EXPECT_EQ(x.elboton1->Caption(), "...");
    EXPECT_EQ(x.elboton2->Caption(), "Ok");
    EXPECT_EQ(x.elboton3->Caption(), "Cancel");
    EXPECT_FALSE(x.Picture1->isVisible());
}

TEST_F(Form3Fixture, CancelClosesAndTheNextOpeningStartsFromTheDesign) {
    Form3& x = openExtract();
    x.elradio1[Pcx]->setValue(true);
    x.elradio1_Click(Pcx);
    x.elcheck1->setValue(true);
    x.eltexto1->setText("typed");
    x.elboton3_Click();
    test::runDeferredDeletes();
    EXPECT_FALSE(qt::Forms::isLoaded<Form3>());
    EXPECT_TRUE(main->isEnabled());

    Form3& again = openExtract();
    EXPECT_TRUE(again.elradio1[Bmp]->Value());
    EXPECT_FALSE(again.elradio1[Pcx]->Value());
    EXPECT_FALSE(again.elcheck1->Value());
    EXPECT_EQ(again.eltexto1->Text(), "");
    // A close request from the window manager is Cancel.
    QCloseEvent close;
    QApplication::sendEvent(&again, &close);
    EXPECT_FALSE(qt::Forms::isLoaded<Form3>());
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(Form3Fixture, FormatOptionsSwitchTheGroupsAndClearCompressed) {
    Form3& x = openExtract();
    const auto clickFormat = [&](int k) {
        x.elradio1[k]->setValue(true);
        x.elradio1_Click(k);
    };
    clickFormat(Pcx);
    EXPECT_FALSE(x.elradio1[Bmp]->Value());
    EXPECT_TRUE(x.elradio1[Pcx]->Value());
    EXPECT_FALSE(x.elframe1->Visible());
    EXPECT_FALSE(x.elframe1->Enabled());
    EXPECT_TRUE(x.elframe2->Visible());
    EXPECT_TRUE(x.elframe2->Enabled());
    x.elcheck1->setValue(true);
    clickFormat(Tga);
    EXPECT_FALSE(x.elradio1[Pcx]->Value());
    EXPECT_FALSE(x.elcheck1->Value());
    // Also a click on the option already selected clears it.
    x.elcheck1->setValue(true);
    clickFormat(Tga);
    EXPECT_FALSE(x.elcheck1->Value());

    x.elradio2[1]->setValue(false);
    x.elradio2[0]->setValue(true);
    clickFormat(Bmp);
    EXPECT_FALSE(x.elradio1[Tga]->Value());
    EXPECT_TRUE(x.elframe1->Visible());
    EXPECT_TRUE(x.elframe1->Enabled());
    EXPECT_FALSE(x.elframe2->Visible());
    EXPECT_FALSE(x.elframe2->Enabled());
    EXPECT_FALSE(x.elradio2[0]->Value());
    EXPECT_TRUE(x.elradio2[1]->Value());

    // Bit depth and policy groups stay exclusive.
    x.elradio2[0]->setValue(true);
    x.elradio2_Click(0);
    EXPECT_FALSE(x.elradio2[1]->Value());
    x.elradio2[1]->setValue(true);
    x.elradio2_Click(1);
    EXPECT_FALSE(x.elradio2[0]->Value());
    for (int k : {Skip, Overwrite, Ask}) {
        x.elradio3[k]->setValue(true);
        x.elradio3_Click(k);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(x.elradio3[i]->Value(), i == k) << k;
    }
}

TEST_F(Form3Fixture, RealClicksReachTheHandlersWithTheirIndex) {
    Form3& x = openExtract();
    x.show();
    const auto clickOn = [&](QWidget* control) {
        const QPoint centre = control->mapTo(&x, control->rect().center());
        QWidget* target = x.childAt(centre);
        ASSERT_NE(target, nullptr);
        test::click(target, target->mapFrom(&x, centre));
    };
    clickOn(x.elradio1[Tga]);
    EXPECT_TRUE(x.elradio1[Tga]->Value());
    EXPECT_FALSE(x.elradio1[Bmp]->Value());
    EXPECT_TRUE(x.elframe2->Visible());
    clickOn(x.elradio3[Overwrite]);
    EXPECT_FALSE(x.elradio3[Ask]->Value());
    clickOn(x.elradio1[Bmp]);
    // "8 bpp" is disabled: only "24 bpp" can be chosen.
    clickOn(x.elradio2[0]);
    EXPECT_FALSE(x.elradio2[0]->Value());
    EXPECT_TRUE(x.elradio2[1]->Value());
}

TEST_F(Form3Fixture, FrameFileNames) {
    struct Case {
        const char* spriteFile;
        int i;
        const char* extension;
        const char* name;
    } cases[] = {
        {"C:\\sprites\\fire.spr", 0, ".bmp", "fire_0.bmp"},
        {"/home/me/sprites/fire.spr", 12, ".tga", "fire_12.tga"},
        {"Untitled", 3, ".pcx", "Untitled_3.pcx"},
        {"smoke.v2.spr", 1, ".bmp", "smoke_1.bmp"},
        {".hidden.spr", 0, ".bmp", ".hidden_0.bmp"},
        // A typed name is a name: its folders never reach the file's path.
        {"../../escape", 0, ".bmp", "escape_0.bmp"},
        {"..\\..\\escape.spr", 2, ".tga", "escape_2.tga"},
        {"folder/", 0, ".bmp", "_0.bmp"},
        {"work/sub/", 1, ".bmp", "sub_1.bmp"},
        {"work\\sub\\", 2, ".tga", "sub_2.tga"},
        {"..", 0, ".pcx", "._0.pcx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Form3::FrameFileName(c.spriteFile, c.i, c.extension), c.name) << c.spriteFile;
}

TEST_F(Form3Fixture, EveryFormatReadsBackAsTheFramesPixels) {
    struct Case {
        Format format;
        bool compressed;
        const char* extension;
    } cases[] = {{Bmp, false, ".bmp"}, {Tga, false, ".tga"}, {Tga, true, ".tga"},
                 {Pcx, false, ".pcx"}, {Pcx, true, ".pcx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension + std::string(c.compressed ? " compressed" : ""));
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        main->List1->setSelected(0, true);
        main->List1->setSelected(1, true);
        main->List1->setSelected(2, true);
        extract(openExtract(), c.format, Overwrite, c.compressed);
        expectRunClosed();
        EXPECT_TRUE(messages.shown.empty());
        for (int i = 0; i < 3; ++i) {
            const std::string path = outFile("fire_" + std::to_string(i) + c.extension);
            ASSERT_TRUE(fileExists(path)) << path;
            if (c.format == Bmp) {
                int bits = 0;
                EXPECT_EQ(readBmp32(path, bits), slotPixels(i));
                EXPECT_EQ(bits, 32);
            } else {
                EXPECT_EQ(readPicture(path), slotPixels(i));
            }
            Bytes bytes;
            ASSERT_TRUE(readFileBytes(path, bytes));
            // The image type of a TGA, the encoding of a PCX.
            if (c.format == Tga) {
                EXPECT_EQ(bytes[2], c.compressed ? 10 : 2);
            } else if (c.format == Pcx) {
                EXPECT_EQ(bytes[2], c.compressed ? 1 : 0);
            }
        }
        test::runDeferredDeletes();
    }
}

TEST_F(Form3Fixture, ASampleSpriteExtractsEveryFrame) {
    const std::string spr = test::corpusDir("spr");
    if (spr.empty()) GTEST_SKIP() << "no sample files";
    const std::string path = joinPath(spr, "sprites_disp_ring.spr");
    if (!fileExists(path)) GTEST_SKIP() << "sample sprite missing";
    ASSERT_TRUE(LoadSprite(path));
    const int frames = spriteDocument().SprHeader.NumFrames;
    ASSERT_GT(frames, 1);
    main->List1->Clear();
    for (int i = 0; i < frames; ++i) {
        main->List1->AddItem(QString("Frame %1").arg(i));
        main->List1->setSelected(i, true);
    }
    main->eltexto1->setText(path);
    extract(openExtract(), Pcx, Ask, true);
    EXPECT_TRUE(messages.shown.empty());
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(readPicture(outFile("sprites_disp_ring_" + std::to_string(i) + ".pcx")),
                  slotPixels(spriteDocument().FrameOrder[i]))
            << i;
}

TEST_F(Form3Fixture, OnlySelectedPositionsAreWrittenAndTheBarCountsThem) {
    // Positions 0 and 2 present already, so the run asks and the bar can be
    // seen while it runs.
    select({0, 2});
    test::writeFile(outFile("fire_0.tga"), Bytes{1});
    test::writeFile(outFile("fire_2.tga"), Bytes{2});
    QPointer<Form6> progress;
    std::vector<std::pair<int, int>> bar;
    std::vector<std::string> steps;
    messages.duringQuestion = [&](const std::string&) {
        progress = qt::Forms::find<Form6>();
        ASSERT_TRUE(progress);
        bar.push_back({progress->Progressbar1->Max(), progress->Progressbar1->Value()});
        steps.push_back(progress->Label2->Caption());
        EXPECT_EQ(progress->Label1->Caption(), "Extracting Frames...");
        EXPECT_TRUE(progress->isVisible());
        // The Extract window stays enabled behind it; the main window does not.
        EXPECT_TRUE(qt::Forms::find<Form3>()->isEnabled());
        EXPECT_FALSE(main->isEnabled());
    };
    messages.answers = {true, true};
    extract(openExtract(), Tga, Ask);
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"fire_0.tga", "fire_2.tga"}));
    EXPECT_EQ(readPicture(outFile("fire_0.tga")), slotPixels(0));
    EXPECT_EQ(readPicture(outFile("fire_2.tga")), slotPixels(2));
    EXPECT_EQ(bar, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
    EXPECT_EQ(steps, (std::vector<std::string>{"fire_0.tga", "fire_2.tga"}));
    ASSERT_TRUE(progress);  // unloaded, its deletion still pending
    EXPECT_EQ(progress->Progressbar1->Value(), 2);
    expectRunClosed();
}

TEST_F(Form3Fixture, NamesFollowTheListPositionsAfterAMove) {
    std::swap(spriteDocument().FrameOrder[0], spriteDocument().FrameOrder[1]);
    select({0, 1});
    extract(openExtract(), Pcx, Overwrite);
    EXPECT_EQ(readPicture(outFile("fire_0.pcx")), slotPixels(1));
    EXPECT_EQ(readPicture(outFile("fire_1.pcx")), slotPixels(0));
}

TEST_F(Form3Fixture, ANewSpriteIsNamedAfterItsTypedName) {
    main->eltexto1->setText("Untitled");
    select({1});
    extract(openExtract(), Bmp, Ask);
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"Untitled_1.bmp"}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Form3Fixture, TypedNameWithFoldersWritesOnlyIntoTheChosenFolder) {
    main->eltexto1->setText("../../escape.spr");
    select({0});
    const std::string deep = joinPath(out, "a/b");
    std::filesystem::create_directories(deep);
    extract(openExtract(), Bmp, Overwrite, false, deep);
    EXPECT_EQ(filesIn(deep), (std::vector<std::string>{"escape_0.bmp"}));
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"a"}));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"out"}));
}

TEST_F(Form3Fixture, TypedNameEndingInASeparatorStaysAName) {
    // The name's last folder is all that is left of it; it must not become a
    // folder of the written path, even when the output folder has one of
    // that name.
    main->eltexto1->setText("work/sub/");
    select({0});
    std::filesystem::create_directories(joinPath(out, "sub"));
    extract(openExtract(), Bmp, Overwrite, false, out);
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"sub", "sub_0.bmp"}));
    EXPECT_TRUE(filesIn(joinPath(out, "sub")).empty());
}

TEST_F(Form3Fixture, IfTheFileExistsPolicies) {
    select({0, 1});
    const Bytes old0{'o', 'l', 'd', '0'}, old1{'o', 'l', 'd', '1'};
    const auto prepare = [&] {
        test::writeFile(outFile("fire_0.bmp"), old0);
        test::writeFile(outFile("fire_1.bmp"), old1);
    };
    const auto content = [&](const char* name) {
        Bytes b;
        readFileBytes(outFile(name), b);
        return b;
    };

    // Skip: nothing written, nothing said.
    prepare();
    extract(openExtract(), Bmp, Skip);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(content("fire_0.bmp"), old0);
    EXPECT_EQ(content("fire_1.bmp"), old1);
    expectRunClosed();
    test::runDeferredDeletes();

    // Ask: No keeps the file, Yes replaces it; the question names the file only.
    messages.answers = {false, true};
    extract(openExtract(), Bmp, Ask);
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"File fire_0.bmp Already Exists. Overwrite?",
                                                        "File fire_1.bmp Already Exists. Overwrite?"}));
    EXPECT_EQ(content("fire_0.bmp"), old0);
    int bits = 0;
    EXPECT_EQ(readBmp32(outFile("fire_1.bmp"), bits), slotPixels(1));
    test::runDeferredDeletes();

    // Overwrite: no question.
    prepare();
    messages.shown.clear();
    extract(openExtract(), Bmp, Overwrite);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(readBmp32(outFile("fire_0.bmp"), bits), slotPixels(0));
    EXPECT_EQ(readBmp32(outFile("fire_1.bmp"), bits), slotPixels(1));
}

TEST_F(Form3Fixture, AFailedWriteIsReportedAndEndsTheRun) {
    for (bool readOnly : {false, true}) {
        for (Format f : {Bmp, Tga, Pcx}) {
            const std::string ext = f == Bmp ? ".bmp" : f == Tga ? ".tga" : ".pcx";
            const std::string first = outFile("fire_0" + ext);
            SCOPED_TRACE(ext + (readOnly ? " read-only file" : " folder"));
            std::filesystem::remove_all(out);
            std::filesystem::create_directory(out);
            // Where the first frame's file should go: a folder, or a file the
            // user made read-only (refused on its mode, even for root).
            if (readOnly) {
                ASSERT_TRUE(test::writeFile(first, Bytes{1, 2, 3}));
                std::filesystem::permissions(first, std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
            } else {
                std::filesystem::create_directory(first);
            }
            select({0, 1, 2});
            messages.shown.clear();
            extract(openExtract(), f, Overwrite);
            EXPECT_EQ(messages.shown, (std::vector<std::string>{"Error Writing fire_0" + ext +
                                                                ". Extraction Stopped."}));
            EXPECT_EQ(filesIn(out), (std::vector<std::string>{"fire_0" + ext}));
            if (readOnly) {
                Bytes kept;
                ASSERT_TRUE(readFileBytes(first, kept));
                EXPECT_EQ(kept, (Bytes{1, 2, 3}));
            } else {
                EXPECT_TRUE(std::filesystem::is_directory(first));
            }
            expectRunClosed();
            test::runDeferredDeletes();
        }
    }
}

TEST_F(Form3Fixture, CancelBetweenPicturesKeepsWhatWasWritten) {
    select({0, 1, 2});
    for (int i = 0; i < 3; ++i) test::writeFile(outFile("fire_" + std::to_string(i) + ".pcx"), Bytes{9});
    // While the first question is up the user presses Cancel on the progress window.
    messages.duringQuestion = [&](const std::string&) {
        Form6* progress = qt::Forms::find<Form6>();
        ASSERT_NE(progress, nullptr);
        progress->elboton1_Click();
    };
    messages.answers = {true, true, true};
    extract(openExtract(), Pcx, Ask);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(readPicture(outFile("fire_0.pcx")), slotPixels(0));
    Bytes rest;
    ASSERT_TRUE(readFileBytes(outFile("fire_1.pcx"), rest));
    EXPECT_EQ(rest, Bytes{9});
    expectRunClosed();
    test::runDeferredDeletes();

    // The next run starts with a fresh abort flag; a close request on the
    // progress window stops it as Cancel does.
    messages.shown.clear();
    messages.duringQuestion = [&](const std::string&) {
        Form6* progress = qt::Forms::find<Form6>();
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->Label3->Caption(), "0");
        QCloseEvent close;
        QApplication::sendEvent(progress, &close);
    };
    messages.answers = {false, true, true};
    extract(openExtract(), Pcx, Ask);
    EXPECT_EQ(messages.shown.size(), 1u);
    expectRunClosed();
}

// With the program's real message boxes, a click on the progress window's
// Cancel, delivered as the window system delivers it (where a box modal to the
// whole program would swallow it), reaches Cancel while the question is up;
// the run ends after the frame it asked about. The question stays in front of
// the progress window (its transient parent, which the Extract window's is in
// turn), and when the click gives the progress window the focus, the question
// takes it back, so Return answers it.
TEST_F(Form3Fixture, TheProgressWindowsCancelWorksWhileTheQuestionStaysInFront) {
    select({0, 1, 2});
    for (int i = 0; i < 3; ++i) test::writeFile(outFile("fire_" + std::to_string(i) + ".bmp"), Bytes{9});
    setMessageService(&qt::qtMessageService());
    main->Show();
    // Clicks far apart in time, so none of them counts as a double click.
    auto clickAt = [](QWidget* target) {
        QWidget* top = target->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, target->rect().center()),
                          QApplication::doubleClickInterval() + 50);
    };
    int questions = 0, stale = 0;
    std::string abortFlag;
    QPointer<QMessageBox> answered;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QMessageBox* box = test::shownMessageBox();
        if (!box) return;
        if (box == answered) {
            // Return goes wherever the focus is: it must be back on the box.
            if (QGuiApplication::focusWindow() == box->windowHandle()) {
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
                return;
            }
            // The focus did not come back: end the box rather than hang.
            if (++stale > 200) box->done(QMessageBox::No);
            return;
        }
        answered = box;
        ++questions;
        Form6* progress = qt::Forms::find<Form6>();
        Form3* extract = qt::Forms::find<Form3>();
        ASSERT_NE(progress, nullptr);
        // The Extract window is held while its question is up.
        EXPECT_FALSE(extract->isEnabled());
        EXPECT_EQ(box->windowHandle()->transientParent(), progress->windowHandle());
        EXPECT_EQ(progress->windowHandle()->transientParent(), extract->windowHandle());
        clickAt(progress->elboton1);
        abortFlag = progress->Label3->Caption().toStdString();
        // What the window manager does with the click.
        progress->activateWindow();
    });
    user.start(10);
    extract(openExtract(), Bmp, Ask);
    user.stop();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(abortFlag, "1");
    EXPECT_EQ(stale, 0);
    // Return answered Yes: the first file was overwritten.
    int bitsPerPixel = 0;
    EXPECT_EQ(readBmp32(outFile("fire_0.bmp"), bitsPerPixel), slotPixels(0));
    for (const char* untouched : {"fire_1.bmp", "fire_2.bmp"}) {
        Bytes kept;
        ASSERT_TRUE(readFileBytes(outFile(untouched), kept));
        EXPECT_EQ(kept, Bytes{9}) << untouched;
    }
    expectRunClosed();
}

// The overwrite question is answered by Yes or No alone: Escape and the
// window manager's close leave it up and the file as it is.
TEST_F(Form3Fixture, TheOverwriteQuestionIgnoresEscapeAndTheWindowManagersClose) {
    select({0});
    test::writeFile(outFile("fire_0.bmp"), Bytes{9});
    setMessageService(&qt::qtMessageService());
    main->Show();
    std::vector<bool> keptAfterTries;
    test::PersonAtABox user({test::Dismissal::Escape, test::Dismissal::WindowManagersClose}, QMessageBox::Yes, [&] {
        Bytes kept;
        keptAfterTries.push_back(readFileBytes(outFile("fire_0.bmp"), kept) && kept == Bytes{9});
    });
    extract(openExtract(), Bmp, Ask);
    user.stop();
    EXPECT_TRUE(user.askedForNoCloseButton);
    EXPECT_EQ(user.triesOutlasted, 2);   // the same box, still up after Escape and the close
    EXPECT_EQ(keptAfterTries, (std::vector<bool>{true, true}));
    int bitsPerPixel = 0;
    EXPECT_EQ(readBmp32(outFile("fire_0.bmp"), bitsPerPixel), slotPixels(0));   // Yes answered it
    expectRunClosed();
}

TEST_F(Form3Fixture, ClicksDuringAQuestionNeitherCloseNorRestartTheRun) {
    select({0, 1});
    test::writeFile(outFile("fire_0.bmp"), Bytes{1});
    int questions = 0;
    messages.duringQuestion = [&](const std::string&) {
        ++questions;
        Form3* x = qt::Forms::find<Form3>();
        ASSERT_NE(x, nullptr);
        x->elboton3_Click();   // Cancel
        x->elboton2_Click();   // Ok again
        x->elboton1_Click();   // "..."
        QCloseEvent close;
        QApplication::sendEvent(x, &close);
        test::runDeferredDeletes();
        EXPECT_EQ(qt::Forms::find<Form3>(), x);
        EXPECT_FALSE(qt::Forms::isLoaded<Form5>());
    };
    messages.answers = {true};
    extract(openExtract(), Bmp, Ask);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"fire_0.bmp", "fire_1.bmp"}));
    expectRunClosed();
}

TEST_F(Form3Fixture, NothingSelectedWritesNothing) {
    extract(openExtract(), Bmp, Overwrite);
    EXPECT_TRUE(filesIn(out).empty());
    EXPECT_TRUE(messages.shown.empty());
    expectRunClosed();
}

TEST_F(Form3Fixture, AMissingFolderOpensThePickerAndWritesNothing) {
    select({0});
    const std::string aFile = dir.file("plain");
    test::writeFile(aFile, Bytes{1});
    struct Case {
        std::string folder;
        const char* message;
    } cases[] = {{"", "Select Output Folder First."},
                 {dir.file("nowhere"), "Output Folder Doesnt Exist."},
                 // A file is no folder either: no frame file could go into it.
                 {aFile, "Output Folder Doesnt Exist."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messages.shown.clear();
        Form3& x = openExtract();
        x.eltexto1->setText(c.folder);
        x.elboton2_Click();
        EXPECT_EQ(messages.shown, (std::vector<std::string>{c.message}));
        EXPECT_FALSE(qt::Forms::isLoaded<Form6>());
        Form5* picker = qt::Forms::find<Form5>();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_FALSE(x.isEnabled());
        picker->elboton2_Click();
        EXPECT_TRUE(x.isEnabled());
        EXPECT_EQ(x.eltexto1->Text(), c.folder);
        x.elboton3_Click();
        test::runDeferredDeletes();
    }
    EXPECT_TRUE(filesIn(out).empty());
    EXPECT_EQ(ExtractFolder, "");
}

TEST_F(Form3Fixture, ThePickerFillsTheFolderAndTheNextExportStartsThere) {
    Form3& x = openExtract();
    x.eltexto1->setText(out);
    x.elboton1_Click();
    Form5* picker = qt::Forms::find<Form5>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->ellabel1->Caption(), "Select Extracting Folder:");
    EXPECT_EQ(picker->elboton1->Caption(), "Ok");
    EXPECT_EQ(picker->elboton2->Caption(), "Cancel");
    EXPECT_FALSE(x.isEnabled());
    // It starts at the folder the field names.
    EXPECT_EQ(QDir(picker->Dir1->Path()), QDir(QString::fromStdString(out)));
    const std::string other = dir.file("other");
    std::filesystem::create_directory(other);
    picker->Dir1->setPath(QString::fromStdString(other));
    picker->elboton1_Click();
    EXPECT_TRUE(x.isEnabled());
    EXPECT_FALSE(qt::Forms::isLoaded<Form5>());
    EXPECT_EQ(QDir(QString::fromStdString(x.eltexto1->Text())), QDir(QString::fromStdString(other)));
    EXPECT_EQ(ExtractFolder, x.eltexto1->Text());
    x.elboton3_Click();
    test::runDeferredDeletes();

    Form3& next = openExtract();
    EXPECT_EQ(next.eltexto1->Text(), ExtractFolder);
    // A field naming no folder leaves the picker at the program's folder;
    // its Cancel changes nothing, and a close request is Cancel.
    next.eltexto1->setText(dir.file("nowhere"));
    next.elboton1_Click();
    picker = qt::Forms::find<Form5>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(QDir(picker->Dir1->Path()), QDir(QDir::currentPath()));
    QCloseEvent close;
    QApplication::sendEvent(picker, &close);
    EXPECT_FALSE(qt::Forms::isLoaded<Form5>());
    EXPECT_TRUE(next.isEnabled());
    EXPECT_EQ(next.eltexto1->Text(), dir.file("nowhere"));
    EXPECT_EQ(ExtractFolder, other);
}

}  // namespace

// Under a limit on file sizes (ulimit -f), a write past it would end the
// program with its unsaved work. Started as the program starts, it goes on:
// the extraction says the frame could not be written and stops, the sprite's
// save says it failed, nothing is left beside the files, and a file written
// in place (one with a second name) is back at its old bytes and length.
TEST_F(Form3Fixture, AWritePastTheFileSizeLimitIsRefusedAndTheProgramGoesOn) {
    const Bytes old(1000, 7);
    const std::string frame = outFile("fire_0.bmp"), sprite = dir.file("fire.spr");
    for (const std::string& file : {frame, sprite}) {
        ASSERT_TRUE(test::writeFile(file, old));
        ASSERT_EQ(::link(file.c_str(), (file + ".second").c_str()), 0);
    }
    // Every file the program would write here is over 8 KiB.
    spriteDocument() = makeDocument(64, 64, 3);
    select({0, 1, 2});
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        qt::startProgram();
        setMessageService(&messages);
        const rlimit limit{8 * 1024, 8 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(90);
        int faults = 0;
        extract(openExtract(), Bmp, Overwrite);
        if (messages.shown != std::vector<std::string>{"Error Writing fire_0.bmp. Extraction Stopped."})
            faults |= 1;
        if (qt::Forms::isLoaded<Form3>() || !main->isEnabled()) faults |= 2;
        messages.shown.clear();
        if (SaveSprite(spriteDocument(), sprite) || SaveSprite(spriteDocument(), dir.file("new.spr"))) faults |= 4;
        if (messages.shown != std::vector<std::string>(2, "Unknown Error Saving Sprite.")) faults |= 8;
        ::_exit(faults);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the program ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    test::expectNoFaults(WEXITSTATUS(status), {"the extraction said something else", "the extraction did not end",
                                               "a save went through", "the saves said something else"});
    for (const std::string& file : {frame, frame + ".second", sprite, sprite + ".second"}) {
        Bytes now;
        ASSERT_TRUE(readFileBytes(file, now));
        EXPECT_EQ(now, old) << file;
    }
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"fire_0.bmp", "fire_0.bmp.second"}));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"fire.spr", "fire.spr.second", "out"}));
}
