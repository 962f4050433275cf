// The PCX and TGA reader and writer classes with real files: what each load
// answers, what the decoded bitmap then holds, and what the writers leave on
// disk.
#include "imaging/CBitmap.h"
#include "imaging/formats/BmpMod.h"
#include "imaging/formats/JpgMod.h"
#include "imaging/formats/LoadPCX.h"
#include "imaging/formats/LoadTGA.h"
#include "imaging/formats/SavePCX.h"
#include "imaging/formats/SaveTGA.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace vorlet;

namespace {

// A 2 x 2 24-bit PCX: top row red, green; bottom row blue, white.
Bytes smallPcx(bool compressed = false) {
    // Rows run top-down with pixels in B, G, R order, so (0, 0, 255) is red.
    const Bytes bgr = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
    Bytes f;
    EXPECT_TRUE(buildPcxFile(bgr.data(), 2, 2, compressed, f));
    return f;
}

// The same picture as a TGA.
Bytes smallTga(bool compressed = false) {
    // TGA rows are stored bottom-up here, so the bottom row (blue, white) comes first.
    const Bytes bgrBottomUp = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
    Bytes f;
    EXPECT_TRUE(buildTgaFile(bgrBottomUp.data(), 2, 2, compressed, f));
    return f;
}

// Point returns red in the low byte and blue in the high byte: red reads back as 0x0000FF.
void expectSmallPicture(const Surface& s) {
    EXPECT_EQ(s.widthPixels(), 2);
    EXPECT_EQ(s.heightPixels(), 2);
    EXPECT_EQ(std::uint32_t(s.Point(0, 0)), 0x0000FFu);
    EXPECT_EQ(std::uint32_t(s.Point(1, 0)), 0x00FF00u);
    EXPECT_EQ(std::uint32_t(s.Point(0, 1)), 0xFF0000u);
    EXPECT_EQ(std::uint32_t(s.Point(1, 1)), 0xFFFFFFu);
}

// A surface holding a w x h pattern of distinct colours.
void paintPattern(Surface& s, int w, int h) {
    s.setSizePixels(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.PSet(float(x), float(y), std::uint32_t((x * 40) | ((y * 30) << 8) | ((x ^ y) * 9) << 16));
}

class PictureFileTest : public ::testing::Test {
protected:
    // The decoded bitmap is held by CBitmap itself, not by a reader, so it is cleared after each
    // test so that one test's picture cannot show in the next.
    void TearDown() override { CBitmap::ClearDecodedBitmap(); }
    std::string put(const std::string& name, const Bytes& data) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(test::writeFile(path, data));
        return path;
    }
    test::TempDir dir;
};

}  // namespace

TEST_F(PictureFileTest, PcxLoadAnswersAndDraws) {
    cLoadPCX pcx;
    ASSERT_TRUE(pcx.LoadPCX(put("a.pcx", smallPcx(true))));
    EXPECT_TRUE(pcx.IsPCX());
    EXPECT_TRUE(pcx.Compressed());
    EXPECT_EQ(pcx.Bpp(), 8);  // per plane, for a 24-bit picture
    // A 2-pixel width reads as 30 in the starting twips mode, i.e. 15 twips per pixel.
    EXPECT_EQ(pcx.PCXWidth(), 30);  // twips at first
    pcx.setScaleMode(0);
    EXPECT_EQ(pcx.PCXWidth(), 2);
    EXPECT_EQ(pcx.PCXHeight(), 2);
    pcx.setScaleMode(2);
    // The expectations fix how the mode reads back: 2 reads as 1, -1 stays -1, and under -1 the
    // width reads 0.
    EXPECT_EQ(pcx.ScaleMode(), 1);
    pcx.setScaleMode(-1);
    EXPECT_EQ(pcx.ScaleMode(), -1);
    EXPECT_EQ(pcx.PCXWidth(), 0);
    Surface s(50, 50);
    pcx.DrawPCX(s);
    // The 50 x 50 surface ends at 2 x 2, so drawing resizes the target to the picture.
    expectSmallPicture(s);
}

TEST_F(PictureFileTest, TgaLoadAnswersAndDraws) {
    cLoadTGA tga;
    ASSERT_TRUE(tga.LoadTGA(put("a.tga", smallTga(true))));
    EXPECT_TRUE(tga.IsTGA());
    EXPECT_TRUE(tga.Compressed());
    EXPECT_EQ(tga.Bpp(), 24);
    EXPECT_EQ(tga.TGAWidth(), 30);
    EXPECT_EQ(tga.TGAHeight(), 30);
    Surface s(1, 1);
    tga.DrawTGA(s);
    expectSmallPicture(s);
}

