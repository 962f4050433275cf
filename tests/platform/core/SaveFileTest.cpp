#include "platform/core/ReadWhole.h"
#include "platform/core/SaveFile.h"
#include "support/SaveTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace vorlet;
using namespace vorlet::test;
namespace fs = std::filesystem;

TEST(SaveFile, ReplaceKeepsOldFileWhenTheWriteCannotHappen) {
    test::TempDir dir;
    const std::string target = dir.file("t.bin");
    ASSERT_TRUE(saveFileBytes(target, Bytes{1, 2, 3, 4, 5}));
    ASSERT_TRUE(saveFileBytes(target, Bytes{9}));  // shorter: no old tail survives
    Bytes out;
    ASSERT_TRUE(readFileBytes(target, out));
    EXPECT_EQ(out, Bytes{9});

    // Parent is a regular file: nothing can be created there.
    EXPECT_FALSE(saveFileBytes(joinPath(target, "child"), Bytes{1}));
    // Target is a directory: refused, directory left alone.
    EXPECT_FALSE(saveFileBytes(dir.path(), Bytes{1}));
    EXPECT_TRUE(folderExists(dir.path()));
    ASSERT_TRUE(readFileBytes(target, out));
    EXPECT_EQ(out, Bytes{9});
}

// Written in place, a file takes exactly the new bytes under both names,
// shorter or longer than before, and loses its set-ID bits (which a write by
// root would keep).
TEST(SaveFile, AFileWithTwoNamesTakesTheNewBytesUnderBoth) {
    test::TempDir dir;
    const std::string target = dir.file("t.bin"), second = dir.file("second.bin");
    ASSERT_TRUE(test::writeFile(target, {1, 2, 3, 4, 5}));
    ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
    for (const Bytes& now : {Bytes{9}, Bytes(10000, 7), Bytes{}}) {
        ASSERT_EQ(::chmod(target.c_str(), 06755), 0);
        ASSERT_TRUE(saveFileBytes(target, now)) << now.size();
        struct stat st {};
        ASSERT_EQ(::stat(second.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u) << now.size();
        for (const std::string& name : {target, second}) {
            Bytes out;
            ASSERT_TRUE(readFileBytes(name, out));
            EXPECT_EQ(out, now) << name << ", " << now.size();
        }
    }
}

TEST(SaveFile, ReplaceWorksForNamesNearTheLengthLimit) {
    // The temporary file beside the target must not need a longer name than
    // the folder allows: a target the system accepts can always be written.
    test::TempDir dir;
    for (std::size_t length : {200u, 240u, 255u}) {
        const std::string target = dir.file(std::string(length, 'n'));
        ASSERT_TRUE(test::writeFile(target, {1, 2}));
        EXPECT_TRUE(saveFileBytes(target, Bytes{7})) << length;
        Bytes out;
        ASSERT_TRUE(readFileBytes(target, out));
        EXPECT_EQ(out, Bytes{7}) << length;
    }
    // Only the three targets are there: no temporary file was left behind.
    EXPECT_EQ(entriesIn(dir.path()), 3u);
}


namespace {

struct stat lookAt(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

}  // namespace

// Between the look at the name and the first write, another process puts a
// link or another file in its place, or the folder itself. A link is never
// followed: over a new name the save replaces it with the saver's own file;
// where the name held a file, the save is refused. Another file put there is
// never written either. The file the link names keeps its bytes, owner and
// mode. A folder moved away and replaced by a link to another one keeps the
// save: it goes on in the folder it looked at, and nothing reaches the other.
TEST(SaveFile, NothingPutInTheNamesPlaceAfterTheLookIsWrittenThrough) {
    enum class Put { Link, LinkToTheFile, OtherFile, LinkForTheFolder };
    struct SwapCase {
        const char* name;
        bool existed;   // the name held a file when it was looked at
        bool twoNames;  // that file has a second name, so the bytes go into it
        Put put;
        bool saved;
        std::size_t entries;  // in the folder afterwards
    };
    const SwapCase cases[] = {
        {"a link at a new name", false, false, Put::Link, true, 2},
        {"a link in the place of a file", true, false, Put::Link, false, 2},
        {"a link in the place of a file with two names", true, true, Put::Link, false, 3},
        {"a link to the file itself in the place of a file with two names", true, true, Put::LinkToTheFile,
         false, 4},
        {"another file in the place of a file", true, false, Put::OtherFile, false, 2},
        {"another file in the place of a file with two names", true, true, Put::OtherFile, false, 3},
        {"a link to another folder in the place of the folder, over a file", true, false,
         Put::LinkForTheFolder, true, 2},
        {"a link to another folder in the place of the folder, at a new name", false, false,
         Put::LinkForTheFolder, true, 2},
    };
    // The user a planted link or file belongs to: `nobody` when root runs
    // the tests, else whoever runs them.
    const std::optional<User> user = ordinaryUser();
    const uid_t other = user ? user->uid : ::geteuid();
    const ScopedUmask mask(022);
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string folder = dir.file("folder"), looked = dir.file("looked"), elsewhere = dir.file("elsewhere");
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_TRUE(fs::create_directory(elsewhere));
        const Bytes kOtherFile = {'o', 't', 'h', 'e', 'r'};
        ASSERT_TRUE(test::writeFile(folder + "/victim", kOld));
        ASSERT_EQ(::chown((folder + "/victim").c_str(), other, other), 0);
        ASSERT_EQ(::chmod((folder + "/victim").c_str(), 0666), 0);
        if (c.existed) {
            ASSERT_TRUE(test::writeFile(folder + "/saved", kOld));
        }
        if (c.twoNames) {
            ASSERT_EQ(::link((folder + "/saved").c_str(), (folder + "/second").c_str()), 0);
        }
        if (c.put == Put::OtherFile) {
            ASSERT_TRUE(test::writeFile(folder + "/other", kOtherFile));
        }
        int looks = 0;
        const ScopedSaveHook hook([&](SaveStep step, int at, const std::string& name) {
            if (step != SaveStep::Looked || looks++ > 0) return;
            if (c.put == Put::LinkForTheFolder) {
                ASSERT_EQ(::rename(folder.c_str(), looked.c_str()), 0);
                ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
                return;
            }
            if (c.put == Put::OtherFile) {
                ASSERT_EQ(::renameat(at, "other", at, name.c_str()), 0);
                return;
            }
            if (c.put == Put::LinkToTheFile) {
                ASSERT_EQ(::renameat(at, name.c_str(), at, "moved"), 0);
            } else {
                ::unlinkat(at, name.c_str(), 0);
            }
            const std::string target = c.put == Put::Link ? folder + "/victim" : "moved";
            ASSERT_EQ(::symlinkat(target.c_str(), at, name.c_str()), 0);
            ASSERT_EQ(::fchownat(at, name.c_str(), other, other, AT_SYMLINK_NOFOLLOW), 0);
        });

        EXPECT_EQ(saveFileBytes(folder + "/saved", kNew), c.saved);

        EXPECT_EQ(looks, 1);
        // Where the folder looked at is now.
        const std::string now = c.put == Put::LinkForTheFolder ? looked : folder;
        const std::string name = now + "/saved", victim = now + "/victim";
        EXPECT_EQ(contentOf(victim), kOld);
        const struct stat kept = lookAt(victim);
        EXPECT_EQ(kept.st_uid, other);
        EXPECT_EQ(kept.st_mode & 07777, 0666u);
        const struct stat there = lookAt(name);
        if (c.saved) {
            ASSERT_TRUE(S_ISREG(there.st_mode));
            EXPECT_EQ(contentOf(name), kNew);
            EXPECT_EQ(there.st_uid, ::geteuid());
            EXPECT_EQ(there.st_mode & 07777, 0644u);
        } else if (c.put == Put::OtherFile) {
            EXPECT_EQ(contentOf(name), kOtherFile);
        } else {
            EXPECT_TRUE(S_ISLNK(there.st_mode));
            EXPECT_EQ(contentOf(name), kOld);
        }
        if (c.twoNames) {
            EXPECT_EQ(contentOf(now + "/second"), kOld);
        }
        EXPECT_EQ(entriesIn(now), c.entries);
        EXPECT_EQ(entriesIn(elsewhere), 0u);
    }
}

namespace {

// A pattern of `size` bytes that differs with `seed`.
Bytes patterned(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 4093);
    return bytes;
}

// Writes `bytes` to `path` but for `length` of them from `at`, which stay a
// hole: zeros that take no room. True when the hole is there.
bool writeLeavingAHole(const std::string& path, const Bytes& bytes, std::size_t at, std::size_t length) {
    if (length == 0) return test::writeFile(path, bytes);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::size_t past = at + length;
    const bool written = ::pwrite(fd, bytes.data(), at, 0) == ssize_t(at) &&
                         ::pwrite(fd, bytes.data() + past, bytes.size() - past, off_t(past)) ==
                             ssize_t(bytes.size() - past) &&
                         ::lseek(fd, 0, SEEK_HOLE) == off_t(at);
    return ::close(fd) == 0 && written;
}

// Success when `path` holds `expected`; else where its bytes differ.
::testing::AssertionResult holds(const std::string& path, const Bytes& expected) {
    Bytes now;
    if (!readFileBytes(path, now)) return ::testing::AssertionFailure() << path << " cannot be read";
    if (now == expected) return ::testing::AssertionSuccess();
    const std::size_t both = std::min(now.size(), expected.size());
    std::size_t first = 0, last = both;
    while (first < both && now[first] == expected[first]) ++first;
    while (last > first && now[last - 1] == expected[last - 1]) --last;
    auto failure = ::testing::AssertionFailure() << path << " holds " << now.size() << " bytes for "
                                                 << expected.size() << " expected";
    if (first < last) failure << "; bytes " << first << " to " << last - 1 << " differ";
    return failure;
}

constexpr std::size_t kMiB = 1024 * 1024;
// Room left on a scratch disk: all there is.
constexpr std::size_t kAll = ~std::size_t(0);

std::uint64_t freeBytes(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return 0;
    return std::uint64_t(fs.f_bfree) * fs.f_frsize;
}

}  // namespace

