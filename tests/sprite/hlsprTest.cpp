/*
 * Tests NewSprite's header setup, the names for type and format codes, and the reading and writing
 * of the .spr layout. That layout is a 40-byte header, a 16-bit palette count and 256 three-byte
 * entries ending at byte 810, then a 20-byte record and width × height pixels per frame. fileBytes
 * assembles files apart from the writer; they are compared byte for byte with SaveSprite and
 * EncodeSprite output and damaged field by field. Every refusal must show one exact message and
 * leave the document as sameDocument sees it. The last tests build sparse files near or past 2^31
 * bytes to check the frame limit and that damaged files are refused without reading their pixels.
 */
#include "sprite/hlspr.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorlet;

namespace {

// Raw bits of a float, so comparisons treat NaN as equal to itself and tell -0 from +0.
std::uint32_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Field-by-field equality, so a failed load that touched anything shows up.
bool sameDocument(const SpriteDocument& a, const SpriteDocument& b) {
    const auto& ha = a.SprHeader;
    const auto& hb = b.SprHeader;
    if (ha.Ident != hb.Ident || ha.Version != hb.Version || ha.SpriteType != hb.SpriteType ||
        ha.TexFormat != hb.TexFormat || floatBits(ha.BoundingRadius) != floatBits(hb.BoundingRadius) ||
        ha.Width != hb.Width || ha.Height != hb.Height || ha.NumFrames != hb.NumFrames ||
        floatBits(ha.BeamLength) != floatBits(hb.BeamLength) || ha.SyncType != hb.SyncType)
        return false;
    // Count and then all 256 entries, so a refused load that touched any colour is caught.
    if (a.SprPalette.Count != b.SprPalette.Count) return false;
    for (int i = 0; i < 256; ++i) {
        const auto& ea = a.SprPalette.Entries[i];
        const auto& eb = b.SprPalette.Entries[i];
        if (ea.Red != eb.Red || ea.Green != eb.Green || ea.Blue != eb.Blue) return false;
    }
    const auto& fa = a.SprFrameHeader;
    const auto& fb = b.SprFrameHeader;
    if (fa.FrameType != fb.FrameType || fa.OriginX != fb.OriginX || fa.OriginY != fb.OriginY ||
        fa.Width != fb.Width || fa.Height != fb.Height)
        return false;
    // Order and slot count are compared first, so the loop below indexes both documents within
    // range.
    if (a.FrameOrder != b.FrameOrder || a.SprFrames.size() != b.SprFrames.size()) return false;
    for (std::size_t i = 0; i < a.SprFrames.size(); ++i) {
        if (a.SprFrames[i].Pixels != b.SprFrames[i].Pixels) return false;
        // The record each frame is written with, its own or the shared one.
        const FrameHeader ra = a.SprFrames[i].Record.value_or(a.SprFrameHeader);
        const FrameHeader rb = b.SprFrames[i].Record.value_or(b.SprFrameHeader);
        // Compared as raw bytes, so every field of the record must match.
        if (std::memcmp(&ra, &rb, sizeof ra) != 0) return false;
    }
    return true;
}

// Appends a frame to a document by hand (the picture path is tested elsewhere).
void appendFrame(SpriteDocument& doc, std::vector<std::uint8_t> pixels) {
    // The slot number is NumFrames before the increment, so slots 0, 1, 2 stay in step with
    // FrameOrder.
    doc.SprFrames.push_back(FrameData{std::move(pixels)});
    doc.FrameOrder.push_back(doc.SprHeader.NumFrames);
    ++doc.SprHeader.NumFrames;
}

// The fields of a .spr file, which `fileBytes` assembles independently of the
// writer.
struct SprFileFields {
    // The defaults describe a good two-frame 4 x 3 file; each failure case changes one or two
    // fields.
    std::string magic = "IDSP";
    std::int32_t width = 4, height = 3, numFrames = 2;
    std::int16_t count = 256;
    // 0 is the frame type a load accepts; 1 and -1 are refused in the failure table.
    std::int32_t frameType = 0;
    std::int32_t frameWidth = 4, frameHeight = 3;
    // Frames actually written, which may differ from numFrames to make short or header-only files.
    int framesWritten = 2;
    // Each frame's origin; frames past the list take (-2, 2).
    std::vector<std::pair<std::int32_t, std::int32_t>> origins;
};

Bytes fileBytes(const SprFileFields& s) {
    ByteWriter w;
    w.raw(s.magic.data(), 4);
    // Header fields outside SprFileFields are fixed: version 2, sprite type 3, texture format 2,
    // radius 2.5, beam length 0 and sync type 1, as ReadsEveryField checks.
    w.i32(2);
    w.i32(3);
    w.i32(2);
    w.f32(2.5f);
    w.i32(s.width);
    w.i32(s.height);
    w.i32(s.numFrames);
    w.f32(0.0f);
    w.i32(1);
    // The 16-bit count closes the 42-byte header; the failure table refuses 255 and 512.
    w.i16(s.count);
    // Entry i is (i, 255 - i, 7i mod 256); entry 2 is (2, 253, 14), so both channels and entries
    // can be told apart.
    for (int i = 0; i < 256; ++i) {
        w.u8(static_cast<std::uint8_t>(i));
        w.u8(static_cast<std::uint8_t>(255 - i));
        w.u8(static_cast<std::uint8_t>(i * 7));
    }
    for (int k = 0; k < s.framesWritten; ++k) {
        const auto origin = std::size_t(k) < s.origins.size() ? s.origins[std::size_t(k)]
                                                               : std::make_pair(-2, 2);
        w.i32(s.frameType);
        w.i32(origin.first);
        w.i32(origin.second);
        w.i32(s.frameWidth);
        w.i32(s.frameHeight);
        // Negative sizes write no pixels, and at most 4096 pixels are written per frame, so a file
        // that declares huge frames stays small and just ends early. Pixel i of frame k is k*16 +
        // i, so frame 1 of a 4 x 3 sprite holds 16 to 27.
        const std::int64_t n = std::int64_t(std::max(s.frameWidth, 0)) * std::max(s.frameHeight, 0);
        for (std::int64_t i = 0; i < n && i < 4096; ++i) w.u8(static_cast<std::uint8_t>(k * 16 + i));
    }
    return w.bytes();
}

// A 2 x 2 document of type 1, format 3 with one frame; entry 9 is a marker that NewSprite clears
// and ResetFrames keeps.
SpriteDocument sampleDocument() {
    SpriteDocument doc;
    NewSprite(doc, 2, 2, 1, 3);
    doc.SprPalette.Entries[9] = {9, 8, 7};
    appendFrame(doc, {1, 2, 3, 4});
    return doc;
}

}  // namespace