TEST_F(PictureFileTest, AFailedLoadLeavesNothingToDraw) {
    // Every load starts by dropping the last decoded picture, so a file that
    // does not decode is never shown as the previous file's picture.
    Bytes cutPcx = smallPcx();
    // The uncompressed body loses its last byte, leaving the data one byte short.
    cutPcx.resize(cutPcx.size() - 1);
    Bytes version4 = smallPcx();
    // Offset 1 is the version byte.
    version4[1] = 4;
    Bytes type32Tga = smallTga();
    type32Tga[2] = 32;  // a compressed mapped kind the reader does not decode
    struct Case {
        const char* what;
        std::function<bool()> load;
    };
    const Case cases[] = {
        {"PCX cut short", [&] { cLoadPCX r; return r.LoadPCX(put("cut.pcx", cutPcx)); }},
        {"PCX version 4", [&] { cLoadPCX r; return r.LoadPCX(put("v4.pcx", version4)); }},
        {"PCX missing", [&] { cLoadPCX r; return r.LoadPCX(dir.file("none.pcx")); }},
        {"PCX folder", [&] { cLoadPCX r; return r.LoadPCX(dir.path()); }},
        {"PCX empty", [&] { cLoadPCX r; return r.LoadPCX(put("empty.pcx", {})); }},
        {"TGA type 32", [&] { cLoadTGA r; return r.LoadTGA(put("t32.tga", type32Tga)); }},
        {"TGA missing", [&] { cLoadTGA r; return r.LoadTGA(dir.file("none.tga")); }},
        {"TGA header cut", [&] { cLoadTGA r; return r.LoadTGA(put("h.tga", Bytes(17, 2))); }},
    };
    // Each case first loads a good picture so that a bitmap exists. After the failing load,
    // hBitmap must be 0, and DrawDIB must leave the corner at the back colour 0x010203.
    for (const Case& c : cases) {
        cLoadPCX good;
        ASSERT_TRUE(good.LoadPCX(put("good.pcx", smallPcx())));
        ASSERT_NE(CBitmap::hBitmap(), 0);
        EXPECT_FALSE(c.load()) << c.what;
        EXPECT_EQ(CBitmap::hBitmap(), 0) << c.what;
        Surface s(4, 4);
        s.setBackColor(0x010203);
        CBitmap::DrawDIB(2, 2, s, true);
        EXPECT_EQ(std::uint32_t(s.Point(0, 0)), 0x010203u) << c.what;
    }
}

TEST_F(PictureFileTest, GetInfoReportsSizesAndRefusals) {
    std::int32_t w = -1, h = -1;
    std::int16_t bpp = -1;
    cLoadPCX pcx;
    EXPECT_TRUE(pcx.GetInfoPCX(put("a.pcx", smallPcx()), w, h, bpp));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bpp, 8);
    // Version 4 is refused, but its size is still reported.
    Bytes v4 = smallPcx();
    v4[1] = 4;
    // Offset 8 is the low byte of Xmax; the writer sets Xmin 1, so 1 to 9 is 9 pixels.
    v4[8] = 9;  // Xmax 9: 9 pixels wide from Xmin 1
    w = h = bpp = -1;
    EXPECT_FALSE(pcx.GetInfoPCX(put("v4.pcx", v4), w, h, bpp));
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bpp, 8);
    Bytes shortHeader = smallPcx();
    shortHeader.resize(127);
    EXPECT_FALSE(pcx.GetInfoPCX(put("short.pcx", shortHeader), w, h, bpp));
    EXPECT_FALSE(pcx.GetInfoPCX(dir.file("missing.pcx"), w, h, bpp));

    cLoadTGA tga;
    w = h = bpp = -1;
    EXPECT_TRUE(tga.GetInfoTGA(put("a.tga", smallTga()), w, h, bpp));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bpp, 24);
    Bytes type32 = smallTga();
    type32[2] = 32;
    EXPECT_FALSE(tga.GetInfoTGA(put("t32.tga", type32), w, h, bpp));
    EXPECT_FALSE(tga.GetInfoTGA(put("short.tga", Bytes(17, 0)), w, h, bpp));
    // A directory passed as the path must be refused.
    EXPECT_FALSE(tga.GetInfoTGA(dir.path(), w, h, bpp));
}

