/*
 * Tests how pictures become sprite frames and how frames are drawn back. AddFrame maps each pixel
 * of a picture, or of an IndexedPicture kept by CollectPictureColors, to a palette index, taking
 * the lowest index among equal colours. It copies the import palette into the document only while
 * the frame store is empty, and refuses pictures of another size or past the frame limit, leaving
 * document and picture as they were. DrawFrame takes a list position, follows FrameOrder to a slot
 * and paints it into a Surface resized to the sprite; on any failed check it clears the surface
 * instead. The last test runs a whole import on the program's own document through the overloads
 * that take no document.
 */
#include "sprite/hlspr.h"
#include "sprite/mixpals.h"

#include "sprite/SpriteTestPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorlet;
using namespace vorlet::test;

namespace {

// An import palette whose entries `first`, `first + 1`, ... hold `colors`,
// the rest white.
ImportPalette paletteWith(int first, const std::vector<std::uint32_t>& colors) {
    // Every entry starts white, so unlisted entries still match white pixels; the caller keeps
    // first + colors.size() inside the palette's entries.
    ImportPalette ip;
    ip.Pal.fill(quad(kWhite));
    for (std::size_t i = 0; i < colors.size(); ++i) ip.Pal[first + i] = quad(colors[i]);
    CreateGdiPalette(ip);
    return ip;
}

// Reads a surface in row-major order, top row first: for 3 x 2 the points come as (0,0), (1,0),
// (2,0), (0,1), (1,1), (2,1), so a transposed or mirrored image compares unequal.
std::vector<std::int32_t> pixelsOf(const Surface& s) {
    std::vector<std::int32_t> out;
    for (int y = 0; y < s.heightPixels(); ++y)
        for (int x = 0; x < s.widthPixels(); ++x) out.push_back(s.Point(float(x), float(y)));
    return out;
}

}  // namespace

