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

// Plasma-like: gradients, a ripple and a little noise, so nearly every pixel
// of a 256 x 256 picture has a colour of its own.
PixelFn plasma(int k) {
    return [k](int x, int y) {
        std::uint32_t n = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^
                          std::uint32_t(k + 1) * 83492791u;
        n = (n * 2654435761u) >> 28;
        const std::uint32_t r = std::uint32_t(x + ((y * k) >> 4) + int(n & 3)) & 255;
        const std::uint32_t g = std::uint32_t(y + ((x * x) >> 9) + k * 7) & 255;
        const std::uint32_t b = std::uint32_t(((x * y) >> 8) + (x ^ y) / 4 + int(n) + k * 29) & 255;
        return r | (g << 8) | (b << 16);
    };
}

// A few dozen colours: counted, found to have no more than 256, not reduced.
PixelFn fewColours(int k) {
    return [k](int x, int y) {
        const std::uint32_t v = std::uint32_t((x / 5 + y / 7 + k) % 40);
        return (v * 6) | ((255 - v * 3) << 8) | (std::uint32_t(k * 50 & 255) << 16);
    };
}

// 64-bit FNV-1a of the sprite palette, then every frame in list order.
std::uint64_t outputHash(const SpriteDocument& doc) {
    std::uint64_t h = test::kFnvStart;
    for (const auto& e : doc.SprPalette.Entries) {
        const std::uint8_t rgb[] = {e.Red, e.Green, e.Blue};
        h = test::fnv1a(rgb, 3, h);
    }
    for (std::int32_t slot : doc.FrameOrder) {
        const auto& pixels = doc.SprFrames[std::size_t(slot)].Pixels;
        h = test::fnv1a(pixels.data(), pixels.size(), h);
    }
    return h;
}

struct ImportOutput : Form4Fixture {};

// What picture k of a case is, and how it is written.
enum class Kind {
    ManyColourBmps,  // 24-bit BMPs of thousands of colours
    PlasmaTgas,      // 24-bit TGAs of nearly a colour per pixel
    MixedBmps,       // by turns: many colours, a few dozen at 24 bits, and 8 bits
    Bmps565,         // many colours at 16 bits, 5-6-5 and 5-5-5 by turns
};

// A picture as a 16-bit BMP with colour masks.
bool write16(const std::string& path, int w, int h, const PixelFn& px, const std::vector<std::uint32_t>& masks) {
    return writeFile(path, bitFieldsBmp(w, h, 16, masks, [&](int x, int y) {
        const std::uint32_t c = px(x, y);  // 0x00BBGGRR
        return packed((c & 0xFF) << 16 | (c & 0xFF00) | c >> 16, masks);
    }));
}

bool writePicture(Kind kind, const std::string& path, int k, int w, int h) {
    switch (kind) {
    case Kind::ManyColourBmps: return writeBmp(path, w, h, manyColours(k));
    case Kind::PlasmaTgas: return writeTga(path, w, h, plasma(k));
    case Kind::MixedBmps:
        if (k % 3 == 0) return writeBmp(path, w, h, manyColours(k));
        if (k % 3 == 1) return writeBmp(path, w, h, fewColours(k));
        return writeBmp(path, w, h, fewColours(k + 7), 8);
    case Kind::Bmps565:
        return write16(path, w, h, manyColours(k),
                       k % 2 ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F}
                             : std::vector<std::uint32_t>{0xF800, 0x07E0, 0x001F});
    }
    return false;
}