TEST_F(PictureFileTest, WritersRoundTripThroughTheReaders) {
    for (int w : {1, 2, 5, 6}) {
        for (bool compressed : {false, true}) {
            // The picture sits in a container using twips. The writers must leave both scale modes
            // as they found them, as the checks after the save show.
            PlainContainer window(kScaleTwips);
            Surface picture(0, 0, &window);
            paintPattern(picture, w, 3);
            picture.setScaleMode(kScaleTwips);

            SavePCX pcxWriter;
            SaveTGA tgaWriter;
            ASSERT_TRUE(pcxWriter.SavePCXinFile(dir.file("r.pcx"), picture, compressed));
            ASSERT_TRUE(tgaWriter.SaveTGAinFile(dir.file("r.tga"), picture, compressed));
            EXPECT_EQ(window.ScaleMode(), kScaleTwips);
            EXPECT_EQ(picture.ScaleMode(), kScaleTwips);
            picture.setScaleMode(kScalePixels);

            cLoadPCX pcx;
            ASSERT_TRUE(pcx.LoadPCX(dir.file("r.pcx")));
            Surface fromPcx;
            // The decoded surfaces are drawn without a size given, so their dimensions come from
            // the file alone.
            pcx.DrawPCX(fromPcx);
            cLoadTGA tga;
            ASSERT_TRUE(tga.LoadTGA(dir.file("r.tga")));
            Surface fromTga;
            tga.DrawTGA(fromTga);
            for (const Surface* back : {&fromPcx, &fromTga}) {
                ASSERT_EQ(back->widthPixels(), w);
                ASSERT_EQ(back->heightPixels(), 3);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(back->Point(x, y), picture.Point(x, y)) << w << " " << compressed << " " << x << "," << y;
            }
        }
    }
}

TEST_F(PictureFileTest, WritersCaptureTheGoldenBytes) {
    Surface white(1, 1);
    white.PSet(0, 0, 0xFFFFFF);
    SavePCX pcx;
    ASSERT_TRUE(pcx.SavePCXinFile(dir.file("w.pcx"), white, true));
    Bytes f;
    ASSERT_TRUE(readFileBytes(dir.file("w.pcx"), f));
    // 128 header bytes plus three plane lines of C1 255 0: one white pixel, escaped, padded to
    // BytesPerLine 2.
    ASSERT_EQ(f.size(), 128u + 9u);
    EXPECT_EQ(Bytes(f.begin() + 128, f.end()), (Bytes{0xC1, 255, 0, 0xC1, 255, 0, 0xC1, 255, 0}));

    Surface redBlue(2, 1);
    redBlue.PSet(0, 0, 0x0000FF);
    redBlue.PSet(1, 0, 0xFF0000);
    SaveTGA tga;
    ASSERT_TRUE(tga.SaveTGAinFile(dir.file("rb.tga"), redBlue, false));
    ASSERT_TRUE(readFileBytes(dir.file("rb.tga"), f));
    // An 18-byte header plus 2 pixels × 3 bytes. Type 2 is the uncompressed form, and red 0x0000FF
    // is written as 0, 0, 255.
    ASSERT_EQ(f.size(), 18u + 6u);
    EXPECT_EQ(f[2], 2);
    EXPECT_EQ(Bytes(f.begin() + 18, f.end()), (Bytes{0, 0, 255, 255, 0, 0}));
}