TEST(AddFrame, PixelsBecomeNearestIndicesRowByRow) {
    SpriteDocument doc;
    NewSprite(doc, 2, 2, 0, 0);
    ImportPalette ip = paletteWith(5, {kRed, kGreen, kBlue, kWhite});
    ip.Pal[200] = quad(kWhite);  // a later duplicate never wins
    CreateGdiPalette(ip);
    auto pic = picture(2, 2, {kRed, kGreen, kBlue, kWhite});
    // White is also in entries 0..4: the lowest index answers.
    ASSERT_TRUE(AddFrame(doc, ip, *pic));
    // Entries 5, 6 and 7 are red, green and blue in order, and white lands on 0, not on its own
    // entry 8 or on 200.
    EXPECT_EQ(doc.SprFrames[0].Pixels, (std::vector<std::uint8_t>{5, 6, 7, 0}));

    // With entries 0 to 4 grey, white first appears at its own entry 8, so every pixel takes the
    // entry of its colour; the new frame is slot 0 at list position 0.
    ImportPalette exact = paletteWith(0, {kGrey, kGrey, kGrey, kGrey, kGrey, kRed, kGreen, kBlue, kWhite});
    SpriteDocument doc2;
    NewSprite(doc2, 2, 2, 0, 0);
    ASSERT_TRUE(AddFrame(doc2, exact, *pic));
    EXPECT_EQ(doc2.SprFrames[0].Pixels, (std::vector<std::uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(doc2.SprHeader.NumFrames, 1);
    EXPECT_EQ(doc2.FrameOrder, (std::vector<std::int32_t>{0}));
}

// A 3 x 2 picture: rows stay rows and red stays red.
TEST(AddFrame, NonSquarePictureKeepsItsLayout) {
    const std::uint32_t c[6] = {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9),
                                rgb(10, 11, 12), rgb(13, 14, 15), rgb(200, 100, 50)};
    // Colour c[i] sits at entry 10 + i; c[5] is the only colour whose channels all differ from the
    // others.
    ImportPalette ip = paletteWith(10, {c[0], c[1], c[2], c[3], c[4], c[5]});
    SpriteDocument doc;
    NewSprite(doc, 3, 2, 0, 0);
    // Pixels are listed row by row, so the expected indices are 10 plus each pixel's c index: c[5]
    // gives 15, c[0] gives 10, and so on.
    auto pic = picture(3, 2, {c[5], c[0], c[1], c[2], c[3], c[4]});
    {
        ScopedYieldCounter yields;
        ASSERT_TRUE(AddFrame(doc, ip, *pic));
        EXPECT_EQ(yields.count(), 2 + 6);  // once per row and once per pixel
    }
    EXPECT_EQ(doc.SprFrames[0].Pixels, (std::vector<std::uint8_t>{15, 10, 11, 12, 13, 14}));
    // Entry 15 carries (200, 100, 50) because this first frame copied the import palette into the
    // document.
    EXPECT_EQ(doc.SprPalette.Entries[15].Red, 200);
    EXPECT_EQ(doc.SprPalette.Entries[15].Green, 100);
    EXPECT_EQ(doc.SprPalette.Entries[15].Blue, 50);

    // And back: drawn pixels are the picture's colours.
    Surface out(256, 256);
    // Drawing resizes the 256 x 256 surface to the sprite's 3 x 2 and looks each index up in the
    // document palette, so the colours come back exactly.
    ASSERT_TRUE(DrawFrame(doc, 0, out));
    EXPECT_EQ(out.widthPixels(), 3);
    EXPECT_EQ(out.heightPixels(), 2);
    EXPECT_EQ(pixelsOf(out), pixelsOf(*pic));
}

TEST(AddFrame, FirstFrameTakesTheImportPaletteLaterOnesDoNot) {
    ImportPalette ip = paletteWith(0, {kRed, kGreen, kMagenta});
    ip.Pal[255] = quad(kGrey);
    SetTransparentEntry(ip, 255, 0, 255);  // magenta to 255, grey to 2
    SpriteDocument doc;
    // The arguments after the size are the sprite type and texture format, as the NewSprite tests
    // check.
    NewSprite(doc, 1, 1, 0, 3);
    auto magenta = picture(1, 1, {kMagenta});
    ASSERT_TRUE(AddFrame(doc, ip, *magenta));
    // The magenta pixel takes 255, and the palette copied on this first frame shows magenta at 255
    // and grey's red of 128 at entry 2.
    EXPECT_EQ(doc.SprFrames[0].Pixels[0], 255);
    EXPECT_EQ(doc.SprPalette.Entries[255].Red, 255);
    EXPECT_EQ(doc.SprPalette.Entries[255].Blue, 255);
    EXPECT_EQ(doc.SprPalette.Entries[2].Red, 128);

    // Entry 0 turns blue in the import palette only; the store already holds a frame, so the
    // document keeps red there.
    ip.Pal[0] = quad(kBlue);
    CreateGdiPalette(ip);
    ASSERT_TRUE(AddFrame(doc, ip, *magenta));
    EXPECT_EQ(doc.SprPalette.Entries[0].Red, 255);
    EXPECT_EQ(doc.SprPalette.Entries[0].Blue, 0);

    // After the store is emptied the next frame copies again.
    ResetFrames(doc);
    // ResetFrames empties the store, so this frame copies the palette again and entry 0 turns
    // blue; Count stays 256.
    ASSERT_TRUE(AddFrame(doc, ip, *magenta));
    EXPECT_EQ(doc.SprPalette.Entries[0].Blue, 255);
    EXPECT_EQ(doc.SprPalette.Count, 256);
}

// Every frame has the header's size: other pictures are refused untouched.
TEST(AddFrame, RefusesPicturesOfAnotherSize) {
    // Entry 1 is blue only in the import palette, so it shows in the document only if a refused
    // picture still copied the palette.
    ImportPalette ip = paletteWith(0, {kRed});
    ip.Pal[1] = quad(kBlue);
    CreateGdiPalette(ip);
    SpriteDocument doc;
    NewSprite(doc, 3, 2, 0, 0);
    // Each size differs from 3 x 2 in width, height or both, including the transposed 2 x 3 with
    // the same pixel count and two empty sizes.
    const std::pair<int, int> sizes[] = {{2, 3}, {3, 3}, {2, 2}, {4, 2}, {0, 0}, {3, 0}};
    for (auto [w, h] : sizes) {
        auto pic = picture(w, h, {});
        ScopedYieldCounter yields;
        EXPECT_FALSE(AddFrame(doc, ip, *pic)) << w << "x" << h;
        // No yield at all: the size is judged before any row is mapped.
        EXPECT_EQ(yields.count(), 0);
    }
    EXPECT_EQ(doc.SprHeader.NumFrames, 0);
    EXPECT_TRUE(doc.SprFrames.empty());
    EXPECT_TRUE(doc.FrameOrder.empty());
    EXPECT_EQ(doc.SprPalette.Entries[1].Blue, 0);  // the palette was not taken either

    // A document never given a size takes no frame at all.
    SpriteDocument blank;
    Surface empty;
    EXPECT_FALSE(AddFrame(blank, ip, empty));
    EXPECT_EQ(blank.SprHeader.NumFrames, 0);
}

TEST(DrawFrame, DrawsTheSlotAtTheListPosition) {
    SpriteDocument doc;
    NewSprite(doc, 32, 32, 0, 0);
    doc.SprPalette.Entries[1] = {0x11, 0x22, 0x33};
    doc.SprPalette.Entries[2] = {0xA0, 0xB0, 0xC0};
    // Two 32 x 32 slots filled with indices 1 and 2 are built by hand; swapping FrameOrder puts
    // slot 1 at position 0, so the drawing shows whether positions go through the list.
    for (std::uint8_t v : {1, 2}) {
        doc.SprFrames.push_back(FrameData{std::vector<std::uint8_t>(1024, v)});
        doc.FrameOrder.push_back(doc.SprHeader.NumFrames++);
    }
    doc.SprFrames[1].Pixels[32 * 31] = 1;  // bottom-left corner of slot 1
    std::swap(doc.FrameOrder[0], doc.FrameOrder[1]);

    Surface preview(256, 256);
    // Taken before drawing, so the test can see that DrawFrame makes the surface refresh.
    const std::int32_t refreshes = preview.refreshCount();
    std::int32_t position = 0;
    // Passed in a variable to check that drawing leaves the position at 0.
    ASSERT_TRUE(DrawFrame(doc, position, preview));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(preview.ScaleWidth(), 32.0f);
    EXPECT_EQ(preview.ScaleHeight(), 32.0f);
    EXPECT_GT(preview.refreshCount(), refreshes);
    // Entry (R, G, B) lies in the image as B, G, R, 0.
    const std::uint8_t* bits = preview.imageBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0xC0);
    EXPECT_EQ(bits[1], 0xB0);
    EXPECT_EQ(bits[2], 0xA0);
    EXPECT_EQ(bits[3], 0);
    // Row 31 starts 4 * 32 * 31 bytes in, so this is the first pixel of the last row: index 1
    // there puts 0x33 in the blue byte and 0x11 in the red one.
    const std::uint8_t* corner = bits + 4 * 32 * 31;
    EXPECT_EQ(corner[0], 0x33);
    EXPECT_EQ(corner[2], 0x11);
    // The pixel beside that corner keeps slot 1's index 2, so only the one changed pixel differs.
    EXPECT_EQ(preview.Point(1, 31), std::int32_t(rgb(0xA0, 0xB0, 0xC0)));

    // Position 1 names slot 0, which is index 1 everywhere, so the bottom-left corner and the
    // pixel above it look alike.
    ASSERT_TRUE(DrawFrame(doc, 1, preview));
    EXPECT_EQ(preview.Point(0, 31), std::int32_t(rgb(0x11, 0x22, 0x33)));
    EXPECT_EQ(preview.Point(0, 30), std::int32_t(rgb(0x11, 0x22, 0x33)));
}

