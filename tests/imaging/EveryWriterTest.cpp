// What every file writer (the sprite's Save and the extraction's BMP, TGA and
// PCX) does through the save: links followed, read-only files, FIFOs and
// devices left as they are, a full disk, and what the sprite says when its
// save is refused. The save's own rules are tested with the save.
#include "imaging/formats/SavePCX.h"
#include "imaging/formats/SaveTGA.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/SaveFile.h"
#include "platform/core/Surface.h"
#include "sprite/hlspr.h"
#include "support/SaveTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vorlet;
using test::entriesIn;
namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* name;
    std::function<bool(const std::string&)> write;
};

// A picture of distinct colours (3 x 2 unless asked), and a one-frame sprite
// of its size.
void paint(Surface& s, int width = 3, int height = 2) {
    s.setSizePixels(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.PSet(float(x), float(y), 0x102030u * std::uint32_t(x + width * y + 1) & 0xFFFFFFu);
}

std::vector<Writer> writers(int width = 3, int height = 2) {
    return {
        {"sprite",
         [=](const std::string& path) {
             SpriteDocument doc;
             NewSprite(doc, width, height, 2, 0);
             FrameData frame;
             for (int i = 0; i < width * height; ++i) frame.Pixels.push_back(std::uint8_t(i + 1));
             doc.SprFrames.push_back(frame);
             doc.FrameOrder.push_back(0);
             doc.SprHeader.NumFrames = 1;
             return SaveSprite(doc, path);
         }},
        {"PCX",
         [=](const std::string& path) {
             Surface s;
             paint(s, width, height);
             return SavePCX().SavePCXinFile(path, s, false);
         }},
        {"TGA",
         [=](const std::string& path) {
             Surface s;
             paint(s, width, height);
             return SaveTGA().SaveTGAinFile(path, s, true);
         }},
        {"BMP",
         [=](const std::string& path) {
             Surface s;
             paint(s, width, height);
             return mDither8bpp().save_bmp(path, s);
         }},
    };
}

// What the writer makes of an ordinary new file.
Bytes newFileOf(const Writer& writer) {
    test::TempDir plain;
    test::ScopedMessages messages;
    Bytes fresh;
    EXPECT_TRUE(writer.write(plain.file("new"))) << writer.name;
    EXPECT_TRUE(readFileBytes(plain.file("new"), fresh)) << writer.name;
    return fresh;
}

}  // namespace


// A save through a link writes the file the link names, beside it, and the
// link stays; a target whose mode has no write bit keeps its bytes and the
// writer says it failed. Nothing is left behind in either folder.
TEST(EveryWriter, WritersFollowLinksAndRespectReadOnlyFiles) {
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
        EXPECT_TRUE(test::writeFile(path, test::kOld));
        ::chmod(path.c_str(), 0444);
    };
    const Target targets[] = {
        {"relative link",
         [&](const test::TempDir& d) {
             EXPECT_TRUE(test::writeFile(d.file("real/file"), test::kOld));
             return link("real/file", d.file("link"));
         },
         true, "real/file", 3},
        {"absolute link into another folder",
         [&](const test::TempDir& d) {
             EXPECT_TRUE(test::writeFile(d.file("real/file"), test::kOld));
             return link(d.file("real/file"), d.file("link"));
         },
         true, "real/file", 3},
        {"chain of links",
         [&](const test::TempDir& d) {
             EXPECT_TRUE(test::writeFile(d.file("real/file"), test::kOld));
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
        const Bytes fresh = newFileOf(writer);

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
            EXPECT_EQ(now, t.written ? fresh : test::kOld);
            if (!t.written) {
                struct stat st {};
                ASSERT_EQ(::stat(dir.file(t.file).c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0444u);
            }
            EXPECT_EQ(entriesIn(dir.path()) + entriesIn(dir.file("real")), t.entries);
        }
    }
}

namespace {

// What is at `path` now, links not followed: type, device and inode.
struct NodeId {
    mode_t type = 0;
    dev_t rdev = 0;
    ino_t ino = 0;
    bool operator==(const NodeId&) const = default;
};
NodeId nodeAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {mode_t(st.st_mode & S_IFMT), st.st_rdev, st.st_ino};
}

// Every writer, given `path` or a link to it, refuses to write and leaves
// the node (and the link) as they were, with nothing beside them.
void expectNodeKept(const std::string& node) {
    for (const Writer& writer : writers()) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (throughLink ? " through a link" : ""));
            const std::string folder = fs::path(node).parent_path().string();
            const std::string link = folder + "/link";
            if (throughLink) fs::create_symlink(fs::path(node).filename(), link);
            const NodeId before = nodeAt(node);
            const std::size_t entries = entriesIn(folder);

            test::ScopedMessages messages;
            EXPECT_FALSE(writer.write(throughLink ? link : node));
            if (std::string(writer.name) == "sprite") {
                EXPECT_EQ(messages.shown(), std::vector<std::string>{"Unknown Error Saving Sprite."});
            }
            EXPECT_EQ(nodeAt(node), before);
            EXPECT_EQ(entriesIn(folder), entries);
            if (throughLink) {
                EXPECT_TRUE(fs::is_symlink(link));
                fs::remove(link);
            }
        }
    }
}

}  // namespace