TEST_F(PictureFileTest, WritersReplaceFilesAndReportFailures) {
    Surface picture(3, 3);
    // Over a longer file: replaced entirely.
    const std::string pcxPath = put("old.pcx", Bytes(5000, 0xAB));
    const std::string tgaPath = put("old.tga", Bytes(5000, 0xAB));
    SavePCX pcx;
    SaveTGA tga;
    ASSERT_TRUE(pcx.SavePCXinFile(pcxPath, picture, false));
    ASSERT_TRUE(tga.SaveTGAinFile(tgaPath, picture, false));
    // The PCX file has BytesPerLine 4 (3 rounded to even) × 3 planes × 3 lines = 36 data bytes.
    // The TGA file has 3 × 3 pixels × 3 bytes = 27, with no row padding.
    EXPECT_EQ(std::filesystem::file_size(pcxPath), 128u + 3 * 4 * 3);
    EXPECT_EQ(std::filesystem::file_size(tgaPath), 18u + 3 * 3 * 3);

    // A folder in the way, and a path through a regular file: false, and
    // nothing left behind.
    const std::string blocker = put("file", {1});
    std::filesystem::create_directory(dir.file("folder.pcx"));
    std::filesystem::create_directory(dir.file("folder.tga"));
    // These paths run through the regular file "file", so no file can be created there.
    EXPECT_FALSE(pcx.SavePCXinFile(blocker + "/x.pcx", picture, true));
    EXPECT_FALSE(tga.SaveTGAinFile(blocker + "/x.tga", picture, true));
    EXPECT_FALSE(pcx.SavePCXinFile(dir.file("folder.pcx"), picture, false));
    EXPECT_FALSE(tga.SaveTGAinFile(dir.file("folder.tga"), picture, false));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.pcx")));

    // An empty picture cannot be written; the old file stays as it was.
    Surface empty;
    const std::string kept = put("kept.pcx", Bytes(10, 7));
    EXPECT_FALSE(pcx.SavePCXinFile(kept, empty, false));
    EXPECT_FALSE(tga.SaveTGAinFile(dir.file("kept.tga"), empty, false));
    EXPECT_EQ(std::filesystem::file_size(kept), 10u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("kept.tga")));

    // Six entries show that neither writer left a temporary or partial file behind.
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 6u);  // old.pcx, old.tga, file, two folders, kept.pcx: no temporaries
}

TEST_F(PictureFileTest, FourPlanePcxIsDrawnAtItsOwnWidth) {
    // 5 x 1, four 1-bit planes: pixels 1, 2, 4, 8, 15 through the header's
    // colours, where entry i is (i, 2i, 3i).
    Bytes f(128, 0);
    f[0] = 10;
    f[1] = 5;
    f[3] = 1;
    f[8] = 4;  // Xmax
    for (int i = 0; i < 16; ++i) {
        f[16 + 3 * i] = std::uint8_t(i);
        f[17 + 3 * i] = std::uint8_t(2 * i);
        f[18 + 3 * i] = std::uint8_t(3 * i);
    }
    f[65] = 4;
    f[66] = 2;
    f.insert(f.end(), {0x88, 0, 0x48, 0, 0x28, 0, 0x18, 0});
    cLoadPCX pcx;
    ASSERT_TRUE(pcx.LoadPCX(put("planes.pcx", f)));
    Surface s;
    pcx.DrawPCX(s);
    // The decoder widens four-plane rows to 8 pixels, but DrawPCX must still give a surface 5
    // pixels wide.
    ASSERT_EQ(s.widthPixels(), 5);
    ASSERT_EQ(s.heightPixels(), 1);
    const int values[] = {1, 2, 4, 8, 15};
    for (int x = 0; x < 5; ++x) {
        const std::uint32_t v = std::uint32_t(values[x]);
        // Pixel 4 has value 15, which maps through entry 15 to (15, 30, 45).
        EXPECT_EQ(std::uint32_t(s.Point(x, 0)), v | (2 * v) << 8 | (3 * v) << 16) << x;
    }
}

// A FIFO named like a picture is refused at once by every reader, which would
// otherwise wait for ever for something to write to it.
TEST(PictureReaders, RefuseAFifoAtOnce) {
    std::int32_t w = 0, h = 0;
    std::int16_t bits = 0, comp = 0;
    struct Reader {
        const char* name;
        std::function<bool(const std::string&)> read;
    };
    const Reader readers[] = {
        {"PCX header", [&](const std::string& p) { return cLoadPCX().GetInfoPCX(p, w, h, bits); }},
        {"PCX", [&](const std::string& p) { return cLoadPCX().LoadPCX(p); }},
        {"TGA header", [&](const std::string& p) { return cLoadTGA().GetInfoTGA(p, w, h, bits); }},
        {"TGA", [&](const std::string& p) { return cLoadTGA().LoadTGA(p); }},
        {"BMP header", [&](const std::string& p) { return GetBmpInfo(p, w, h, bits, comp); }},
        {"JPEG header", [&](const std::string& p) { return GetJpgSize(p, w, h); }},
    };
    test::TempDir dir;
    const std::string fifo = dir.file("pipe.pcx");
    ASSERT_TRUE(test::makeFifo(fifo));
    for (const Reader& r : readers) {
        // answer starts true, so a read that never finishes also fails the EXPECT_FALSE below.
        bool answer = true;
        EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] { answer = r.read(fifo); })) << r.name;
        EXPECT_FALSE(answer) << r.name;
    }
    Bytes out;
    // The plain byte reader must likewise return false without waiting for a writer.
    EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] { EXPECT_FALSE(readFileBytes(fifo, out)); }));
}