// OriginX is minus and OriginY plus half the side, rounded half to even: 1/2 gives 0, 3/2 gives 2,
// 5/2 gives 2, 7/2 gives 4, 33/2 gives 16.
TEST(NewSprite, OriginsRoundHalfToEven) {
    struct Case { std::int32_t size, originX, originY; };
    const Case cases[] = {{1, 0, 0},   {2, -1, 1},   {3, -2, 2},   {5, -2, 2},
                          {7, -4, 4},  {32, -16, 16}, {33, -16, 16}};
    for (const Case& c : cases) {
        SpriteDocument doc;
        NewSprite(doc, c.size, c.size, 0, 0);
        EXPECT_EQ(doc.SprFrameHeader.OriginX, c.originX) << c.size;
        EXPECT_EQ(doc.SprFrameHeader.OriginY, c.originY) << c.size;
    }
    SpriteDocument doc;
    // Width and height round separately: 5 gives -2 and 7 gives 4.
    NewSprite(doc, 5, 7, 0, 0);
    EXPECT_EQ(doc.SprFrameHeader.OriginX, -2);
    EXPECT_EQ(doc.SprFrameHeader.OriginY, 4);
}

TEST(NewSprite, FillsHeaderAndRadiusAndEmptiesTheDocument) {
    // Starting from a filled document shows that NewSprite also empties the frames, the order and
    // the palette.
    SpriteDocument doc = sampleDocument();
    NewSprite(doc, 32, 32, 2, 1);
    const auto& h = doc.SprHeader;
    EXPECT_EQ(std::string(h.Ident.data(), 4), "IDSP");
    EXPECT_EQ(h.Version, 2);
    EXPECT_EQ(h.SpriteType, 2);
    EXPECT_EQ(h.TexFormat, 1);
    // The 32 x 32 radius is checked down to its exact float bits.
    EXPECT_EQ(floatBits(h.BoundingRadius), 0x41B504F3u);
    EXPECT_EQ(h.NumFrames, 0);
    EXPECT_EQ(h.BeamLength, 0.0f);
    EXPECT_EQ(h.SyncType, 1);
    EXPECT_EQ(doc.SprPalette.Count, 256);
    EXPECT_EQ(doc.SprPalette.Entries[9].Red, 0);
    EXPECT_TRUE(doc.SprFrames.empty());
    EXPECT_TRUE(doc.FrameOrder.empty());
    const auto& f = doc.SprFrameHeader;
    EXPECT_EQ(f.FrameType, 0);
    EXPECT_EQ(f.Width, 32);
    EXPECT_EQ(f.Height, 32);

    NewSprite(doc, 64, 64, 0, 0);
    // The radius is half the diagonal: sqrt(32² + 32²) = 45.254833 for 64 x 64 and sqrt(16² + 8²)
    // = 17.888544 for 32 x 16.
    EXPECT_FLOAT_EQ(doc.SprHeader.BoundingRadius, 45.254833f);
    NewSprite(doc, 32, 16, 0, 0);
    EXPECT_FLOAT_EQ(doc.SprHeader.BoundingRadius, 17.888544f);
}

TEST(ResetFrames, EmptiesOnlyTheFrameStore) {
    SpriteDocument doc = sampleDocument();
    // Count is set to 7 to show ResetFrames puts it back to 256, while the entries, the size and
    // the shared record stay.
    doc.SprPalette.Count = 7;
    ResetFrames(doc);
    EXPECT_EQ(doc.SprHeader.NumFrames, 0);
    EXPECT_EQ(doc.SprPalette.Count, 256);
    EXPECT_TRUE(doc.SprFrames.empty());
    EXPECT_TRUE(doc.FrameOrder.empty());
    EXPECT_EQ(doc.SprPalette.Entries[9].Green, 8);
    EXPECT_EQ(doc.SprHeader.Width, 2);
    EXPECT_EQ(doc.SprFrameHeader.OriginX, -1);
}

TEST(Names, CodesAndUnknownCodes) {
    // Codes outside 0..4 for types and 0..3 for formats give the text -1, down to the lowest
    // 32-bit value.
    EXPECT_EQ(SpriteTypeName(0), "VP_PARALLEL_UPRIGHT");
    EXPECT_EQ(SpriteTypeName(1), "FACING_UPRIGHT");
    EXPECT_EQ(SpriteTypeName(2), "VP_PARALLEL");
    EXPECT_EQ(SpriteTypeName(3), "ORIENTED");
    EXPECT_EQ(SpriteTypeName(4), "VP_PARALLEL_ORIENTED");
    EXPECT_EQ(SpriteTypeName(5), "-1");
    EXPECT_EQ(SpriteTypeName(-1), "-1");
    EXPECT_EQ(TexFormatName(0), "NORMAL");
    EXPECT_EQ(TexFormatName(1), "ADDITIVE");
    EXPECT_EQ(TexFormatName(2), "INDEXALPHA");
    EXPECT_EQ(TexFormatName(3), "ALPHATEST");
    EXPECT_EQ(TexFormatName(7), "-1");
    EXPECT_EQ(TexFormatName(-2147483647 - 1), "-1");
}

