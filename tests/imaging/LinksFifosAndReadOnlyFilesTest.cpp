// What every file writer and reader does with files that are not plain files
// in a plain folder: symbolic links, read-only files and FIFOs.
#include "imaging/formats/BmpMod.h"
#include "imaging/formats/JpgMod.h"
#include "imaging/formats/LoadPCX.h"
#include "imaging/formats/LoadTGA.h"
#include "imaging/formats/SavePCX.h"
#include "imaging/formats/SaveTGA.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/Surface.h"
#include "sprite/hlspr.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

using namespace vorlet;
namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* name;
    std::function<bool(const std::string&)> write;
};

// A 3 x 2 picture of distinct colours, and a one-frame sprite.
void paint(Surface& s) {
    s.setSizePixels(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) s.PSet(float(x), float(y), std::uint32_t(0x102030 * (x + 3 * y + 1)));
}

std::vector<Writer> writers() {
    return {
        {"sprite",
         [](const std::string& path) {
             SpriteDocument doc;
             NewSprite(doc, 2, 2, 2, 0);
             doc.SprFrames.push_back(FrameData{{1, 2, 3, 4}});
             doc.FrameOrder.push_back(0);
             doc.SprHeader.NumFrames = 1;
             return SaveSprite(doc, path);
         }},
        {"PCX",
         [](const std::string& path) {
             Surface s;
             paint(s);
             return SavePCX().SavePCXinFile(path, s, false);
         }},
        {"TGA",
         [](const std::string& path) {
             Surface s;
             paint(s);
             return SaveTGA().SaveTGAinFile(path, s, true);
         }},
        {"BMP",
         [](const std::string& path) {
             Surface s;
             paint(s);
             return mDither8bpp().save_bmp(path, s);
         }},
    };
}

const Bytes kOld = {'o', 'l', 'd'};

std::size_t entriesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

// A save through a link writes the file the link names, beside it, and the
// link stays; a target whose mode has no write bit keeps its bytes and the
// writer says it failed. Nothing is left behind in either folder.
TEST(LinksFifosAndReadOnlyFiles, WritersFollowLinksAndRespectReadOnlyFiles) {
    struct Target {
        const char* name;
        // Lays out the folder and returns the path the writer is given.
        std::function<std::string(const test::TempDir&)> make;
        bool written;
        std::string file;  // the file that receives the bytes, or keeps the old ones
        std::size_t entries;  // in the folder and its "real" subfolder, afterwards
    };
    const auto link = [](const std::string& target, const std::string& at) {
        fs::create_symlink(target, at);
        return at;
    };
    const auto readOnly = [](const std::string& path) {
        EXPECT_TRUE(test::writeFile(path, kOld));
        ::chmod(path.c_str(), 0444);
    };
    const Target targets[] = {
        {"relative link",
         [&](const test::TempDir& d) {
             EXPECT_TRUE(test::writeFile(d.file("real/file"), kOld));
             return link("real/file", d.file("link"));
         },
         true, "real/file", 3},
        {"absolute link into another folder",
         [&](const test::TempDir& d) {
             EXPECT_TRUE(test::writeFile(d.file("real/file"), kOld));
             return link(d.file("real/file"), d.file("link"));
         },
         true, "real/file", 3},
        {"chain of links",
         [&](const test::TempDir& d) {
             EXPECT_TRUE(test::writeFile(d.file("real/file"), kOld));
             link("file", d.file("real/second"));
             return link("real/second", d.file("link"));
         },
         true, "real/file", 4},
        {"dangling link",
         [&](const test::TempDir& d) { return link("real/missing", d.file("link")); },
         true, "real/missing", 3},
        {"read-only file",
         [&](const test::TempDir& d) {
             readOnly(d.file("real/file"));
             return d.file("real/file");
         },
         false, "real/file", 2},
        {"link to a read-only file",
         [&](const test::TempDir& d) {
             readOnly(d.file("real/file"));
             return link("real/file", d.file("link"));
         },
         false, "real/file", 3},
    };

    for (const Writer& writer : writers()) {
        // What the writer makes of an ordinary new file.
        test::TempDir plain;
        {
            test::ScopedMessages messages;
            ASSERT_TRUE(writer.write(plain.file("new"))) << writer.name;
        }
        Bytes fresh;
        ASSERT_TRUE(readFileBytes(plain.file("new"), fresh));

        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(writer.name) + ", " + t.name);
            test::TempDir dir;
            fs::create_directory(dir.file("real"));
            const std::string path = t.make(dir);
            const bool wasLink = fs::is_symlink(path);
            const std::string linkText = wasLink ? fs::read_symlink(path).string() : "";

            test::ScopedMessages messages;
            EXPECT_EQ(writer.write(path), t.written);
            if (std::string(writer.name) == "sprite") {
                EXPECT_EQ(messages.shown(),
                          t.written ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Unknown Error Saving Sprite."});
            }

            EXPECT_EQ(fs::is_symlink(path), wasLink);
            if (wasLink) {
                EXPECT_EQ(fs::read_symlink(path).string(), linkText);
            }
            Bytes now;
            ASSERT_TRUE(readFileBytes(dir.file(t.file), now));
            EXPECT_EQ(now, t.written ? fresh : kOld);
            if (!t.written) {
                struct stat st {};
                ASSERT_EQ(::stat(dir.file(t.file).c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0444u);
            }
            EXPECT_EQ(entriesIn(dir.path()) + entriesIn(dir.file("real")), t.entries);
        }
    }
}

// A replaced file keeps its mode; a file with any write bit is replaced.
TEST(LinksFifosAndReadOnlyFiles, AWritableModeIsKeptAndReplaced) {
    for (mode_t mode : {0644u, 0600u, 0640u, 0200u}) {
        test::TempDir dir;
        const std::string path = dir.file("p.tga");
        ASSERT_TRUE(test::writeFile(path, kOld));
        ::chmod(path.c_str(), mode);
        Surface s;
        paint(s);
        EXPECT_TRUE(SaveTGA().SaveTGAinFile(path, s, false)) << std::oct << mode;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        ::chmod(path.c_str(), 0644);
        Bytes now;
        ASSERT_TRUE(readFileBytes(path, now));
        EXPECT_NE(now, kOld) << std::oct << mode;
    }
}

// A FIFO named like a picture is refused at once by every reader, which would
// otherwise wait for ever for something to write to it.
TEST(LinksFifosAndReadOnlyFiles, ReadersRefuseAFifoAtOnce) {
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
        bool answer = true;
        EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] { answer = r.read(fifo); })) << r.name;
        EXPECT_FALSE(answer) << r.name;
    }
    Bytes out;
    EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] { EXPECT_FALSE(readFileBytes(fifo, out)); }));
}
