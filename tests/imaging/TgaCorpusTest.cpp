// The TGA sample files against their PNG references: same pixels, alpha aside.
#include "imaging/formats/TgaFormat.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#ifdef VORLET_TESTS_HAVE_QT_GUI
#include <QImage>
#endif

using namespace vorlet;

namespace {

// The colour 0xRRGGBB of pixel (x, y), y = 0 the top row, as the bitmap
// would show it.
std::uint32_t shownPixel(const DecodedPicture& p, int x, int y) {
    const int memRow = p.topDown ? y : p.height - 1 - y;
    const std::uint8_t* row = &p.bits[p.stride() * memRow];
    auto rgb = [](unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; };
    switch (p.depth) {
    case 8: {
        const std::uint8_t* e = &p.palette[3 * row[x]];
        return rgb(e[0], e[1], e[2]);
    }
    case 16: {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        auto widen = [](unsigned c) { return c * 8 + c / 4; };
        return rgb(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
    }
    case 32: return rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    default: return 0xFFFFFFFF;
    }
}

bool decodeFile(const std::string& path, DecodedPicture& p) {
    Bytes f;
    return readFileBytes(path, f) && decodeTga(f.data(), f.size(), p);
}

}  // namespace

TEST(TgaCorpus, FilesMatchTheirPngReferences) {
    const std::string dir = test::corpusDir("tga");
    if (dir.empty()) GTEST_SKIP() << "no sample files";
#ifndef VORLET_TESTS_HAVE_QT_GUI
    GTEST_SKIP() << "built without Qt: PNG references cannot be read";
#else
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".tga") continue;
        const std::string name = entry.path().filename().string();
        // 200x32_rgb_bl_rle.tga is drawn in 200x32_rgb.png.
        const auto first = name.find('_');
        const auto second = first == std::string::npos ? first : name.find('_', first + 1);
        if (second == std::string::npos) continue;
        const std::string png = dir + "/" + name.substr(0, second) + ".png";
        if (!std::filesystem::exists(png)) continue;

        DecodedPicture p;
        const bool decoded = decodeFile(entry.path().string(), p);
        ASSERT_TRUE(decoded) << name;
        QImage ref(QString::fromStdString(png));
        ASSERT_FALSE(ref.isNull()) << png;
        ref = ref.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(p.height, ref.height()) << name;
        ASSERT_EQ(p.width, ref.width()) << name;
        int wrong = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x)
                if (shownPixel(p, x, y) != (ref.pixel(x, y) & 0xFFFFFFu)) ++wrong;
        EXPECT_EQ(wrong, 0) << name;
        ++compared;
    }
    EXPECT_GE(compared, 24);  // the four grey-with-alpha files among them
#endif
}

TEST(TgaCorpus, OtherFilesDecodeOrFailCleanly) {
    const std::string dir = test::corpusDir("tga");
    if (dir.empty()) GTEST_SKIP() << "no sample files";
    const std::map<std::string, bool> decodes = {
        {"cross_scan_line.tga", true},
        {"cross_scan_line_truncated.tga", true},  // the missing pixels are black
        {"la.tga", true},                         // grey with alpha
        {"p_16.tga", true},
        {"p_8.tga", false},                       // header only: image ID missing
        {"rgb32rle.tga", true},
        {"rgb32rle_bottom_right.tga", true},
        {"rgb32rle_top_right.tga", true},
        {"rgba16.tga", true},
        {"tga_id_field.tga", true},
    };
    for (const auto& [name, expected] : decodes) {
        DecodedPicture p;
        EXPECT_EQ(decodeFile(dir + "/" + name, p), expected) << name;
    }

    // The same pixel stream marked as stored from the right, and from the top
    // right: shown mirrored, and mirrored and upside down.
    DecodedPicture a, b, c;
    ASSERT_TRUE(decodeFile(dir + "/rgb32rle.tga", a));
    ASSERT_TRUE(decodeFile(dir + "/rgb32rle_bottom_right.tga", b));
    ASSERT_TRUE(decodeFile(dir + "/rgb32rle_top_right.tga", c));
    int differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (shownPixel(a, x, y) != shownPixel(b, a.width - 1 - x, y) ||
                shownPixel(a, x, y) != shownPixel(c, a.width - 1 - x, a.height - 1 - y)) {
                ++differ;
            }
    EXPECT_EQ(differ, 0);

    // A picture whose packets run across scan lines: 2 x 2 grey.
    DecodedPicture cross;
    ASSERT_TRUE(decodeFile(dir + "/cross_scan_line.tga", cross));
    EXPECT_EQ(cross.width, 2);
    EXPECT_EQ(cross.height, 2);
}