TEST(SaveSprite, GoldenNew32x32WithOneFrame) {
    test::TempDir dir;
    // A good save must show no message.
    test::ScopedMessages messages;
    SpriteDocument doc;
    NewSprite(doc, 32, 32, 2, 1);
    std::vector<std::uint8_t> pixels(1024);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 3);
    appendFrame(doc, pixels);

    const std::string path = dir.file("new.spr");
    ASSERT_TRUE(SaveSprite(doc, path));
    EXPECT_TRUE(messages.shown().empty());
    Bytes file;
    ASSERT_TRUE(readFileBytes(path, file));
    // 1854 = 810 bytes of header and palette + a 20-byte record + 1024 pixels.
    ASSERT_EQ(file.size(), 1854u);

    // Version 2, type 2, format 1, the radius bits, size 32 x 32, one frame, beam length 0, sync
    // 1, then count 256 as 0x00 0x01: every field is little-endian.
    const Bytes header = {'I',  'D',  'S',  'P',  2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                          0xF3, 0x04, 0xB5, 0x41, 32, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
                          0,    0,    0,    0,    1, 0, 0, 0, 0x00, 0x01};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 42), header);
    // NewSprite leaves every palette entry at zero.
    EXPECT_EQ(Bytes(file.begin() + 42, file.begin() + 810), Bytes(768, 0));
    // Frame type 0, origin -16 (0xFFFFFFF0) and 16, then width and height 32.
    const Bytes record = {0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 16, 0, 0, 0, 32, 0, 0, 0, 32, 0, 0, 0};
    EXPECT_EQ(Bytes(file.begin() + 810, file.begin() + 830), record);
    EXPECT_EQ(Bytes(file.begin() + 830, file.end()), pixels);
}

// A non-square sprite with a palette whose red, green and blue all differ:
// swapped channels or transposed rows would change these bytes.
TEST(SaveSprite, GoldenSmallNonSquareColouredSprite) {
    test::TempDir dir;
    SpriteDocument doc;
    // A 3 x 2 sprite of type 4 and format 3.
    NewSprite(doc, 3, 2, 4, 3);
    doc.SprPalette.Entries[0] = {0x10, 0x20, 0x30};
    doc.SprPalette.Entries[1] = {0xA1, 0xB2, 0xC3};
    doc.SprPalette.Entries[255] = {0xFF, 0x01, 0x80};
    appendFrame(doc, {0, 1, 2, 3, 4, 255});

    const std::string path = dir.file("small.spr");
    ASSERT_TRUE(SaveSprite(doc, path));
    Bytes file;
    ASSERT_TRUE(readFileBytes(path, file));

    Bytes expected = {'I', 'D', 'S', 'P', 2, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0,
                      0x5A, 0xC1, 0xE6, 0x3F,  // sqrt(1.5^2 + 1^2)
                      3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x01,
                      0x10, 0x20, 0x30, 0xA1, 0xB2, 0xC3};
    // Entries 2 to 254 stay zero, then entry 255 follows.
    expected.resize(42 + 255 * 3, 0);
    expected.insert(expected.end(), {0xFF, 0x01, 0x80});
    // Origin -2 and 1 come from rounding 1.5 to 2 and 1 to 1; the six pixels follow in row order.
    const Bytes frame = {0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,
                         0, 1, 2, 3, 4, 255};
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(file, expected);

    SpriteDocument back;
    ASSERT_TRUE(LoadSprite(back, path));
    // Reading the file back gives the same document, shared record and frame order included.
    EXPECT_TRUE(sameDocument(back, doc));
}