// A save never replaces what is not a file: a FIFO named like the target
// stays a FIFO (root's save named /dev/null must not replace /dev/null).
TEST(EveryWriter, WritersLeaveAFifoAsItIs) {
    test::TempDir dir;
    ASSERT_TRUE(test::makeFifo(dir.file("pipe")));
    expectNodeKept(dir.file("pipe"));
}

TEST(EveryWriter, WritersLeaveADeviceNodeAsItIs) {
    test::TempDir dir;
    const std::string node = dir.file("null");
    // The same device as /dev/null, made in a scratch folder.
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "device nodes cannot be made here (" << std::strerror(errno) << ")";
    expectNodeKept(node);
}

// A file with a second name takes the new bytes in place. On a full disk
// the save is refused before any old byte changes: both names keep the old
// bytes whole, the sprite writer says so, and nothing is left beside them.
// With room again, the same save goes through.
TEST(EveryWriter, AFullDiskRefusesASaveInPlaceBeforeAnyOldByteChanges) {
    for (const Writer& writer : writers(64, 64)) {
        SCOPED_TRACE(writer.name);
        test::TempDir dir;
        const std::string folder = dir.file("small");
        ASSERT_TRUE(fs::create_directory(folder));
        const bool sprite = std::string(writer.name) == "sprite";
        const int result = test::onScratchFileSystem(folder, "tmpfs", 64 * 1024, [&] {
            const std::string file = folder + "/saved", second = folder + "/second";
            // A tmpfs starts open to all and sticky, where a second name is
            // not written through.
            if (::chmod(folder.c_str(), 0755) != 0 || !test::writeFile(file, test::kOld) ||
                ::link(file.c_str(), second.c_str()) != 0)
                return 90;
            test::fill(folder);
            int failures = 0;
            test::ScopedMessages messages;
            if (writer.write(file)) failures |= 1;
            if (sprite && messages.shown() != std::vector<std::string>{"Unknown Error Saving Sprite."})
                failures |= 2;
            for (const std::string& name : {file, second}) {
                Bytes now;
                if (!readFileBytes(name, now) || now != test::kOld) failures |= 4;
            }
            if (entriesIn(folder) != 3) failures |= 8;
            fs::remove_all(folder + "/filler");
            if (!writer.write(file)) failures |= 16;
            Bytes one, two;
            if (!readFileBytes(file, one) || !readFileBytes(second, two) || one == test::kOld || one != two)
                failures |= 32;
            return failures;
        });
        if (result == test::kNoScratchFileSystem) GTEST_SKIP() << "no file system of its own can be mounted here";
        test::expectNoFaults(result, {"the full disk's save went through", "the sprite said something else",
                                      "an old byte changed", "files were left beside the file",
                                      "the save with room again was refused",
                                      "the save with room again left other bytes"});
    }
}