// Positions, slots and sizes are checked before any memory is touched: the
// picture is cleared and nothing is drawn.
TEST(DrawFrame, RefusesWhatCannotBeDrawn) {
    struct Case {
        const char* name;
        std::int32_t position;
        void (*spoil)(SpriteDocument&);
    };
    // Each case breaks one thing in a drawable 2 x 3 document with two six-pixel slots. 100000
    // squared is 10^10, past 32 bits; a width of 4 asks for 12 pixels from a six-pixel slot. Both
    // must be refused, not read.
    const Case cases[] = {
        {"negative position", -1, [](SpriteDocument&) {}},
        {"position past the end", 2, [](SpriteDocument&) {}},
        {"slot past the end", 0, [](SpriteDocument& d) { d.FrameOrder[0] = 5; }},
        {"negative slot", 1, [](SpriteDocument& d) { d.FrameOrder[1] = -3; }},
        {"short slot", 0, [](SpriteDocument& d) { d.SprFrames[0].Pixels.resize(5); }},
        {"zero width", 0, [](SpriteDocument& d) { d.SprHeader.Width = 0; }},
        {"negative height", 0, [](SpriteDocument& d) { d.SprHeader.Height = -3; }},
        {"huge size", 0, [](SpriteDocument& d) { d.SprHeader.Width = d.SprHeader.Height = 100000; }},
        {"larger than its slot", 0, [](SpriteDocument& d) { d.SprHeader.Width = 4; }},
    };
    for (const Case& c : cases) {
        SpriteDocument doc;
        NewSprite(doc, 2, 3, 0, 0);
        doc.SprPalette.Entries[7] = {9, 9, 9};
        for (int k = 0; k < 2; ++k) {
            doc.SprFrames.push_back(FrameData{std::vector<std::uint8_t>(6, 7)});
            doc.FrameOrder.push_back(doc.SprHeader.NumFrames++);
        }
        c.spoil(doc);
        // Blue background with one red pixel: after a refusal all 20 pixels are blue and the size
        // is still 5 x 4, so the surface was cleared but not resized.
        Surface pic(5, 4);
        pic.setBackColor(kBlue);
        pic.PSet(1, 1, kRed);
        EXPECT_FALSE(DrawFrame(doc, c.position, pic)) << c.name;
        EXPECT_EQ(pic.widthPixels(), 5) << c.name;
        EXPECT_EQ(pic.heightPixels(), 4) << c.name;
        EXPECT_EQ(pixelsOf(pic), std::vector<std::int32_t>(20, std::int32_t(kBlue))) << c.name;
    }
}