TEST(SaveSprite, WritesFramesInListOrderBehindOneRecord) {
    test::TempDir dir;
    SpriteDocument doc;
    NewSprite(doc, 2, 1, 0, 0);
    appendFrame(doc, {10, 11});
    appendFrame(doc, {20, 21});
    appendFrame(doc, {30, 31});
    // List order is slots 2, 0, 1, so the first frame written begins with 30 and 31.
    doc.FrameOrder = {2, 0, 1};
    const std::string path = dir.file("order.spr");
    ASSERT_TRUE(SaveSprite(doc, path));
    Bytes file;
    ASSERT_TRUE(readFileBytes(path, file));
    // Each frame is its 20-byte record plus 2 pixels: 810 + 3 × 22 bytes.
    ASSERT_EQ(file.size(), 810u + 3u * 22u);
    const Bytes record(file.begin() + 810, file.begin() + 830);
    const std::uint8_t firsts[] = {30, 10, 20};
    for (int k = 0; k < 3; ++k) {
        const auto at = file.begin() + 810 + 22 * k;
        // Frames from appendFrame carry no record of their own, so all three are written with the
        // shared one.
        EXPECT_EQ(Bytes(at, at + 20), record) << k;
        EXPECT_EQ(at[20], firsts[k]) << k;
        EXPECT_EQ(at[21], firsts[k] + 1) << k;
    }

    SpriteDocument back;
    ASSERT_TRUE(LoadSprite(back, path));
    // Loading turns the file order into the slot order, so the list reads 0, 1, 2.
    EXPECT_EQ(back.FrameOrder, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(back.SprFrames[0].Pixels, (std::vector<std::uint8_t>{30, 31}));
}

TEST(SaveSprite, ReplacesALongerFileCompletely) {
    test::TempDir dir;
    const std::string path = dir.file("over.spr");
    // The old file is 5000 bytes and the new one 834, so no old tail may remain.
    ASSERT_TRUE(test::writeFile(path, Bytes(5000, 0xAB)));
    SpriteDocument doc = sampleDocument();
    ASSERT_TRUE(SaveSprite(doc, path));
    Bytes file;
    ASSERT_TRUE(readFileBytes(path, file));
    EXPECT_EQ(file.size(), 810u + 24u);
}

TEST(SaveSprite, FailuresLeaveTheOldFileAndTheDocument) {
    test::TempDir dir;
    const std::string old = dir.file("old.spr");
    SpriteDocument doc = sampleDocument();
    ASSERT_TRUE(SaveSprite(doc, old));
    Bytes before;
    ASSERT_TRUE(readFileBytes(old, before));
    const SpriteDocument snapshot = doc;

    test::ScopedMessages messages;
    // The target's parent is a regular file, the old sprite itself.
    EXPECT_FALSE(SaveSprite(doc, old + "/inner.spr"));
    // The target is a folder.
    EXPECT_FALSE(SaveSprite(doc, dir.path()));
    // Each refused save shows the same single message.
    EXPECT_EQ(messages.shown(), std::vector<std::string>(2, "Unknown Error Saving Sprite."));
    EXPECT_TRUE(sameDocument(doc, snapshot));

    // The old file keeps its bytes even though one attempt named it as a parent folder.
    Bytes after;
    ASSERT_TRUE(readFileBytes(old, after));
    EXPECT_EQ(after, before);
    // Nothing is left behind beside the old file.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

// A document that would not read back is refused before anything is written.
TEST(SaveSprite, RefusesInconsistentDocuments) {
    struct Case {
        const char* name;
        void (*spoil)(SpriteDocument&);
    };
    // Each case breaks one thing a loadable file needs: at least one frame, slots of exactly width
    // × height bytes, order entries naming existing slots, a count equal to the slots, a record of
    // the sprite's size and a non-zero size.
    const Case cases[] = {
        {"no frame", [](SpriteDocument& d) { ResetFrames(d); }},
        {"short slot", [](SpriteDocument& d) { d.SprFrames[0].Pixels.pop_back(); }},
        {"long slot", [](SpriteDocument& d) { d.SprFrames[0].Pixels.push_back(0); }},
        {"order past the slots", [](SpriteDocument& d) { d.FrameOrder[0] = 1; }},
        {"negative order", [](SpriteDocument& d) { d.FrameOrder[0] = -1; }},
        {"count without slots", [](SpriteDocument& d) { d.SprHeader.NumFrames = 2; }},
        {"record of another size", [](SpriteDocument& d) { d.SprFrameHeader.Width = 1; }},
        {"zero width", [](SpriteDocument& d) {
             d.SprHeader.Width = 0;
             d.SprFrameHeader.Width = 0;
             d.SprFrames[0].Pixels.clear();
         }},
    };
    test::TempDir dir;
    const std::string old = dir.file("old.spr");
    // An existing file with three known bytes, which a refused save must not replace.
    ASSERT_TRUE(test::writeFile(old, Bytes{1, 2, 3}));
    for (const Case& c : cases) {
        SpriteDocument doc = sampleDocument();
        c.spoil(doc);
        const SpriteDocument snapshot = doc;
        test::ScopedMessages messages;
        // Both an existing target and a new one are refused, with one message each.
        EXPECT_FALSE(SaveSprite(doc, old)) << c.name;
        EXPECT_FALSE(SaveSprite(doc, dir.file("new.spr"))) << c.name;
        EXPECT_EQ(messages.shown(), std::vector<std::string>(2, "Unknown Error Saving Sprite.")) << c.name;
        EXPECT_TRUE(sameDocument(doc, snapshot)) << c.name;
        Bytes after;
        ASSERT_TRUE(readFileBytes(old, after));
        EXPECT_EQ(after, (Bytes{1, 2, 3})) << c.name;
        // A refused save creates nothing at a new path.
        EXPECT_FALSE(pathExists(dir.file("new.spr"))) << c.name;
    }
}

TEST(LoadSprite, ReadsEveryField) {
    test::TempDir dir;
    const std::string path = dir.file("two.spr");
    // The default fields: two 4 x 3 frames, each with origin (-2, 2).
    ASSERT_TRUE(test::writeFile(path, fileBytes(SprFileFields{})));
    SpriteDocument doc;
    test::ScopedMessages messages;
    ASSERT_TRUE(LoadSprite(doc, path));
    EXPECT_TRUE(messages.shown().empty());
    const auto& h = doc.SprHeader;
    EXPECT_EQ(h.Version, 2);
    EXPECT_EQ(h.SpriteType, 3);
    EXPECT_EQ(h.TexFormat, 2);
    EXPECT_EQ(h.BoundingRadius, 2.5f);
    EXPECT_EQ(h.Width, 4);
    EXPECT_EQ(h.Height, 3);
    EXPECT_EQ(h.NumFrames, 2);
    EXPECT_EQ(h.SyncType, 1);
    EXPECT_EQ(doc.SprPalette.Count, 256);
    EXPECT_EQ(doc.SprPalette.Entries[2].Red, 2);
    EXPECT_EQ(doc.SprPalette.Entries[2].Green, 253);
    EXPECT_EQ(doc.SprPalette.Entries[2].Blue, 14);
    EXPECT_EQ(doc.SprFrameHeader.OriginX, -2);
    EXPECT_EQ(doc.SprFrameHeader.OriginY, 2);
    EXPECT_EQ(doc.FrameOrder, (std::vector<std::int32_t>{0, 1}));
    ASSERT_EQ(doc.SprFrames.size(), 2u);
    EXPECT_EQ(doc.SprFrames[1].Pixels.size(), 12u);
    // Frame 1's pixels run from 16 to 27.
    EXPECT_EQ(doc.SprFrames[1].Pixels[0], 16);
    EXPECT_EQ(doc.SprFrames[1].Pixels[11], 27);
}

// Every refused file: its exact message, and the open document untouched.
TEST(LoadSprite, FailureTable) {
    test::TempDir dir;
    const std::string loadError = "Unknown Error Loading Sprite.";
    const Bytes good = fileBytes(SprFileFields{});
    // Cuts the good file after n bytes. The header is 0 to 39, the count 40 to 41 and the palette
    // runs to 809; the first record is 810 to 829, its 12 pixels end at 841, and the second record
    // starts at 842.
    auto truncated = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + n); };
    // Builds a file from the default fields with one change applied.
    auto with = [](auto change) {
        SprFileFields s;
        change(s);
        return fileBytes(s);
    };
    // A header-only file with no frames reports the missing frames: the
    // palette is never read.
    Bytes headerOnly = with([](SprFileFields& s) { s.numFrames = 0; });
    headerOnly.resize(40);
    struct Case {
        const char* name;
        Bytes data;
        std::string message;  // "@" stands for "Not A Half-Life Sprite " and the path
    };
    // Precedence shows in the cases: a wrong magic is reported even with no frames, and a zero or
    // negative frame count is reported before the palette count is read. 65536 squared is 2^32,
    // and 0x7FFFFFFF or 32769 frames pass the limit, so each must be refused rather than wrap or
    // allocate.
    std::vector<Case> cases = {
        {"wrong magic", with([](SprFileFields& s) { s.magic = "IDSQ"; }), "@"},
        {"lower-case magic", with([](SprFileFields& s) { s.magic = "idsp"; }), "@"},
        {"wrong magic and no frames", with([](SprFileFields& s) { s.magic = "XXXX"; s.numFrames = 0; }), "@"},
        {"no frames", with([](SprFileFields& s) { s.numFrames = 0; }), "No Sprites In File"},
        {"no frames, no palette", headerOnly, "No Sprites In File"},
        {"negative frame count", with([](SprFileFields& s) { s.numFrames = -1; }), "No Sprites In File"},
        {"palette count 255", with([](SprFileFields& s) { s.count = 255; }), "Not 8bpp sprite"},
        {"palette count 512", with([](SprFileFields& s) { s.count = 512; }), "Not 8bpp sprite"},
        {"empty file", Bytes{}, loadError},
        {"inside the magic", truncated(3), loadError},
        {"inside the header", truncated(39), loadError},
        {"inside the count", truncated(41), loadError},
        {"inside the palette", truncated(809), loadError},
        {"before the first frame", truncated(810), loadError},
        {"inside a frame record", truncated(829), loadError},
        {"inside the first pixels", truncated(830 + 11), loadError},
        {"inside the second record", truncated(842 + 5), loadError},
        {"one pixel short", truncated(good.size() - 1), loadError},
        {"fewer frames than counted", with([](SprFileFields& s) { s.numFrames = 3; }), loadError},
        {"zero frame width", with([](SprFileFields& s) { s.frameWidth = 0; }), loadError},
        {"zero frame height", with([](SprFileFields& s) { s.frameHeight = 0; }), loadError},
        {"negative frame size",
         with([](SprFileFields& s) { s.frameWidth = -4; s.frameHeight = -3; }), loadError},
        {"zero sprite size", with([](SprFileFields& s) { s.width = 0; s.frameWidth = 0; }), loadError},
        {"frame narrower than the sprite",
         with([](SprFileFields& s) { s.frameWidth = 3; s.frameHeight = 4; }), loadError},
        {"frame smaller than the sprite", with([](SprFileFields& s) { s.frameWidth = 2; }), loadError},
        {"huge frame size",
         with([](SprFileFields& s) {
             s.width = s.height = s.frameWidth = s.frameHeight = 0x7FFFFFFF;
         }),
         loadError},
        {"frame size overflowing 32 bits",
         with([](SprFileFields& s) { s.width = s.height = s.frameWidth = s.frameHeight = 65536; }),
         loadError},
        {"huge frame count", with([](SprFileFields& s) { s.numFrames = 0x7FFFFFFF; }), loadError},
        {"one frame beyond the limit", with([](SprFileFields& s) { s.numFrames = 32769; }), loadError},
        {"group frames", with([](SprFileFields& s) { s.frameType = 1; }), loadError},
        {"unknown frame type", with([](SprFileFields& s) { s.frameType = -1; }), loadError},
    };

    SpriteDocument loaded;
    // The good file, loaded from memory, is the starting document of every case, so sameDocument
    // catches any field a refused load touched.
    ASSERT_TRUE(LoadSprite(loaded, good, "good.spr"));
    for (const Case& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".spr");
        ASSERT_TRUE(test::writeFile(path, c.data));
        SpriteDocument doc = loaded;
        test::ScopedMessages messages;
        EXPECT_FALSE(LoadSprite(doc, path)) << c.name;
        // A "@" case expects the path after the text.
        const std::string expected = c.message == "@" ? "Not A Half-Life Sprite " + path : c.message;
        EXPECT_EQ(messages.shown(), std::vector<std::string>{expected}) << c.name;
        EXPECT_TRUE(sameDocument(doc, loaded)) << c.name;
    }

    // A folder and a missing file both fail to open and show only the loading message.
    for (const std::string& path : {dir.path(), dir.file("missing.spr")}) {
        SpriteDocument doc = loaded;
        test::ScopedMessages messages;
        EXPECT_FALSE(LoadSprite(doc, path)) << path;
        EXPECT_EQ(messages.shown(), std::vector<std::string>{loadError}) << path;
        EXPECT_TRUE(sameDocument(doc, loaded)) << path;
    }
}

