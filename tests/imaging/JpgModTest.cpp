/*
 * Checks that the JPEG size reader takes width and height only from a baseline frame header
 * reached by walking markers and segment lengths, and refuses progressive or extended frames, a
 * second APP0 that is not JFIF, a scan before the frame, zero sizes, and cut or overlong input.
 * Small helpers build streams from a start marker and segments with big-endian lengths; the table
 * test feeds bytes straight to GetJpgSizeFromBytes, the others go through GetJpgSize with files,
 * including optional sample files.
 */
#include "imaging/formats/JpgMod.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace vorlet;

namespace {

// The length field counts its own two bytes but not the marker: a 6-byte payload gives L = 8,
// written 00 08.
Bytes segment(std::uint8_t type, const Bytes& payload) {
    const std::size_t L = payload.size() + 2;
    Bytes s = {0xFF, type, std::uint8_t(L >> 8), std::uint8_t(L & 0xFF)};
    s.insert(s.end(), payload.begin(), payload.end());
    return s;
}

// Only the first four characters of id are copied, so no terminator enters the payload; with the
// ten bytes after it the payload is 14 and the length 16.
Bytes app0(const char* id) {
    Bytes p(id, id + 4);
    p.insert(p.end(), {0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    return segment(0xE0, p);
}

// Precision 8, then height and width as big-endian 16-bit values, then one component: 300 is
// written 01 2C, and nine payload bytes give length 0x11.
Bytes frame(std::uint8_t type, int width, int height) {
    return segment(type, {8, std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8),
                          std::uint8_t(width), 1, 1, 0x11, 0});
}

Bytes jpeg(std::initializer_list<Bytes> parts) {
    Bytes f = {0xFF, 0xD8};
    for (const Bytes& p : parts) f.insert(f.end(), p.begin(), p.end());
    return f;
}

// A start-of-scan segment, used to end streams and to put a scan before any frame.
const Bytes kScan = segment(0xDA, {1, 1, 0, 0, 63, 0});

}  // namespace

TEST(JpgSize, MarkerScanTable) {
    struct Case {
        const char* what;
        Bytes file;
        bool found;
        int w, h;
    };
    // The long APP1's length, 40002, is above 32767, so the walk lands on the frame only when it
    // reads lengths as unsigned.
    const Case cases[] = {
        {"baseline JFIF", jpeg({app0("JFIF"), frame(0xC0, 300, 200), kScan}), true, 300, 200},
        {"progressive", jpeg({app0("JFIF"), frame(0xC2, 300, 200), kScan}), false, 0, 0},
        {"extended", jpeg({app0("JFIF"), frame(0xC1, 300, 200), kScan}), false, 0, 0},
        {"second APP0 not JFIF", jpeg({app0("JFIF"), app0("JFXX"), frame(0xC0, 8, 8), kScan}), false, 0, 0},
        {"only Exif APP1", jpeg({segment(0xE1, Bytes(20, 'e')), frame(0xC0, 640, 480), kScan}), true, 640, 480},
        {"long APP1 skipped unsigned", jpeg({segment(0xE1, Bytes(40000, 0xFF)), frame(0xC0, 5, 6)}), true, 5, 6},
        {"stuffed bytes and fill between segments", jpeg({{0x12, 0xFF, 0x00, 0x34}, frame(0xC0, 7, 9)}), true, 7, 9},
        {"scan before any frame", jpeg({kScan, frame(0xC0, 7, 9)}), false, 0, 0},
        {"zero height", jpeg({frame(0xC0, 16, 0)}), false, 0, 0},
        {"zero width", jpeg({frame(0xC0, 0, 16)}), false, 0, 0},
        {"largest size", jpeg({frame(0xC0, 65535, 65535)}), true, 65535, 65535},
        {"not a JPEG", Bytes{0xFF, 0xD9, 0xFF, 0xC0}, false, 0, 0},
        {"empty", Bytes{}, false, 0, 0},
        {"start marker only", Bytes{0xFF, 0xD8}, false, 0, 0},
        {"marker cut before its length", Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00}, false, 0, 0},
        {"frame cut before its width", Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8, 0, 16, 0}, false, 0, 0},
        {"APP0 cut inside its identifier", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'}, false, 0, 0},
        {"segment length past the end", jpeg({{0xFF, 0xE1, 0xFF, 0xFF, 1, 2}}), false, 0, 0},
        // Any run of FF may stand before a marker.
        {"fill byte before the frame", jpeg({app0("JFIF"), {0xFF}, frame(0xC0, 30, 20), kScan}), true, 30, 20},
        {"fill bytes before APP0", jpeg({{0xFF, 0xFF, 0xFF}, app0("JFIF"), frame(0xC0, 3, 2)}), true, 3, 2},
        // Read as a marker with a length, FF FF 00 06 would step over the
        // comment's header into the frame written inside the comment.
        {"frame inside a comment behind fill bytes",
         jpeg({{0xFF, 0xFF, 0x00, 0x06}, segment(0xFE, frame(0xC0, 16, 16)), frame(0xC0, 4096, 4096), kScan}),
         true, 4096, 4096},
    };
    for (const Case& c : cases) {
        // Both start at -5 so that any write made by a failed read shows up.
        std::int32_t w = -5, h = -5;
        EXPECT_EQ(GetJpgSizeFromBytes(c.file.data(), c.file.size(), w, h), c.found) << c.what;
        EXPECT_EQ(w, c.found ? c.w : -5) << c.what;  // written only when found
        EXPECT_EQ(h, c.found ? c.h : -5) << c.what;
    }
}

// A missing file and a folder are both refused.
TEST(JpgSize, ReadsFilesAndAnswersFalseForOnesItCannotOpen) {
    test::TempDir dir;
    ASSERT_TRUE(test::writeFile(dir.file("a.jpg"), jpeg({app0("JFIF"), frame(0xC0, 12, 34)})));
    std::int32_t w = 0, h = 0;
    EXPECT_TRUE(GetJpgSize(dir.file("a.jpg"), w, h));
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 34);
    EXPECT_FALSE(GetJpgSize(dir.file("missing.jpg"), w, h));
    EXPECT_FALSE(GetJpgSize(dir.path(), w, h));
}

// Skipped when there is no sample folder; sizes are compared only for files expected to be read.
TEST(JpgSize, CorpusFiles) {
    const std::string dir = test::corpusDir("jpg");
    if (dir.empty()) GTEST_SKIP() << "no sample files";
    struct Known {
        bool found;
        int w, h;
    };
    const std::map<std::string, Known> known = {
        {"hopper.jpg", {true, 128, 128}},
        {"hopper_16bit_qtables.jpg", {false, 0, 0}},  // extended frame header
        {"hopper_gray.jpg", {true, 128, 128}},
        {"icc-after-SOF.jpg", {true, 10, 10}},
        {"pil_sample_rgb.jpg", {true, 100, 100}},
        {"rgb.jpg", {true, 100, 100}},
        {"truncated_jpeg.jpg", {false, 0, 0}},  // progressive
    };
    for (const auto& [name, k] : known) {
        std::int32_t w = -1, h = -1;
        EXPECT_EQ(GetJpgSize(dir + "/" + name, w, h), k.found) << name;
        if (k.found) {
            EXPECT_EQ(w, k.w) << name;
            EXPECT_EQ(h, k.h) << name;
        }
    }
}