// A file with a second name takes the new bytes in place. When that save is
// refused, whether the disk is nearly full, the old file has holes that take
// room once written, or a write fails part way, whether or not the file
// system can set room aside first, and on one that writes every rewritten
// block somewhere new, both names keep every old byte, the room the save took
// is free again, and the file's set-ID bits are gone all the same: they were
// dropped before the first write. New bytes past the file-size limit are
// refused before anything changes, set-ID bits and all.
TEST(SaveFile, ASaveInPlaceThatIsRefusedLeavesTheOldBytesAndTheRoom) {
    constexpr std::size_t kPiece = 8 * 1024;
    enum class Trouble { None, AWriteErrorAtTheOldEnd, ALimitBelowTheNewSize };
    struct RefusalCase {
        const char* name;
        const char* type;  // of the file system
        std::size_t disk;  // its size
        std::size_t room;  // left free for the save, in pieces; all when kAll
        std::size_t hole;  // a hole this long a quarter into the old file, which
                           // the save then rewrites at its length; none when 0
        Trouble trouble;   // what else stands in the save's way
        mode_t mode;       // the file's afterwards
    };
    const RefusalCase cases[] = {
        // Room for the new data but not for the blocks that map it.
        {"ext2, room for less than the file grows by", "ext2", 8 * kMiB, 2 * kMiB / kPiece - 1, 0, Trouble::None,
         0755},
        {"ext2, full", "ext2", 8 * kMiB, 0, 0, Trouble::None, 0755},
        // Nothing grows, but the hole takes room once written.
        {"ext2, full, a hole in the old bytes", "ext2", 8 * kMiB, 0, 256 * 1024, Trouble::None, 0755},
        {"ext4, room for less than the file grows by", "ext4", 8 * kMiB, kMiB / kPiece, 0, Trouble::None, 0755},
        // The first write, of the growth, fails once the room is set aside.
        {"ext4, a write error", "ext4", 8 * kMiB, kAll, 0, Trouble::AWriteErrorAtTheOldEnd, 0755},
        // Refused before anything changes.
        {"ext4, new bytes past the file-size limit", "ext4", 8 * kMiB, kAll, 0, Trouble::ALimitBelowTheNewSize,
         06755},
        {"tmpfs, room for less than the file grows by", "tmpfs", 8 * kMiB, kMiB / kPiece, 0, Trouble::None, 0755},
        // Room for the growth, which is set aside, and for half the rewrite.
        {"btrfs, room for the growth but not for rewriting the old bytes", "btrfs", 16 * kMiB,
         (2 * kMiB + kMiB / 2) / kPiece, 0, Trouble::None, 0755},
    };
    const std::size_t holeAt = kMiB / 4;
    std::vector<std::string> notHere;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes before = patterned(kMiB, 1);
        std::fill_n(before.begin() + holeAt, c.hole, 0);
        const Bytes after = patterned(c.hole ? kMiB : 3 * kMiB, 2);
        test::TempDir dir;
        const std::string folder = dir.file("disk");
        ASSERT_TRUE(fs::create_directory(folder));
        const int result = test::onScratchFileSystem(folder, c.type, c.disk, [&] {
            const std::string file = folder + "/saved", second = folder + "/second";
            // A tmpfs starts open to all and sticky, where a second name is
            // not written through.
            if (::chmod(folder.c_str(), 0755) != 0 || !writeLeavingAHole(file, before, holeAt, c.hole) ||
                ::link(file.c_str(), second.c_str()) != 0 || ::chmod(file.c_str(), 06755) != 0)
                return 90;
            if (c.room != kAll && std::string(c.type) == "btrfs") {
                if (!test::leaveRoom(folder, c.room * kPiece)) return 91;
            } else if (c.room != kAll) {
                const std::size_t pieces = test::fill(folder, kPiece);
                if (pieces < c.room) return 91;
                for (std::size_t i = 0; i < c.room; ++i)
                    fs::remove(folder + "/filler/" + std::to_string(i));
            }
            if (c.trouble == Trouble::AWriteErrorAtTheOldEnd && !test::failWritesAt(before.size())) return 92;
            if (c.trouble == Trouble::ALimitBelowTheNewSize) {
                keepRunningPastFileSizeLimits();
                const rlimit limit{2 * kMiB, 2 * kMiB};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 92;
            }
            // Room freed shows once it is on the disk.
            ::sync();
            const std::uint64_t room = freeBytes(folder);
            const std::size_t entries = entriesIn(folder);
            int failures = 0;
            if (saveFileBytes(file, after)) failures |= 1;
            Bytes now;
            for (const std::string& name : {file, second})
                if (!readFileBytes(name, now) || now != before) failures |= 2;
            ::sync();
            // A little may stay with the file's own bookkeeping.
            if (freeBytes(folder) + 16 * 1024 < room) failures |= 4;
            struct stat st {};
            if (::stat(file.c_str(), &st) != 0 || (st.st_mode & 07777) != c.mode) failures |= 8;
            if (entriesIn(folder) != entries) failures |= 16;
            return failures;
        });
        if (result == test::kNoScratchFileSystem) {
            notHere.push_back(c.name);
            continue;
        }
        test::expectNoFaults(result, {"the save went through", "an old byte changed", "the room was kept",
                                      "the mode is not " + octal(c.mode), "files were left beside the file"});
    }
    for (const std::string& name : notHere) std::cout << "not run here, nothing can be mounted: " << name << "\n";
    if (notHere.size() == std::size(cases)) GTEST_SKIP() << "no file system of its own can be mounted here";
}