TEST(LoadSprite, TheProgramsDocumentIsReplacedOnlyOnSuccess) {
    test::TempDir dir;
    test::ScopedMessages messages;
    // On the program's document, a refused load leaves the 8 x 8 sprite and a good one replaces it
    // with the file's 4 x 3.
    NewSprite(8, 8, 1, 2);
    const std::string good = dir.file("good.spr");
    const std::string bad = dir.file("bad.spr");
    ASSERT_TRUE(test::writeFile(good, fileBytes(SprFileFields{})));
    ASSERT_TRUE(test::writeFile(bad, Bytes(100, 0)));
    EXPECT_FALSE(LoadSprite(bad));
    EXPECT_EQ(spriteDocument().SprHeader.Width, 8);
    ASSERT_TRUE(LoadSprite(good));
    EXPECT_EQ(spriteDocument().SprHeader.Width, 4);
    EXPECT_EQ(spriteDocument().SprHeader.NumFrames, 2);
    ResetFrames();
    EXPECT_EQ(spriteDocument().SprHeader.NumFrames, 0);
    NewSprite(32, 32, 2, 1);
    // spriteDocument() gives a writable document here, so a frame can be appended by hand before
    // saving.
    appendFrame(spriteDocument(), std::vector<std::uint8_t>(1024, 5));
    ASSERT_TRUE(SaveSprite(dir.file("saved.spr")));
    EXPECT_TRUE(fileExists(dir.file("saved.spr")));
}

