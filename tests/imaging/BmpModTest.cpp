/*
 * Tests GetBmpInfoFromBytes and GetBmpInfo, which read width, height, bit count and compression
 * from a bitmap's headers. Headers are built from BmpHeaderFields, whose defaults describe a valid
 * bottom-up 8-bit image with a 40-byte info header. Each rejection case changes one of those
 * fields. On any failure every output must come back as -1. A last pass walks a sample folder, if
 * present, and checks it against lists of rejected files and their sizes.
 */
#include "imaging/formats/BmpMod.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace vorlet;

namespace {

struct BmpHeaderFields {
    const char* type = "BM";
    std::int32_t fileSize = 1000;
    std::int32_t offBits = 54;
    std::uint32_t infoSize = 40;
    std::int32_t width = 32, height = 32;
    std::uint16_t planes = 1, bitCount = 8;
    std::uint32_t compression = 0;
    std::int32_t sizeImage = 0;
};

// Writes the 14-byte file header with two zero reserved words, then the 40-byte info header ending
// in four zero fields. That makes 54 bytes in all, which is why offBits defaults to 54.
Bytes bmpHeaders(const BmpHeaderFields& s) {
    ByteWriter w;
    w.raw(s.type, 2);
    w.i32(s.fileSize);
    w.u16(0);
    w.u16(0);
    w.i32(s.offBits);
    w.u32(s.infoSize);
    w.i32(s.width);
    w.i32(s.height);
    w.u16(s.planes);
    w.u16(s.bitCount);
    w.u32(s.compression);
    w.i32(s.sizeImage);
    for (int i = 0; i < 4; ++i) w.u32(0);
    return w.bytes();
}

struct Info {
    bool ok;
    std::int32_t w, h;
    // Bit count and compression come back as 16-bit values.
    std::int16_t bits, compression;
};

Info infoOf(const Bytes& b) {
    Info i{};
    i.ok = GetBmpInfoFromBytes(b.data(), b.size(), i.w, i.h, i.bits, i.compression);
    return i;
}

Info infoOfFile(const std::string& path) {
    Info i{};
    i.ok = GetBmpInfo(path, i.w, i.h, i.bits, i.compression);
    return i;
}

void expectRejected(const Info& i, const std::string& what) {
    EXPECT_FALSE(i.ok) << what;
    EXPECT_EQ(i.w, -1) << what;
    EXPECT_EQ(i.h, -1) << what;
    EXPECT_EQ(i.bits, -1) << what;
    EXPECT_EQ(i.compression, -1) << what;
}

}  // namespace

TEST(BmpInfo, AcceptsBottomUpBitmapsWithAFortyByteHeader) {
    BmpHeaderFields s;
    Info i = infoOf(bmpHeaders(s));
    EXPECT_TRUE(i.ok);
    EXPECT_EQ(i.w, 32);
    EXPECT_EQ(i.h, 32);
    EXPECT_EQ(i.bits, 8);
    EXPECT_EQ(i.compression, 0);
    s.bitCount = 24;
    s.compression = 0x10003;  // only the low 16 bits fit the answer
    i = infoOf(bmpHeaders(s));
    EXPECT_TRUE(i.ok);
    EXPECT_EQ(i.bits, 24);
    EXPECT_EQ(i.compression, 3);
}