TEST_F(ImportOutput, ManyColourPicturesGiveTheSamePaletteAndFrames) {
    struct Case {
        const char* name;
        Kind kind;
        int width, height;  // of the pictures
        int spriteWidth, spriteHeight;  // the pictures are resized to it when it differs
        int pictures;
        int format;  // 3: ALPHATEST and 2: INDEXALPHA, the transparent colour moved to entry 255
        // For the alpha formats: the transparent colour is this entry of the
        // palette the case before made (the same pictures give the same palette).
        int transparentEntry;
        std::int32_t colours;  // in the palette the import built
        std::uint64_t hash;
    } cases[] = {
        // Wider than the palette sample, so every picture is sampled down.
        {"three 200 x 150", Kind::ManyColourBmps, 200, 150, 200, 150, 3, 0, -1, 250, 0xdfd6cb9a2ed42518},
        {"three 200 x 150, alpha", Kind::ManyColourBmps, 200, 150, 200, 150, 3, 3, 40, 250, 0x65ad29505971dee8},
        // Small enough that the sample is the whole picture.
        {"five 64 x 48", Kind::ManyColourBmps, 64, 48, 64, 48, 5, 0, -1, 248, 0x9c35ac1e8e983fb3},
        // The benchmark's kind of picture, at the largest size.
        {"four plasma 256 x 256", Kind::PlasmaTgas, 256, 256, 256, 256, 4, 0, -1, 244, 0x29007ba59ab276bd},
        {"four plasma 256 x 256, index alpha", Kind::PlasmaTgas, 256, 256, 256, 256, 4, 2, 100, 244, 0x186dd5b8c4d3535c},
        // Pictures reduced and not, and 8-bit ones that are never counted.
        {"six mixed 40 x 30", Kind::MixedBmps, 40, 30, 40, 30, 6, 0, -1, 215, 0xf5f563388e5f996f},
        {"six mixed 40 x 30, alpha", Kind::MixedBmps, 40, 30, 40, 30, 6, 3, 3, 215, 0x847a4e1d8ed997ab},
        // Stretched to the sprite's size before they are reduced.
        {"three 96 x 80 resized to 64 x 50", Kind::PlasmaTgas, 96, 80, 64, 50, 3, 0, -1, 149, 0xca58e212b531ab19},
        // 16-bit pictures with colour masks of 5 and 6 bits.
        {"four 16-bit 64 x 48", Kind::Bmps565, 64, 48, 64, 48, 4, 0, -1, 243, 0xbf2b1b32741e4e8a},
    };
    std::uint32_t previousPalette[256] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir pics;
        const bool tga = c.kind == Kind::PlasmaTgas;
        std::vector<std::string> names;
        for (int k = 0; k < c.pictures; ++k) {
            names.push_back("p" + std::to_string(k) + (tga ? ".tga" : ".bmp"));
            ASSERT_TRUE(writePicture(c.kind, pics.file(names.back()), k, c.width, c.height));
        }
        Form4& f = open(c.spriteWidth, c.spriteHeight, c.format);
        f.Dir1->setPath(QString::fromStdString(pics.path()));
        f.Dir1_Change();
        fileType(tga ? 2 : 0);
        select(names);
        if (c.width != c.spriteWidth || c.height != c.spriteHeight) {
            f.elradio1[1]->setValue(true);  // "Resize Pictures To"
            f.elradio1_Click(1);
        }
        if (c.transparentEntry >= 0) {
            f.Picture2->surface().setBackColor(previousPalette[c.transparentEntry]);
            f.m_ColorPicked = true;
        }
        messages.service().shown.clear();
        f.elboton2_Click();

        ASSERT_EQ(messages.shown(), std::vector<std::string>{"Frames Generated Successfully !"});
        const SpriteDocument& doc = spriteDocument();
        ASSERT_EQ(doc.SprHeader.NumFrames, c.pictures);
        EXPECT_EQ(doc.SprHeader.Width, c.spriteWidth);
        EXPECT_EQ(doc.SprHeader.Height, c.spriteHeight);
        EXPECT_EQ(importPalette().ColorCount, c.colours);
        if (c.transparentEntry >= 0) {
            const auto& e = doc.SprPalette.Entries[255];
            EXPECT_EQ(e.Red | (e.Green << 8) | (e.Blue << 16), previousPalette[c.transparentEntry]);
        }
        for (int i = 0; i < 256; ++i) {
            const auto& e = doc.SprPalette.Entries[i];
            previousPalette[i] = e.Red | (e.Green << 8) | (e.Blue << 16);
        }
        EXPECT_EQ(outputHash(doc), c.hash) << std::hex << outputHash(doc);
        runDeferredDeletes();
    }
}

}  // namespace