TEST(LoadSprite, AcceptsTheFrameCountLimit) {
    // 1 x 1 frames keep the file at 810 + 32768 × 21 bytes.
    SprFileFields s;
    s.width = s.height = s.frameWidth = s.frameHeight = 1;
    s.numFrames = s.framesWritten = kMaxSpriteFrames;
    SpriteDocument doc;
    test::ScopedMessages messages;
    ASSERT_TRUE(LoadSprite(doc, fileBytes(s), "many.spr"));
    EXPECT_EQ(doc.SprFrames.size(), std::size_t(kMaxSpriteFrames));
    EXPECT_EQ(doc.FrameOrder.back(), kMaxSpriteFrames - 1);
    Bytes out;
    ASSERT_TRUE(EncodeSprite(doc, out));
    // Encoding back gives the same bytes, so nothing is dropped or renumbered at the limit.
    EXPECT_EQ(out, fileBytes(s));
}

// Frames may each carry their own origin; opening and saving must not change
// them, and a reordered frame takes its record along.
TEST(SpriteRoundTrip, EveryFrameKeepsItsOwnRecord) {
    SprFileFields fileWithOrigins;
    fileWithOrigins.numFrames = fileWithOrigins.framesWritten = 3;
    fileWithOrigins.origins = {{-4, 4}, {-10, 20}, {7, -3}};
    const Bytes original = fileBytes(fileWithOrigins);
    // Each frame block is its record plus 4 × 3 pixels, 32 bytes.
    const std::size_t block = kFrameHeaderBytes + 4 * 3;
    const auto frameBlock = [&](std::int32_t slot) {
        const auto at = original.begin() + std::ptrdiff_t(810 + block * std::size_t(slot));
        return Bytes(at, at + std::ptrdiff_t(block));
    };
    // The identity, a swap, a rotation and a swap of the last two.
    const std::vector<std::int32_t> orders[] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}};

    test::TempDir dir;
    const std::string source = dir.file("origins.spr");
    ASSERT_TRUE(test::writeFile(source, original));
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        SpriteDocument doc;
        test::ScopedMessages messages;
        ASSERT_TRUE(LoadSprite(doc, source));
        // The shared record shown on the main window is the last frame's.
        EXPECT_EQ(doc.SprFrameHeader.OriginX, 7);
        EXPECT_EQ(doc.SprFrameHeader.OriginY, -3);
        doc.FrameOrder = order;
        const std::string saved = dir.file("saved.spr");
        ASSERT_TRUE(SaveSprite(doc, saved));
        // Header and palette pass through unchanged; each slot's block, record and pixels
        // together, follows in list order.
        Bytes expected(original.begin(), original.begin() + 810);
        for (std::int32_t slot : order) {
            const Bytes b = frameBlock(slot);
            expected.insert(expected.end(), b.begin(), b.end());
        }
        Bytes file;
        ASSERT_TRUE(readFileBytes(saved, file));
        EXPECT_EQ(file, expected);

        // Read back, each frame still has its record.
        SpriteDocument back;
        ASSERT_TRUE(LoadSprite(back, saved));
        for (std::size_t p = 0; p < order.size(); ++p) {
            const auto& record = back.SprFrames[p].Record;
            ASSERT_TRUE(record.has_value());
            // Position p holds slot order[p], so its record's origin is that slot's.
            EXPECT_EQ(record->OriginX, fileWithOrigins.origins[std::size_t(order[p])].first);
            EXPECT_EQ(record->OriginY, fileWithOrigins.origins[std::size_t(order[p])].second);
        }
        EXPECT_TRUE(messages.shown().empty());
    }
}

// Frames made after the store was emptied have no record of their own and all
// take the shared one, whatever the loaded frames carried.
TEST(SpriteRoundTrip, NewFramesTakeTheSharedRecord) {
    SprFileFields fileWithOrigins;
    fileWithOrigins.origins = {{-4, 4}, {-10, 20}};
    SpriteDocument doc;
    ASSERT_TRUE(LoadSprite(doc, fileBytes(fileWithOrigins), "origins.spr"));
    // The store is emptied; the shared record stays the last loaded frame's (-10, 20).
    ResetFrames(doc);
    appendFrame(doc, std::vector<std::uint8_t>(12, 1));
    appendFrame(doc, std::vector<std::uint8_t>(12, 2));
    Bytes file;
    ASSERT_TRUE(EncodeSprite(doc, file));
    // Two frames of 20 + 12 bytes each.
    ASSERT_EQ(file.size(), 810u + 2u * 32u);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::uint8_t* record = file.data() + 810 + 32 * k;
        // The origin fields sit at bytes 4 and 8 of each record.
        EXPECT_EQ(decodeI32(record + 4), -10) << k;
        EXPECT_EQ(decodeI32(record + 8), 20) << k;
    }
}

