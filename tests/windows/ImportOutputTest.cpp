// The import's exact output for pictures of many colours: the palette and
// every frame byte of a whole Add Frame/s run. The import is tuned for speed
// often; none of that may change a single byte of what it makes.

#include "Form4TestSupport.h"

#include "sprite/mixpals.h"

using namespace vorlet;
using namespace vorlet::test;
using windows::Form4;

namespace {

// Smooth gradients with a ripple: thousands of colours in every picture,
// none of them in the same place twice.
PixelFn manyColours(int k) {
    return [k](int x, int y) {
        const std::uint32_t r = std::uint32_t(x * 5 + y * 3 + k * 41 + ((x * y) >> 6)) & 255;
        const std::uint32_t g = std::uint32_t(y * 4 + ((x ^ (y * 3)) & 127) + k * 23) & 255;
        const std::uint32_t b = std::uint32_t((x * x + y * y + k * 997) / 7 + x) & 255;
        return r | (g << 8) | (b << 16);
    };
}

// 64-bit FNV-1a of the sprite palette, then every frame in list order.
std::uint64_t outputHash(const SpriteDocument& doc) {
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](std::uint8_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const auto& e : doc.SprPalette.Entries) {
        add(e.Red);
        add(e.Green);
        add(e.Blue);
    }
    for (std::int32_t slot : doc.FrameOrder)
        for (std::uint8_t v : doc.SprFrames[std::size_t(slot)].Pixels) add(v);
    return h;
}

struct ImportOutput : Form4Fixture {};

TEST_F(ImportOutput, ManyColourPicturesGiveTheSamePaletteAndFrames) {
    struct Case {
        const char* name;
        int width, height;  // of the pictures and the sprite
        int pictures;
        int format;  // 3: ALPHATEST, the transparent colour moved to entry 255
        // For ALPHATEST: the transparent colour is this entry of the palette
        // the case before made (the same pictures give the same palette).
        int transparentEntry;
        std::int32_t colours;  // in the palette the import built
        std::uint64_t hash;
    } cases[] = {
        // Wider than the palette sample, so every picture is sampled down.
        {"three 200 x 150", 200, 150, 3, 0, -1, 250, 0xdfd6cb9a2ed42518},
        {"three 200 x 150, alpha", 200, 150, 3, 3, 40, 250, 0x65ad29505971dee8},
        // Small enough that the sample is the whole picture.
        {"five 64 x 48", 64, 48, 5, 0, -1, 248, 0x9c35ac1e8e983fb3},
    };
    std::uint32_t previousPalette[256] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir pics;
        std::vector<std::string> names;
        for (int k = 0; k < c.pictures; ++k) {
            names.push_back("p" + std::to_string(k) + ".bmp");
            ASSERT_TRUE(writeBmp(pics.file(names.back()), c.width, c.height, manyColours(k)));
        }
        Form4& f = open(c.width, c.height, c.format);
        f.Dir1->setPath(QString::fromStdString(pics.path()));
        f.Dir1_Change();
        fileType(0);
        select(names);
        if (c.transparentEntry >= 0) {
            f.Picture2->surface().setBackColor(previousPalette[c.transparentEntry]);
            f.m_ColorPicked = true;
        }
        messages.service().shown.clear();
        f.elboton2_Click();

        ASSERT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
        const SpriteDocument& doc = spriteDocument();
        ASSERT_EQ(doc.SprHeader.NumFrames, c.pictures);
        EXPECT_EQ(importPalette().ColorCount, c.colours);
        if (c.transparentEntry >= 0) {
            const auto& e = doc.SprPalette.Entries[255];
            EXPECT_EQ(e.Red | (e.Green << 8) | (e.Blue << 16), previousPalette[c.transparentEntry]);
        }
        for (int i = 0; i < 256; ++i) {
            const auto& e = doc.SprPalette.Entries[i];
            previousPalette[i] = e.Red | (e.Green << 8) | (e.Blue << 16);
        }
        EXPECT_EQ(outputHash(doc), c.hash);
        runDeferredDeletes();
    }
}

}  // namespace