// The document holds up to 32768 frames; positions past 32767 must not wrap.
TEST(AddFrame, UpToTheFrameLimit) {
    // Every frame but the last is red, so the last position shows green only if positions near
    // 32767 do not wrap.
    ImportPalette ip = paletteWith(0, {kRed, kGreen});
    SpriteDocument doc;
    NewSprite(doc, 1, 1, 0, 0);
    auto red = picture(1, 1, {kRed});
    auto green = picture(1, 1, {kGreen});
    for (std::int32_t k = 0; k < kMaxSpriteFrames; ++k)
        ASSERT_TRUE(AddFrame(doc, ip, k == kMaxSpriteFrames - 1 ? *green : *red)) << k;
    // One frame past the limit is refused, and the count stays at the limit.
    EXPECT_FALSE(AddFrame(doc, ip, *red));
    EXPECT_EQ(doc.SprHeader.NumFrames, kMaxSpriteFrames);
    EXPECT_EQ(doc.FrameOrder.back(), kMaxSpriteFrames - 1);

    Surface out;
    ASSERT_TRUE(DrawFrame(doc, kMaxSpriteFrames - 1, out));
    EXPECT_EQ(out.Point(0, 0), std::int32_t(kGreen));
    EXPECT_FALSE(DrawFrame(doc, kMaxSpriteFrames, out));

    test::TempDir dir;
    // The full store also saves and loads back; the last slot holds 1, green's index.
    ASSERT_TRUE(SaveSprite(doc, dir.file("many.spr")));
    SpriteDocument back;
    ASSERT_TRUE(LoadSprite(back, dir.file("many.spr")));
    EXPECT_EQ(back.SprHeader.NumFrames, kMaxSpriteFrames);
    EXPECT_EQ(back.SprFrames.back().Pixels, (std::vector<std::uint8_t>{1}));
}