// Whatever the header holds (odd versions, NaN and negative-zero floats), an
// accepted file saves back to its own bytes; only bytes after the last frame
// are dropped.
TEST(SpriteRoundTrip, AcceptedFilesSaveBackByteForByte) {
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t bits;
    };
    // Header offsets: 4 version, 8 sprite type, 12 texture format, 16 radius, 32 beam length, 36
    // sync type.
    const Case cases[] = {
        {"version", 4, 0xDEADBEEF},
        {"sprite type", 8, 0xFFFFFFFF},
        {"texture format", 12, 99},
        {"signalling NaN radius", 16, 0x7FA00001},
        {"negative zero beam length", 32, 0x80000000},
        {"quiet NaN beam length", 32, 0xFFC00123},
        {"sync type", 36, 0x12345678},
    };
    for (const Case& c : cases) {
        Bytes file = fileBytes(SprFileFields{});
        // Puts raw bits into one four-byte field, including float patterns that a conversion
        // through a float value could change.
        encodeI32(file.data() + c.offset, std::int32_t(c.bits));
        SpriteDocument doc;
        test::ScopedMessages messages;
        ASSERT_TRUE(LoadSprite(doc, file, "odd.spr")) << c.name;
        Bytes saved;
        ASSERT_TRUE(EncodeSprite(doc, saved)) << c.name;
        EXPECT_EQ(saved, file) << c.name;

        Bytes withTail = file;
        // Five extra bytes after the last frame are accepted on load and not written back.
        withTail.insert(withTail.end(), {1, 2, 3, 4, 5});
        ASSERT_TRUE(LoadSprite(doc, withTail, "tail.spr")) << c.name;
        ASSERT_TRUE(EncodeSprite(doc, saved)) << c.name;
        EXPECT_EQ(saved, file) << c.name;
    }
}

// A FIFO would block an ordinary open until something writes to it.
TEST(LoadSprite, AFifoIsRefusedAtOnce) {
    test::TempDir dir;
    const std::string fifo = dir.file("pipe.spr");
    ASSERT_TRUE(test::makeFifo(fifo));
    SpriteDocument doc = sampleDocument();
    const SpriteDocument snapshot = doc;
    test::ScopedMessages messages;
    bool loaded = true;
    // The load must come back with no writer on the FIFO, fail with the loading message and leave
    // the document alone.
    EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] { loaded = LoadSprite(doc, fifo); }));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(messages.shown(), std::vector<std::string>{"Unknown Error Loading Sprite."});
    EXPECT_TRUE(sameDocument(doc, snapshot));
}

// The header is judged before the rest is read, so a huge file still gets
// the message its first bytes call for at once. The files are sparse.
TEST(LoadSprite, TheHeaderIsJudgedBeforeTheSizeOfTheFile) {
    // 2^31 + 4096 bytes, sparse past the bytes written at the start.
    const std::uint64_t huge = (std::uint64_t(1) << 31) + 4096;
    Bytes notSprite = {'G', 'I', 'F', '8', '9', 'a'};
    Bytes noFrames = fileBytes(SprFileFields{});
    // Byte 28 holds the frame count; zero makes an otherwise good header report no frames.
    encodeI32(noFrames.data() + 28, 0);
    struct Case {
        const char* name;
        Bytes start;
        std::string message;  // "@" stands for "Not A Half-Life Sprite " and the path
    };
    const Case cases[] = {
        {"not a sprite", notSprite, "@"},
        {"no frames", noFrames, "No Sprites In File"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".spr");
        ASSERT_TRUE(test::writeFile(path, c.start));
        // Extended sparse, so the file is huge while only its first bytes were written.
        std::filesystem::resize_file(path, huge);
        SpriteDocument doc = sampleDocument();
        const SpriteDocument snapshot = doc;
        test::ScopedMessages messages;
        EXPECT_FALSE(LoadSprite(doc, path)) << c.name;
        const std::string expected = c.message == "@" ? "Not A Half-Life Sprite " + path : c.message;
        EXPECT_EQ(messages.shown(), std::vector<std::string>{expected}) << c.name;
        EXPECT_TRUE(sameDocument(doc, snapshot)) << c.name;
    }
}

namespace {

// A sprite of frames of 256 x 256, by default the largest the program
// writes: 32,768 frames, over 2 GiB. Made sparse: only the header, the
// palette and each frame's record are written, and a marker byte at the
// start and the end of the pixels.
constexpr std::int32_t kLargestSide = 256;
// A record plus 256 × 256 pixels: 65556 bytes per frame.
constexpr std::uint64_t kLargestFrameBytes = kFrameHeaderBytes + std::uint64_t(kLargestSide) * kLargestSide;
// 810 + 65556 × 32768 = 2148139818, the size the test checks.
constexpr std::uint64_t kLargestFileBytes = 810 + kLargestFrameBytes * std::uint64_t(kMaxSpriteFrames);

void writeLargeSprite(const std::string& path, std::int32_t frames = kMaxSpriteFrames,
                      std::int32_t badRecordAt = -1) {
    SprFileFields head;
    head.width = head.height = kLargestSide;
    head.numFrames = frames;
    // fileBytes writes only the header and palette; records and markers go in with pwrite at their
    // offsets, so the pixels stay as holes that read as zero.
    head.framesWritten = 0;
    ASSERT_TRUE(test::writeFile(path, fileBytes(head)));
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    for (std::int32_t k = 0; k < frames; ++k) {
        std::uint8_t record[kFrameHeaderBytes];
        encodeI32(record, 0);
        // Origin (-128, 128), half of a 256 side.
        encodeI32(record + 4, -128);
        encodeI32(record + 8, 128);
        encodeI32(record + 12, kLargestSide);
        // A height one past the sprite's makes this record bad.
        encodeI32(record + 16, k == badRecordAt ? kLargestSide + 1 : kLargestSide);
        // k is widened to 64 bits by kLargestFrameBytes, since the offsets of later frames pass
        // 2^31.
        ASSERT_EQ(::pwrite(fd, record, sizeof record, off_t(810 + k * kLargestFrameBytes)), 20);
    }
    const std::uint8_t first = 7, last = 9;
    // Marker 7 is the first pixel of frame 0.
    ASSERT_EQ(::pwrite(fd, &first, 1, off_t(810 + kFrameHeaderBytes)), 1);
    // Marker 9 is the file's last byte, and writing it also sets the full file size.
    ASSERT_EQ(::pwrite(fd, &last, 1, off_t(810 + kLargestFrameBytes * std::uint64_t(frames) - 1)), 1);
    ::close(fd);
}

// The process's peak resident memory, in bytes, since `resetPeakMemory`.
bool resetPeakMemory() {
    // Writing 5 to clear_refs resets the peak resident size that /proc/self/status shows as VmHWM;
    // the result tells whether the write succeeded.
    std::ofstream clear("/proc/self/clear_refs");
    return bool(clear << "5" << std::flush);
}
std::uint64_t peakMemory() {
    std::ifstream status("/proc/self/status");
    std::string key;
    std::uint64_t kb = 0;
    // VmHWM is given in kB; 0 comes back when the line is missing.
    while (status >> key)
        if (key == "VmHWM:" && status >> kb) break;
    return kb * 1024;
}

}  // namespace