// New bytes past the file-size limit are refused before anything changes:
// written into the file, they would overwrite its first bytes up to the
// limit and then fail. A file already past the limit may shrink under it.
TEST(SaveFile, NewBytesPastTheFileSizeLimitAreRefusedBeforeAnythingChanges) {
    constexpr std::size_t kLimit = 64 * 1024;
    struct LimitCase {
        const char* name;
        std::size_t oldSize, newSize;
        bool twoNames;  // so the save writes into the file, else beside it
        bool saved;
    };
    const LimitCase cases[] = {
        {"two names, past the limit, shrinking but still past it", 2 * kLimit, kLimit + kLimit / 2, true, false},
        {"two names, past the limit, the same size", 2 * kLimit, 2 * kLimit, true, false},
        {"two names, a byte past the limit", kLimit + 1, kLimit + 1, true, false},
        {"two names, growing past the limit", kLimit / 2, 2 * kLimit, true, false},
        {"one name, growing past the limit", kLimit / 2, 2 * kLimit, false, false},
        {"two names, past the limit, shrinking under it", 2 * kLimit, kLimit / 2, true, true},
        {"one name, past the limit, shrinking under it", 2 * kLimit, kLimit / 2, false, true},
        {"two names, past the limit, shrinking to it", 2 * kLimit, kLimit, true, true},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string file = dir.file("saved"), second = dir.file("second");
        const Bytes before = patterned(c.oldSize, 1), after = patterned(c.newSize, 2);
        ASSERT_TRUE(test::writeFile(file, before));
        if (c.twoNames) {
            ASSERT_EQ(::link(file.c_str(), second.c_str()), 0);
        }
        ASSERT_EQ(::chmod(file.c_str(), 06755), 0);
        const std::size_t entries = entriesIn(dir.path());
        const int result = test::inChild([&] {
            keepRunningPastFileSizeLimits();
            const rlimit limit{kLimit, kLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 92;
            return saveFileBytes(file, after) ? 1 : 0;
        });
        ASSERT_TRUE(result == 0 || result == 1) << result;
        EXPECT_EQ(result == 1, c.saved);
        EXPECT_TRUE(holds(file, c.saved ? after : before));
        if (c.twoNames) {
            EXPECT_TRUE(holds(second, c.saved ? after : before));
        }
        // Refused, the file was not touched: it keeps even its set-ID bits.
        EXPECT_EQ(octal(factsOf(file).mode), octal(c.saved ? 0755 : 06755));
        EXPECT_EQ(entriesIn(dir.path()), entries);
    }
}

// Through an overlay the system names the overlay, not the file system that
// holds the file, here one that writes every rewritten block somewhere new: a
// save into a file there is made only where the free room covers it.
TEST(SaveFile, ThroughAnOverlayASaveInPlaceIsMadeOnlyWhereItFits) {
    struct OverlayCase {
        const char* name;
        std::size_t room;  // left free for the save; all when kAll
        bool saved;
    };
    const OverlayCase cases[] = {
        {"room for the growth but not for rewriting the old bytes", kMiB, false},
        {"room enough", kAll, true},
    };
    // Small enough that the room the file system reports free, which here
    // takes in what it holds back for itself, is less than the new bytes.
    const Bytes before = patterned(3 * kMiB, 1), after = patterned(3 * kMiB + kMiB / 2, 2);
    constexpr int kNoOverlay = 89;
    std::vector<std::string> notHere, noOverlay;
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string disk = dir.file("disk");
        ASSERT_TRUE(fs::create_directory(disk));
        const int result = test::onScratchFileSystem(disk, "btrfs", 16 * kMiB, [&] {
            for (const char* part : {"lower", "upper", "work", "merged"})
                if (::mkdir((disk + "/" + part).c_str(), 0755) != 0) return 90;
            const std::string merged = disk + "/merged", file = merged + "/saved", second = merged + "/second";
            const std::string options =
                "lowerdir=" + disk + "/lower,upperdir=" + disk + "/upper,workdir=" + disk + "/work";
            if (::mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0) return kNoOverlay;
            if (!test::writeFile(file, before) || ::link(file.c_str(), second.c_str()) != 0) return 90;
            if (c.room != kAll && !test::leaveRoom(disk, c.room)) return 91;
            ::sync();
            const std::uint64_t room = freeBytes(disk);
            const std::size_t entries = entriesIn(merged);
            int failures = 0;
            if (saveFileBytes(file, after) != c.saved) failures |= 1;
            Bytes now;
            for (const std::string& name : {file, second})
                if (!readFileBytes(name, now) || now != (c.saved ? after : before)) failures |= 2;
            ::sync();
            if (!c.saved && freeBytes(disk) + 16 * 1024 < room) failures |= 4;
            if (entriesIn(merged) != entries) failures |= 8;
            return failures;
        });
        if (result == test::kNoScratchFileSystem || result == kNoOverlay) {
            (result == kNoOverlay ? noOverlay : notHere).push_back(c.name);
            continue;
        }
        test::expectNoFaults(result, {c.saved ? "the save was refused" : "the save went through",
                                      c.saved ? "the names do not hold the new bytes" : "an old byte changed",
                                      "the room was kept", "files were left beside the file"});
    }
    for (const std::string& name : notHere) std::cout << "not run here, nothing can be mounted: " << name << "\n";
    for (const std::string& name : noOverlay) std::cout << "not run here, no overlay can be mounted: " << name << "\n";
    if (notHere.size() + noOverlay.size() == std::size(cases)) GTEST_SKIP() << "no overlay can be mounted here";
}

