/*
 * Tests the little-endian byte reader and the file helpers. The reader tests feed fixed byte
 * arrays and check the values read, the position, and how reads fail at the end of the data. The
 * file tests make a temporary folder and check that reads take only regular files, that the open
 * flags allow waiting, that names are taken literally, and that paths join with one separator.
 */
#include "platform/core/Bytes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

using namespace vorlet;

TEST(ByteReader, ReadsLittleEndianAndFailsPastTheEnd) {
    // Ten bytes read as 2 + 4 + 4: 01 02 gives 0x0201, FE FF FF FF gives -2, and 00 00 80 3F is
    // the IEEE single 0x3F800000, which is 1.0f, so no byte is left for readU8.
    const Bytes data = {0x01, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F};
    ByteReader r(data);
    std::int16_t a = 0;
    std::int32_t b = 0;
    float c = 0;
    ASSERT_TRUE(r.readI16(a));
    EXPECT_EQ(a, 0x0201);
    ASSERT_TRUE(r.readI32(b));
    EXPECT_EQ(b, -2);
    ASSERT_TRUE(r.readF32(c));
    EXPECT_EQ(c, 1.0f);
    std::uint8_t byte = 0;
    EXPECT_FALSE(r.readU8(byte));
    EXPECT_EQ(r.position(), data.size());
}

TEST(ByteReader, ShortReadLeavesPositionAlone) {
    const Bytes data = {1, 2, 3};
    ByteReader r(data);
    std::int32_t v = 0;
    // A read or skip longer than what remains fails as a whole and does not consume the partial
    // tail; skip(3) then lands exactly on the end, where take(1) has nothing to give.
    EXPECT_FALSE(r.readI32(v));
    EXPECT_EQ(r.position(), 0u);
    EXPECT_FALSE(r.skip(4));
    EXPECT_TRUE(r.skip(3));
    EXPECT_EQ(r.take(1), nullptr);
}

TEST(Files, ReadsOnlyRegularFiles) {
    test::TempDir dir;
    Bytes out;
    // The folder and a missing name both fail; only the regular file written next is read, and out
    // then holds exactly its three bytes.
    EXPECT_FALSE(readFileBytes(dir.path(), out));
    EXPECT_FALSE(readFileBytes(dir.file("missing"), out));
    ASSERT_TRUE(test::writeFile(dir.file("a"), {7, 8, 9}));
    ASSERT_TRUE(readFileBytes(dir.file("a"), out));
    EXPECT_EQ(out, (Bytes{7, 8, 9}));
}

// The file is opened without waiting, but read waiting: a read that could
// answer "try again" would look like a failed one. The open descriptor's
// flags are read back from the system's own account of it.
TEST(Files, AnOpenFileReadsWithoutTheNoWaitFlag) {
    test::TempDir dir;
    ASSERT_TRUE(test::writeFile(dir.file("a"), {7, 8, 9}));
    InputFile file;
    ASSERT_TRUE(file.open(dir.file("a")));
    int flags = -1;
    // Each entry under /proc/self/fd is a link to an open path; the one naming the file is
    // matched, and the octal "flags:" field of its fdinfo is parsed. flags stays -1 if nothing
    // matched, which the assert below reports.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec) != dir.file("a")) continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        std::string key;
        while (info >> key)
            if (key == "flags:" && info >> std::oct >> flags) break;
    }
    ASSERT_GE(flags, 0) << "the open file is not among the process's descriptors";
    EXPECT_EQ(flags & O_NONBLOCK, 0);
}

TEST(Files, ExistsAndRemoveAreLiteral) {
    test::TempDir dir;
    // "a*" is a real name holding an asterisk, so "a?" must not match it as a pattern; a folder is
    // neither a file nor removable, and removing a name that never existed still counts as
    // success.
    ASSERT_TRUE(test::writeFile(dir.file("a*"), {1}));
    EXPECT_TRUE(fileExists(dir.file("a*")));
    EXPECT_FALSE(fileExists(dir.file("a?")));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_TRUE(folderExists(dir.path()));
    EXPECT_FALSE(removeFile(dir.path()));
    EXPECT_TRUE(removeFile(dir.file("a*")));
    EXPECT_FALSE(pathExists(dir.file("a*")));
    EXPECT_TRUE(removeFile(dir.file("never-there")));
    // A separator is added only when the first part lacks a trailing one.
    EXPECT_EQ(joinPath("a", "b"), "a/b");
    EXPECT_EQ(joinPath("a/", "b"), "a/b");
}