// The largest sprite the program writes, 32,768 frames of 256 x 256 (a file
// of over 2 GiB), opens without a message: every frame is read, the first
// pixel of the first frame and the last pixel of the last in their places,
// and the frame record's origin is taken. Its pixels take over 2 GB of memory,
// so CTest runs it alone (label "heavy").
TEST(LoadSprite, TheLargestSpriteTheProgramWritesOpens) {
    test::TempDir dir;
    const std::string path = dir.file("largest.spr");
    writeLargeSprite(path);
    ASSERT_EQ(std::filesystem::file_size(path), kLargestFileBytes);
    // The file passes 2^31 bytes, so its offsets do not fit a signed 32-bit value.
    ASSERT_EQ(kLargestFileBytes, 2148139818u);

    SpriteDocument doc;
    test::ScopedMessages messages;
    ASSERT_TRUE(LoadSprite(doc, path));
    EXPECT_TRUE(messages.shown().empty());
    ASSERT_EQ(doc.SprHeader.NumFrames, kMaxSpriteFrames);
    ASSERT_EQ(doc.SprFrames.size(), std::size_t(kMaxSpriteFrames));
    // Markers 7 and 9 show that the first and last pixels came from their own offsets.
    EXPECT_EQ(doc.SprFrames.front().Pixels.front(), 7);
    EXPECT_EQ(doc.SprFrames.back().Pixels.back(), 9);
    EXPECT_EQ(doc.SprFrames.back().Pixels.size(), std::size_t(kLargestSide) * kLargestSide);
    // The shared record is taken from the frame records, with origin -128.
    EXPECT_EQ(doc.SprFrameHeader.OriginX, -128);
}

// A 2 GiB file with a bad frame record is refused from its records alone,
// without reading (or making room for) its pixels; a file one byte short of
// its frames is refused from its size. The document stays as it was.
TEST(LoadSprite, ADamagedLargeSpriteIsRefusedBeforeItsPixelsAreRead) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::int32_t badRecordAt;
        bool cut;
    };
    // 32000 frames of 65556 bytes: 2097792810 bytes in all, near 2^31.
    constexpr std::int32_t kFrames = 32000;
    const Case cases[] = {{"first record bad", 0, false},
                          {"last record bad", kFrames - 1, false},
                          {"one byte short", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("damaged.spr");
        writeLargeSprite(path, kFrames, c.badRecordAt);
        // Cutting the last byte removes marker 9 and leaves the file one byte short of what its
        // records ask for.
        if (c.cut) std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);

        // Loaded in a child process, whose peak memory is its own.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // The child does the load and writes two numbers into the pipe; the parent makes the
        // assertions, since a failed check in the child would not reach the parent's results.
        const pid_t child = ::fork();
        if (child == 0) {
            SpriteDocument doc = sampleDocument();
            const SpriteDocument snapshot = doc;
            test::ScopedMessages messages;
            std::uint64_t report[2] = {0, 0};  // grown peak memory, or 0 when unmeasured; outcome
            const bool measured = resetPeakMemory();
            const std::uint64_t before = peakMemory();
            const bool loaded = LoadSprite(doc, path);
            // Growth is at least 1 when measured, so 0 can only mean no measurement.
            if (measured) report[0] = std::max<std::uint64_t>(peakMemory() - before, 1);
            report[1] = !loaded && sameDocument(doc, snapshot) &&
                        messages.shown() == std::vector<std::string>{"Unknown Error Loading Sprite."};
            ::_exit(::write(pipeEnds[1], report, sizeof report) == sizeof report ? 0 : 1);
        }
        ::close(pipeEnds[1]);
        std::uint64_t report[2] = {0, 0};
        // A short read means the child failed to report, and the test fails instead of reading
        // stale values.
        const bool got = ::read(pipeEnds[0], report, sizeof report) == sizeof report;
        ::close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(got);
        EXPECT_EQ(report[1], 1u) << "not refused with the loading message, or the document changed";
        if (report[0] != 0) {
            // Refusing must take under 64 MiB, far below the over 2 GB the pixels would need.
            EXPECT_LT(report[0], std::uint64_t(64) << 20) << "bytes of memory taken to refuse the file";
        }
    }
}

TEST(Corpus, EverySpriteSavesBackToIdenticalBytes) {
    // Sample sprites must load without a message and save to their exact bytes; the test is
    // skipped when no folder is found and must otherwise find at least one .spr.
    const std::string folder = test::corpusDir("spr");
    if (folder.empty()) GTEST_SKIP() << "no sample sprites";
    test::TempDir dir;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".spr") continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        test::ScopedMessages messages;
        SpriteDocument doc;
        ASSERT_TRUE(LoadSprite(doc, path));
        const std::string copy = dir.file("copy.spr");
        ASSERT_TRUE(SaveSprite(doc, copy));
        Bytes original, saved;
        ASSERT_TRUE(readFileBytes(path, original));
        ASSERT_TRUE(readFileBytes(copy, saved));
        EXPECT_EQ(saved, original);
        EXPECT_TRUE(messages.shown().empty());
        ++count;
    }
    EXPECT_GT(count, 0);
}