// A picture kept by the colour collection makes the very frame the picture
// itself makes, takes the palette on the first frame, yields once per row,
// and hands its memory over to the frame.
TEST(AddFrame, AKeptPictureMakesTheFrameItsPictureMakes) {
    // Thirty distinct colours, one per pixel of a 6 x 5 picture; the second picture holds magenta,
    // which the transparent entry sends to 255.
    std::vector<std::uint32_t> many;
    for (int i = 0; i < 6 * 5; ++i) many.push_back(rgb(i * 8, 255 - i * 5, (i * 77) & 255));
    const std::vector<std::vector<std::uint32_t>> pictures = {
        many, {kRed, kMagenta, kMagenta, kBlack, kGrey, kWhite, kBlue, kGreen, kRed}};
    ImportPalette ip = paletteWith(3, {kRed, kGreen, kBlue, kMagenta, kGrey, rgb(40, 200, 90)});
    SetTransparentEntry(ip, 255, 0, 255);
    SpriteDocument fromPicture, fromKept;
    // Two documents get the same frames, one from the pictures and one from kept pictures, and
    // must encode to the same bytes.
    NewSprite(fromPicture, 6, 5, 0, 3);
    NewSprite(fromKept, 6, 5, 0, 3);
    for (const auto& pixels : pictures) {
        auto pic = picture(6, 5, pixels);
        ASSERT_TRUE(AddFrame(fromPicture, ip, *pic));
        IndexedPicture kept;
        ImportPalette collector;
        ResetColorList(collector);
        ASSERT_TRUE(CollectPictureColors(collector, *pic, kept));
        ASSERT_FALSE(kept.empty());
        // Compared after AddFrame with the new frame's Pixels, to show the buffer is moved rather
        // than copied.
        const std::uint8_t* memory = kept.indices.data();
        {
            ScopedYieldCounter yields;
            ASSERT_TRUE(AddFrame(fromKept, ip, kept));
            // Five yields for five rows: a kept picture has no per-pixel yield.
            EXPECT_EQ(yields.count(), 5);
        }
        EXPECT_TRUE(kept.empty());
        EXPECT_TRUE(kept.colors.empty());
        EXPECT_EQ(fromKept.SprFrames.back().Pixels.data(), memory);
    }
    Bytes a, b;
    ASSERT_TRUE(EncodeSprite(fromPicture, a));
    ASSERT_TRUE(EncodeSprite(fromKept, b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(fromKept.SprFrames[1].Pixels[1], 255);  // magenta, the transparent colour
}

// What does not fit the document is refused, and the kept picture stays.
TEST(AddFrame, AKeptPictureOfAnotherSizeIsRefusedAndKept) {
    ImportPalette ip = paletteWith(0, {kRed});
    auto pic = picture(3, 2, {kRed});
    IndexedPicture kept;
    ImportPalette collector;
    ResetColorList(collector);
    ASSERT_TRUE(CollectPictureColors(collector, *pic, kept));
    // Refused calls must leave the kept indices as they were, since a move would have emptied
    // them.
    const IndexedPicture copy = kept;
    // 2 x 3 has the same pixel count as 3 x 2, so only width and height tell them apart; 0 x 0 is
    // a document that can hold nothing.
    for (auto [w, h] : {std::pair{2, 3}, std::pair{3, 3}, std::pair{0, 0}}) {
        SpriteDocument doc;
        NewSprite(doc, w, h, 0, 0);
        ScopedYieldCounter yields;
        EXPECT_FALSE(AddFrame(doc, ip, kept)) << w << "x" << h;
        EXPECT_EQ(yields.count(), 0);
        EXPECT_EQ(doc.SprHeader.NumFrames, 0);
        EXPECT_EQ(kept.indices, copy.indices);
    }
    SpriteDocument full;
    NewSprite(full, 3, 2, 0, 0);
    // Filled by hand to the frame limit: the right size but no room left.
    full.SprFrames.assign(kMaxSpriteFrames, FrameData{std::vector<std::uint8_t>(6)});
    full.FrameOrder.assign(kMaxSpriteFrames, 0);
    full.SprHeader.NumFrames = kMaxSpriteFrames;
    EXPECT_FALSE(AddFrame(full, ip, kept));
    EXPECT_EQ(kept.indices, copy.indices);
}

TEST(CopyPalToSprite, CopiesAllEntriesKeepsTheCount) {
    ImportPalette ip;
    // Each entry differs in every channel (entry 10 is (10, 245, 5)), so a swapped channel fails.
    for (int i = 0; i < 256; ++i) ip.Pal[i] = quad(rgb(i, 255 - i, i / 2));
    SpriteDocument doc;
    doc.SprPalette.Count = 256;
    CopyPalToSprite(doc, ip);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(doc.SprPalette.Entries[i].Red, i);
        EXPECT_EQ(doc.SprPalette.Entries[i].Green, 255 - i);
        EXPECT_EQ(doc.SprPalette.Entries[i].Blue, i / 2);
    }
    EXPECT_EQ(doc.SprPalette.Count, 256);
}

// The whole road of an import through the program's instances.
TEST(Import, PicturesBecomeFramesWithOnePalette) {
    // The overloads without a document act on the program's one document, read back with
    // spriteDocument(). The steps run in import order: collect every picture's colours, build the
    // final palette from the drawn list, set the transparent entry, then add the frames.
    auto first = picture(2, 2, {kRed, kGreen, kBlue, kBlack});
    auto second = picture(2, 2, {kWhite, kRed, kMagenta, kMagenta});
    NewSprite(2, 2, 2, 3);
    ResetColorList();
    ResetFrames();
    ASSERT_TRUE(CollectPictureColors(*first));
    ASSERT_TRUE(CollectPictureColors(*second));
    Surface colors;
    DrawColorList(colors);
    BuildFinalPalette(colors);
    SetTransparentEntry(255, 0, 255);
    ASSERT_TRUE(AddFrame(*first));
    ASSERT_TRUE(AddFrame(*second));
    const SpriteDocument& doc = spriteDocument();
    EXPECT_EQ(doc.SprFrames[0].Pixels, (std::vector<std::uint8_t>{0, 1, 2, 4}));
    EXPECT_EQ(doc.SprFrames[1].Pixels, (std::vector<std::uint8_t>{3, 0, 255, 255}));
    EXPECT_EQ(doc.SprPalette.Entries[4].Red, 0);  // black took magenta's place
    Surface out;
    ASSERT_TRUE(DrawFrame(1, out));
    // Drawing position 1 gives back exactly the second picture's colours, magenta included.
    EXPECT_EQ(pixelsOf(out), pixelsOf(*second));
}