// A rename over a name that a mount holds is refused; the bytes then go into
// the mounted file, which is what the name shows.
TEST(SaveFile, AFileMountedOverTheNameTakesTheBytesInPlace) {
    test::TempDir dir;
    const std::string mounted = dir.file("mounted"), name = dir.file("saved");
    ASSERT_TRUE(test::writeFile(mounted, kOld));
    ASSERT_TRUE(test::writeFile(name, {'u', 'n', 'd', 'e', 'r'}));
    const int result = test::inMountNamespace([&] {
        if (::mount(mounted.c_str(), name.c_str(), nullptr, MS_BIND, nullptr) != 0) return 99;
        return saveFileBytes(name, kNew) ? 0 : 1;
    });
    if (result == test::kNoScratchFileSystem) GTEST_SKIP() << "no file can be mounted over another here";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(contentOf(mounted), kNew);
    EXPECT_EQ(contentOf(name), (Bytes{'u', 'n', 'd', 'e', 'r'}));
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

// A value read while another process changes it: the size is asked first,
// then the value, which may have grown in between, also from nothing. What is
// read is the value as it stands, never zero bytes of the size asked.
TEST(SaveFile, AnAttributeThatGrowsWhileReadIsReadWhole) {
    struct GrowCase {
        const char* name;
        std::string asked;  // the value when its size is asked
        std::string read;   // the value by the time it is read, and from then on
    };
    const GrowCase cases[] = {
        {"empty, then set", "", "secret"},
        {"set, then longer", "ab", "a longer value"},
        {"set, then shorter", "a longer value", "ab"},
        {"empty all along", "", ""},
    };
    for (const GrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // As the system answers: no buffer and size 0 asks the size; a buffer
        // too small for the value is ERANGE.
        const auto value = readWhole([&](char* buffer, std::size_t size) -> ssize_t {
            const std::string& now = calls++ == 0 ? c.asked : c.read;
            if (size == 0) return ssize_t(now.size());
            if (size < now.size()) {
                errno = ERANGE;
                return -1;
            }
            std::copy(now.begin(), now.end(), buffer);
            return ssize_t(now.size());
        });
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(std::string(value->begin(), value->end()), c.read);
    }
    EXPECT_FALSE(readWhole([](char*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    }));
}