TEST(BmpInfo, RejectionTable) {
    struct Case {
        const char* what;
        BmpHeaderFields fields;
    };
    // Each case starts from the valid defaults and changes one field, so a rejection points at
    // that field.
    auto with = [](auto change) { BmpHeaderFields s; change(s); return s; };
    const Case cases[] = {
        {"lower-case signature", with([](BmpHeaderFields& s) { s.type = "bm"; })},
        {"pixels inside the headers", with([](BmpHeaderFields& s) { s.offBits = 53; })},
        {"old 12-byte header", with([](BmpHeaderFields& s) { s.infoSize = 12; })},
        {"108-byte header", with([](BmpHeaderFields& s) { s.infoSize = 108; })},
        {"124-byte header", with([](BmpHeaderFields& s) { s.infoSize = 124; })},
        {"top-down", with([](BmpHeaderFields& s) { s.height = -32; })},
        {"zero height", with([](BmpHeaderFields& s) { s.height = 0; })},
        {"negative width", with([](BmpHeaderFields& s) { s.width = -5; })},
        {"two planes", with([](BmpHeaderFields& s) { s.planes = 2; })},
        {"file size 0", with([](BmpHeaderFields& s) { s.fileSize = 0; })},
        {"image as large as the file", with([](BmpHeaderFields& s) { s.sizeImage = 1000; })},
    };
    for (const Case& c : cases) expectRejected(infoOf(bmpHeaders(c.fields)), c.what);
}

TEST(BmpInfo, ShortAndUnreadableFilesAreRejected) {
    const Bytes full = bmpHeaders(BmpHeaderFields{});
    // 50 to 53 bytes hold every field but the count of important colours:
    // the headers are still cut short.
    for (std::size_t n : {0u, 1u, 2u, 14u, 30u, 50u, 53u}) {
        expectRejected(infoOf(Bytes(full.begin(), full.begin() + n)), std::to_string(n) + " bytes");
    }
    test::TempDir dir;
    // A 40-byte file ends inside the info header. A missing file and a directory path are rejected
    // in the same way.
    ASSERT_TRUE(test::writeFile(dir.file("short.bmp"), Bytes(full.begin(), full.begin() + 40)));
    expectRejected(infoOfFile(dir.file("short.bmp")), "short file");
    expectRejected(infoOfFile(dir.file("missing.bmp")), "missing file");
    expectRejected(infoOfFile(dir.path()), "a folder");
    ASSERT_TRUE(test::writeFile(dir.file("ok.bmp"), full));
    EXPECT_TRUE(infoOfFile(dir.file("ok.bmp")).ok);
}

TEST(BmpInfo, CorpusFiles) {
    const std::string dir = test::corpusDir("bmp");
    // Without the sample folder, the test is skipped rather than failed.
    if (dir.empty()) GTEST_SKIP() << "no sample files";
    // Files whose headers this reader does not take: other info-header sizes,
    // top-down rows, bad planes or width, and image sizes not below the file size.
    const std::set<std::string> rejected = {
        "pal8os2.bmp",      "pal8topdown.bmp",   "pal8v4.bmp",        "pal8v5.bmp",
        "badbitssize.bmp",  "badheadersize.bmp", "badplanes.bmp",     "badwidth.bmp",
        "reallybig.bmp",    "rletopdown.bmp",    "pal8os2sp.bmp",     "pal8os2v2-16.bmp",
        "pal8os2v2.bmp",    "rgb24jpeg.bmp",     "rgb24lprof.bmp",    "rgb24png.bmp",
        "rgb24prof.bmp",    "rgb32bf-xbgr.bmp",  "rgb32h52.bmp",      "rgba16-4444.bmp",
        "rgba32.bmp",       "rgba32h56.bmp",
    };
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"pal8nonsquare.bmp", {127, 32}}, {"pal8w124.bmp", {124, 61}},
        {"pal8w125.bmp", {125, 62}},      {"pal8w126.bmp", {126, 63}},
    };
    // Counts every .bmp seen, rejected or not. The final check of more than 50 confirms that the
    // walk found the samples at all.
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".bmp") continue;
        const std::string name = entry.path().filename().string();
        ++seen;
        Info i = infoOfFile(entry.path().string());
        if (rejected.count(name)) {
            expectRejected(i, name);
            continue;
        }
        EXPECT_TRUE(i.ok) << name;
        auto it = sizes.find(name);
        // Files not listed in sizes are expected at 127 by 64.
        std::pair<int, int> size = it == sizes.end() ? std::pair<int, int>{127, 64} : it->second;
        EXPECT_EQ(i.w, size.first) << name;
        EXPECT_EQ(i.h, size.second) << name;
    }
    EXPECT_GT(seen, 50);
}
