// What every file writer and reader does with files that are not plain files
// in a plain folder: symbolic links, read-only files, FIFOs and devices, and
// folders and files of other rights.
#include "imaging/formats/BmpMod.h"
#include "imaging/formats/JpgMod.h"
#include "imaging/formats/LoadPCX.h"
#include "imaging/formats/LoadTGA.h"
#include "imaging/formats/SavePCX.h"
#include "imaging/formats/SaveTGA.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/SaveFile.h"
#include "platform/core/Surface.h"
#include "sprite/hlspr.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vorlet;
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

const Bytes kOld = {'o', 'l', 'd'};

// What the writer makes of an ordinary new file.
Bytes newFileOf(const Writer& writer) {
    test::TempDir plain;
    test::ScopedMessages messages;
    Bytes fresh;
    EXPECT_TRUE(writer.write(plain.file("new"))) << writer.name;
    EXPECT_TRUE(readFileBytes(plain.file("new"), fresh)) << writer.name;
    return fresh;
}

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
TEST(LinksFifosAndReadOnlyFiles, WritersLeaveAFifoAsItIs) {
    test::TempDir dir;
    ASSERT_TRUE(test::makeFifo(dir.file("pipe")));
    expectNodeKept(dir.file("pipe"));
}

TEST(LinksFifosAndReadOnlyFiles, WritersLeaveADeviceNodeAsItIs) {
    test::TempDir dir;
    const std::string node = dir.file("null");
    // The same device as /dev/null, made in a scratch folder.
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "device nodes cannot be made here (" << std::strerror(errno) << ")";
    expectNodeKept(node);
}

namespace {

// An ordinary user: `nobody` when the tests run as root, else whoever runs them.
struct User {
    uid_t uid;
    gid_t gid;
};
std::optional<User> ordinaryUser() {
    if (::geteuid() != 0) return User{::geteuid(), ::getegid()};
    const passwd* pw = ::getpwnam("nobody");
    if (!pw) return std::nullopt;
    return User{pw->pw_uid, pw->pw_gid};
}

// Runs the writer in a child process as `user`. Answers 1 when it wrote,
// 0 when it refused, plus 2 when it showed a message; -1 when the child
// could not become the user.
int writeAs(const User& user, const Writer& writer, const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
            ::_exit(99);
        test::ScopedMessages messages;
        const bool wrote = writer.write(path);
        ::_exit((wrote ? 1 : 0) | (messages.shown().empty() ? 0 : 2));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

}  // namespace

namespace {

// A POSIX ACL as the system stores it in the attribute system.posix_acl_access.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
};
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOtherEntry = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFFu;

std::string aclValue(const std::vector<AclEntry>& entries) {
    ByteWriter w;
    w.u32(2);
    for (const AclEntry& e : entries) {
        w.u16(e.tag);
        w.u16(e.perm);
        w.u32(e.id);
    }
    return std::string(w.bytes().begin(), w.bytes().end());
}

// Every extended attribute of `path`, by name.
std::map<std::string, std::string> attributesOf(const std::string& path) {
    std::map<std::string, std::string> all;
    std::string names(65536, '\0');
    const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
    EXPECT_GE(size, 0) << path;
    for (std::size_t at = 0; size > 0 && at < std::size_t(size); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        std::string value(65536, '\0');
        const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
        EXPECT_GE(got, 0) << name;
        value.resize(std::size_t(std::max<ssize_t>(got, 0)));
        all[name] = value;
    }
    return all;
}

}  // namespace

// A folder its user may write but not list (mode 0300): the save puts the
// file in place and says so, new or over the user's own file.
TEST(LinksFifosAndReadOnlyFiles, AnOrdinaryUserSavesIntoAFolderItCannotList) {
    const std::optional<User> user = ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no user 'nobody' to save as";
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        const Bytes fresh = newFileOf(writer);

        test::TempDir dir;
        const std::string folder = dir.file("drop");
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_TRUE(test::writeFile(folder + "/own", kOld));
        ASSERT_EQ(::chown(folder.c_str(), user->uid, user->gid), 0);
        ASSERT_EQ(::chown((folder + "/own").c_str(), user->uid, user->gid), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);

        EXPECT_EQ(writeAs(*user, writer, folder + "/new"), 1);
        EXPECT_EQ(writeAs(*user, writer, folder + "/own"), 1);

        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        for (const char* name : {"new", "own"}) {
            Bytes now;
            ASSERT_TRUE(readFileBytes(folder + "/" + name, now)) << name;
            EXPECT_EQ(now, fresh) << name;
        }
        EXPECT_EQ(entriesIn(folder), 2u);
    }
}

// In a folder open to all, another user's file that this user may not write
// is refused with the writer's failure and keeps its bytes, owner and mode.
TEST(LinksFifosAndReadOnlyFiles, AnOrdinaryUserCannotReplaceAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user to try";
    const std::optional<User> user = ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no user 'nobody' to save as";
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        test::TempDir dir;
        const std::string folder = dir.file("open");
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        const std::string file = folder + "/theirs";
        ASSERT_TRUE(test::writeFile(file, kOld));
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

        const bool sprite = std::string(writer.name) == "sprite";
        EXPECT_EQ(writeAs(*user, writer, file), sprite ? 2 : 0);

        Bytes now;
        ASSERT_TRUE(readFileBytes(file, now));
        EXPECT_EQ(now, kOld);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(entriesIn(folder), 1u);
    }
}

namespace {

std::string octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "0%o", unsigned(mode));
    return text;
}

// The mode of each temporary file a save writes, as it stands once the new
// bytes are in it: what another user could open while the save goes on.
class TemporaryModes {
public:
    TemporaryModes()
        : previous_(setSaveHook([this](SaveStep step, int folder, const std::string& name) {
              if (step != SaveStep::Written) return;
              struct stat st {};
              seen.push_back(::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                 ? octal(st.st_mode & 07777)
                                 : "missing");
          })) {}
    ~TemporaryModes() { setSaveHook(std::move(previous_)); }
    TemporaryModes(const TemporaryModes&) = delete;
    TemporaryModes& operator=(const TemporaryModes&) = delete;

    std::vector<std::string> seen;

private:
    SaveHook previous_;
};

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

struct ModeCase {
    const char* name;
    std::optional<mode_t> old;  // the mode of the file saved over; none for a new file
    mode_t umask;
    mode_t result;
};

// Every writer saves over the case's file (first given to `owner`, when
// there is one) under the case's umask: while written, the temporary file
// is its owner's alone; the saved file has the case's mode.
void expectSaveModes(const ModeCase& c, const std::optional<User>& owner = std::nullopt) {
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
        test::TempDir dir;
        const std::string path = dir.file("saved");
        if (c.old) {
            ASSERT_TRUE(test::writeFile(path, kOld));
            // A change of owner clears the set-ID bits, so the mode comes after it.
            if (owner) {
                ASSERT_EQ(::chown(path.c_str(), owner->uid, owner->gid), 0);
            }
            ASSERT_EQ(::chmod(path.c_str(), *c.old), 0);
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            ASSERT_EQ(octal(st.st_mode & 07777), octal(*c.old));
        }
        const ScopedUmask mask(c.umask);
        TemporaryModes temporary;
        test::ScopedMessages messages;
        ASSERT_TRUE(writer.write(path));
        EXPECT_EQ(temporary.seen, std::vector<std::string>{c.old ? "0600" : octal(c.result)});
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(octal(st.st_mode & 07777), octal(c.result));
        Bytes now;
        ASSERT_TRUE(readFileBytes(path, now));
        EXPECT_NE(now, kOld);
        EXPECT_EQ(entriesIn(dir.path()), 1u);
    }
}

}  // namespace

// Another user who opens a save's temporary file keeps reading it through
// that descriptor, whatever its mode becomes: a file that replaces another is
// its owner's alone, whatever the umask, until the bytes are written. The
// saved file has the old file's mode, never with set-user-ID or set-group-ID
// (the sticky bit stays). A new file is made with what the umask leaves of
// 0644, and never has another mode.
TEST(LinksFifosAndReadOnlyFiles, ASaveIsItsOwnersAloneUntilWritten) {
    const ModeCase cases[] = {
        {"own 0600 file", 0600, 022, 0600},
        {"own 0600 file, umask 0", 0600, 0, 0600},
        {"own 0644 file", 0644, 022, 0644},
        {"own 0640 file, umask 077", 0640, 077, 0640},
        {"own 02775 file", 02775, 022, 0775},
        {"own 06755 file", 06755, 022, 0755},
        {"own 01644 file", 01644, 022, 01644},
        {"new file", std::nullopt, 022, 0644},
        {"new file, umask 0", std::nullopt, 0, 0644},
        {"new file, umask 027", std::nullopt, 027, 0640},
    };
    for (const ModeCase& c : cases) expectSaveModes(c);
}

// Root saving over another user's set-user-ID program leaves the user's file
// without its set-ID bits: the new contents are not the program they were
// given to.
TEST(LinksFifosAndReadOnlyFiles, RootSavingOverAnotherUsersSetIdFileDropsTheSetIdBits) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user to save over";
    const std::optional<User> user = ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no user 'nobody' to own the file";
    expectSaveModes({"another user's 06755 file", 06755, 022, 0755}, user);
    expectSaveModes({"another user's 02755 file", 02755, 022, 0755}, user);
}

namespace {

const User kRoot{0, 0};
// A user with no name on the machine, owning what `nobody` may not change.
const User kOther{4242, 4242};

struct FileFacts {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    ino_t ino = 0;
};
FileFacts factsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, mode_t(st.st_mode & 07777), st.st_ino};
}

void giveTo(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

}  // namespace

// A save keeps the file's owner, group, mode and every name it has, whoever
// saves it: root fixing a user's file leaves it the user's, a user writing
// another user's file does not take it, and a second name of the file sees
// the new bytes. Where a new file cannot keep all that, the bytes go into the
// file itself (its inode stays).
TEST(LinksFifosAndReadOnlyFiles, ASaveKeepsTheFilesOwnerGroupAndNames) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of other users to save over";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to save as";

    struct OwnerCase {
        const char* name;
        User saver;
        // The folder "f" (made by root, 0755) and the file "f/saved", made
        // with the old bytes by root and then laid out by the case; nothing
        // when the save makes a new file.
        std::function<void(const std::string& folder, const std::string& file)> layOut;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        bool inPlace;
    };
    const User user = *nobody;
    const OwnerCase cases[] = {
        {"root's own file", kRoot,
         [](const std::string&, const std::string& f) { giveTo(f, 0, 0, 0644); }, 0, 0, 0644, false},
        {"root over another user's 0600 file", kRoot,
         [&](const std::string&, const std::string& f) { giveTo(f, user.uid, user.gid, 0600); },
         user.uid, user.gid, 0600, false},
        {"a user's own file", user,
         [&](const std::string& d, const std::string& f) {
             giveTo(d, user.uid, user.gid, 0755);
             giveTo(f, user.uid, user.gid, 0640);
         },
         user.uid, user.gid, 0640, false},
        {"a user over another user's 0666 file in an open folder", user,
         [&](const std::string& d, const std::string& f) {
             giveTo(d, 0, 0, 0777);
             giveTo(f, kOther.uid, kOther.gid, 0666);
         },
         kOther.uid, kOther.gid, 0666, true},
        {"a user over another user's 0666 file in a sticky open folder", user,
         [&](const std::string& d, const std::string& f) {
             giveTo(d, 0, 0, 01777);
             giveTo(f, kOther.uid, kOther.gid, 0666);
         },
         kOther.uid, kOther.gid, 0666, true},
        {"a user's own 0666 file in a folder the user may not write", user,
         [&](const std::string&, const std::string& f) { giveTo(f, user.uid, user.gid, 0666); },
         user.uid, user.gid, 0666, true},
        {"a user's own file in a group the user is not in", user,
         [&](const std::string& d, const std::string& f) {
             giveTo(d, user.uid, user.gid, 0755);
             giveTo(f, user.uid, kOther.gid, 0664);
         },
         user.uid, kOther.gid, 0664, true},
        {"a file with two names", kRoot,
         [](const std::string& d, const std::string& f) {
             giveTo(f, 0, 0, 0644);
             ASSERT_EQ(::link(f.c_str(), (d + "/second").c_str()), 0);
         },
         0, 0, 0644, true},
        {"another user's file with two names, saved by its owner", user,
         [&](const std::string& d, const std::string& f) {
             giveTo(d, user.uid, user.gid, 0755);
             giveTo(f, user.uid, user.gid, 0644);
             ASSERT_EQ(::link(f.c_str(), (d + "/second").c_str()), 0);
         },
         user.uid, user.gid, 0644, true},
        {"a new file", user,
         [&](const std::string& d, const std::string& f) {
             giveTo(d, user.uid, user.gid, 0755);
             ASSERT_EQ(::unlink(f.c_str()), 0);
         },
         user.uid, user.gid, 0644, false},
    };

    for (const Writer& writer : writers()) {
        const Bytes fresh = newFileOf(writer);

        for (const OwnerCase& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            test::TempDir dir;
            const std::string folder = dir.file("f"), file = folder + "/saved";
            ASSERT_TRUE(fs::create_directory(folder));
            ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
            ASSERT_TRUE(test::writeFile(file, kOld));
            c.layOut(folder, file);
            const bool existed = fs::exists(file);
            const ino_t before = existed ? factsOf(file).ino : 0;
            const std::size_t entries = entriesIn(folder) + (existed ? 0 : 1);
            const ScopedUmask mask(022);

            EXPECT_EQ(writeAs(c.saver, writer, file), 1);

            const FileFacts now = factsOf(file);
            EXPECT_EQ(now.uid, c.uid);
            EXPECT_EQ(now.gid, c.gid);
            EXPECT_EQ(octal(now.mode), octal(c.mode));
            if (existed) {
                EXPECT_EQ(now.ino == before, c.inPlace);
            }
            for (const auto& e : fs::directory_iterator(folder)) {
                Bytes bytes;
                ASSERT_TRUE(readFileBytes(e.path().string(), bytes)) << e.path();
                EXPECT_EQ(bytes, fresh) << e.path();
            }
            EXPECT_EQ(entriesIn(folder), entries);
        }
    }
}

// A file with a second name takes the new bytes in place. On a full disk
// the save is refused before any old byte changes: both names keep the old
// bytes whole, the sprite writer says so, and nothing is left beside them.
// With room again, the same save goes through.
TEST(LinksFifosAndReadOnlyFiles, AFullDiskRefusesASaveInPlaceBeforeAnyOldByteChanges) {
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
            if (::chmod(folder.c_str(), 0755) != 0 || !test::writeFile(file, kOld) ||
                ::link(file.c_str(), second.c_str()) != 0)
                return 10;
            test::fill(folder);
            int failures = 0;
            test::ScopedMessages messages;
            if (writer.write(file)) failures |= 1;
            if (sprite && messages.shown() != std::vector<std::string>{"Unknown Error Saving Sprite."})
                failures |= 2;
            for (const std::string& name : {file, second}) {
                Bytes now;
                if (!readFileBytes(name, now) || now != kOld) failures |= 4;
            }
            if (entriesIn(folder) != 3) failures |= 8;
            fs::remove_all(folder + "/filler");
            if (!writer.write(file)) failures |= 16;
            Bytes one, two;
            if (!readFileBytes(file, one) || !readFileBytes(second, two) || one == kOld || one != two)
                failures |= 32;
            return failures;
        });
        if (result == test::kNoScratchFileSystem) GTEST_SKIP() << "no file system of its own can be mounted here";
        EXPECT_EQ(result, 0);
    }
}

// Anyone who may write a sticky folder besides its owner can plant a link
// there: everyone in a folder open to all, the members of a team folder (its
// group, or the users its ACL names). Root's save follows only its own links
// there and those of the folder's owner; another user's link is refused and
// nothing is written, also where it names nothing yet. Links elsewhere are
// followed whoever owns them.
TEST(LinksFifosAndReadOnlyFiles, ASaveFollowsNoOtherUsersLinkInASharedStickyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make links of other users";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to own the links";
    struct LinkCase {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        gid_t folderGroup;
        bool userInAcl;  // the folder's ACL lets the user write it
        uid_t linkOwner;
        bool toMissing;
        bool followed;
    };
    const uid_t user = nobody->uid;
    const gid_t team = nobody->gid;
    const LinkCase cases[] = {
        {"another user's link in a sticky open folder", 01777, 0, 0, false, user, false, false},
        {"another user's dangling link in a sticky open folder", 01777, 0, 0, false, user, true, false},
        {"root's own link in a sticky open folder", 01777, 0, 0, false, 0, false, true},
        {"the folder owner's link in its sticky open folder", 01777, user, 0, false, user, false, true},
        {"another user's link in a sticky folder only its owner writes", 01755, 0, 0, false, user, false, true},
        {"another user's link in an open folder", 0777, 0, 0, false, user, false, true},
        {"another user's link in an ordinary folder", 0755, 0, 0, false, user, false, true},
        {"a member's link in a sticky team folder", 01770, 0, team, false, user, false, false},
        {"a member's dangling link in a sticky team folder", 01770, 0, team, false, user, true, false},
        {"a link of a user the ACL lets write a sticky folder", 01755, 0, 0, true, user, false, false},
        {"the owner's link in its sticky team folder", 01770, user, team, false, user, false, true},
        {"root's own link in a sticky team folder", 01770, 0, team, false, 0, false, true},
        {"a member's link in a team folder that is not sticky", 0770, 0, team, false, user, false, true},
    };
    // rwx for the owner and the user, r-x for the group and others: the mode
    // shows the mask, so the group bits say that someone else may write.
    const std::string userMayWrite = aclValue({{kUserObj, 7, kNoId},
                                               {kUser, 7, user},
                                               {kGroupObj, 5, kNoId},
                                               {kMask, 7, kNoId},
                                               {kOtherEntry, 5, kNoId}});
    for (const Writer& writer : writers()) {
        const Bytes fresh = newFileOf(writer);

        for (const LinkCase& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            test::TempDir dir;
            const std::string shared = dir.file("shared"), target = dir.file("roots");
            ASSERT_TRUE(fs::create_directory(shared));
            giveTo(shared, c.folderOwner, c.folderGroup, c.folderMode);
            if (c.userInAcl) {
                ASSERT_EQ(::setxattr(shared.c_str(), "system.posix_acl_access", userMayWrite.data(),
                                     userMayWrite.size(), 0),
                          0)
                    << std::strerror(errno);
            }
            if (!c.toMissing) {
                ASSERT_TRUE(test::writeFile(target, kOld));
            }
            const std::string link = shared + "/mine.spr";
            fs::create_symlink(target, link);
            ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner == 0 ? 0 : nobody->gid), 0);

            test::ScopedMessages messages;
            EXPECT_EQ(writer.write(link), c.followed);
            if (std::string(writer.name) == "sprite") {
                EXPECT_EQ(messages.shown(), c.followed ? std::vector<std::string>{}
                                                       : std::vector<std::string>{"Unknown Error Saving Sprite."});
            }
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link).string(), target);
            EXPECT_EQ(entriesIn(shared), 1u);
            if (c.toMissing) {
                EXPECT_EQ(fs::exists(target), c.followed);
            } else {
                Bytes now;
                ASSERT_TRUE(readFileBytes(target, now));
                EXPECT_EQ(now, c.followed ? fresh : kOld);
            }
        }
    }
}

// A link to a folder in the middle of the path is judged as a last one is:
// in a sticky folder open to everyone, another user's link is refused and
// nothing is written where it leads, over an existing name or as a new one;
// the saver's own link there, the folder owner's, and a link in an ordinary
// folder are followed. As root and as an ordinary user.
TEST(LinksFifosAndReadOnlyFiles, ASaveFollowsNoOtherUsersFolderLinkOnThePath) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make links of other users";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to save as";
    enum class Owner { Saver, Other };
    struct FolderLinkCase {
        const char* name;
        mode_t folderMode;
        Owner folderOwner;
        Owner linkOwner;
        bool newName;
        bool followed;
    };
    const FolderLinkCase cases[] = {
        {"another user's link in a sticky open folder, to an existing name", 01777, Owner::Saver, Owner::Other,
         false, false},
        {"another user's link in a sticky open folder, to a new name", 01777, Owner::Saver, Owner::Other, true,
         false},
        {"the saver's own link in a sticky open folder", 01777, Owner::Other, Owner::Saver, false, true},
        {"the folder owner's link in its sticky open folder", 01777, Owner::Other, Owner::Other, true, true},
        {"another user's link in an ordinary folder", 0755, Owner::Other, Owner::Other, false, true},
    };
    for (const User& saver : {kRoot, *nobody}) {
        // Whoever the saver is not: `nobody` for root, another user for `nobody`.
        const User other = saver.uid == 0 ? *nobody : kOther;
        for (const Writer& writer : writers()) {
            const Bytes fresh = newFileOf(writer);
            for (const FolderLinkCase& c : cases) {
                SCOPED_TRACE(std::string(saver.uid == 0 ? "root, " : "nobody, ") + writer.name + ", " + c.name);
                test::TempDir dir;
                const std::string shared = dir.file("shared"), real = dir.file("real");
                const User& folderOwner = c.folderOwner == Owner::Saver ? saver : other;
                const User& linkOwner = c.linkOwner == Owner::Saver ? saver : other;
                ASSERT_TRUE(fs::create_directory(shared));
                giveTo(shared, folderOwner.uid, folderOwner.gid, c.folderMode);
                ASSERT_TRUE(fs::create_directory(real));
                giveTo(real, saver.uid, saver.gid, 0755);
                const std::string kept = real + "/saved";
                ASSERT_TRUE(test::writeFile(kept, kOld));
                giveTo(kept, saver.uid, saver.gid, 0644);
                fs::create_symlink(real, shared + "/dir");
                ASSERT_EQ(::lchown((shared + "/dir").c_str(), linkOwner.uid, linkOwner.gid), 0);
                const std::string name = c.newName ? "new" : "saved";

                const int answer = writeAs(saver, writer, shared + "/dir/" + name);

                const bool sprite = std::string(writer.name) == "sprite";
                EXPECT_EQ(answer, c.followed ? 1 : (sprite ? 2 : 0));
                EXPECT_EQ(entriesIn(shared), 1u);
                EXPECT_EQ(entriesIn(real), c.followed && c.newName ? 2u : 1u);
                Bytes now;
                ASSERT_TRUE(readFileBytes(kept, now));
                EXPECT_EQ(now, c.followed && !c.newName ? fresh : kOld);
                if (c.followed && c.newName) {
                    ASSERT_TRUE(readFileBytes(real + "/new", now));
                    EXPECT_EQ(now, fresh);
                    EXPECT_EQ(factsOf(real + "/new").uid, saver.uid);
                }
            }
        }
    }
}


// A saved file keeps its ACL and its extended attributes, saved by root or
// by its owner, and nobody gains a right: a file without an ACL gains none
// from its folder's default one. A file whose attributes its saver may not
// read takes the bytes in place, which keeps them.
TEST(LinksFifosAndReadOnlyFiles, ASaveKeepsTheFilesAclAndAttributes) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of other users to save";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to save as";
    const User user = *nobody;
    constexpr gid_t kUsers = 100;
    // rw for the owner and another user, nothing for the group or others: the
    // mode shows the mask, 0660, though the group may not read.
    const std::string ownerAndOther = aclValue({{kUserObj, 6, kNoId},
                                                {kUser, 6, kOther.uid},
                                                {kGroupObj, 0, kNoId},
                                                {kMask, 6, kNoId},
                                                {kOtherEntry, 0, kNoId}});
    const std::string folderDefault = aclValue({{kUserObj, 7, kNoId},
                                                {kUser, 7, user.uid},
                                                {kGroupObj, 5, kNoId},
                                                {kMask, 7, kNoId},
                                                {kOtherEntry, 5, kNoId}});
    struct AclCase {
        const char* name;
        User saver;
        User owner;
        gid_t group;
        mode_t mode;
        const std::string* acl;         // the file's ACL, if any
        const std::string* folderAcl;   // the folder's default ACL, if any
        bool inPlace;
    };
    const AclCase cases[] = {
        {"root's file with an ACL, saved by root", kRoot, kRoot, kUsers, 0600, &ownerAndOther, nullptr, false},
        {"a user's file with an ACL, saved by its owner", user, user, user.gid, 0600, &ownerAndOther, nullptr,
         false},
        {"root's file without an ACL in a folder with a default ACL", kRoot, kRoot, 0, 0644, nullptr,
         &folderDefault, false},
        {"a file its owner may write but not read", user, user, user.gid, 0200, nullptr, nullptr, true},
    };
    for (const Writer& writer : writers()) {
        const Bytes fresh = newFileOf(writer);
        for (const AclCase& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            test::TempDir dir;
            const std::string folder = dir.file("f"), file = folder + "/saved";
            ASSERT_TRUE(fs::create_directory(folder));
            giveTo(folder, c.owner.uid, c.owner.gid, 0755);
            ASSERT_TRUE(test::writeFile(file, kOld));
            giveTo(file, c.owner.uid, c.group, c.mode);
            const std::string note = "kept by every save";
            if (::setxattr(file.c_str(), "user.note", note.data(), note.size(), 0) != 0)
                GTEST_SKIP() << "this file system keeps no user attributes (" << std::strerror(errno) << ")";
            if (c.acl) {
                ASSERT_EQ(::setxattr(file.c_str(), "system.posix_acl_access", c.acl->data(), c.acl->size(), 0), 0)
                    << std::strerror(errno);
            }
            if (c.folderAcl) {
                ASSERT_EQ(::setxattr(folder.c_str(), "system.posix_acl_default", c.folderAcl->data(),
                                     c.folderAcl->size(), 0),
                          0)
                    << std::strerror(errno);
            }
            const auto attributes = attributesOf(file);
            const FileFacts before = factsOf(file);
            const ScopedUmask mask(022);

            EXPECT_EQ(writeAs(c.saver, writer, file), 1);

            const FileFacts after = factsOf(file);
            EXPECT_EQ(after.ino == before.ino, c.inPlace);
            EXPECT_EQ(after.uid, before.uid);
            EXPECT_EQ(after.gid, before.gid);
            EXPECT_EQ(octal(after.mode), octal(before.mode));
            EXPECT_EQ(attributesOf(file), attributes);
            ::chmod(file.c_str(), 0600);
            Bytes now;
            ASSERT_TRUE(readFileBytes(file, now));
            EXPECT_EQ(now, fresh);
            EXPECT_EQ(entriesIn(folder), 1u);
        }
    }
}

// A new file gets what its folder gives any file made there: the umask, or,
// where the folder has a default ACL, that ACL in the umask's place. A file
// saved into a private project folder is nobody else's to read but the users
// the folder names, as root and as a user.
TEST(LinksFifosAndReadOnlyFiles, ANewFileGetsWhatItsFolderGives) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save as another user";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to save as";
    // u::rw, g::---, o::---, u:OTHER:rw, m::rw
    const std::string privateFolder = aclValue({{kUserObj, 6, kNoId},
                                                {kUser, 6, kOther.uid},
                                                {kGroupObj, 0, kNoId},
                                                {kMask, 6, kNoId},
                                                {kOtherEntry, 0, kNoId}});
    struct FolderCase {
        const char* name;
        User saver;
        const std::string* folderAcl;  // the folder's default ACL, if any
        mode_t umask;
        mode_t mode;  // of the new file
    };
    const FolderCase cases[] = {
        {"root in a private project folder", kRoot, &privateFolder, 022, 0640},
        {"a user in a private project folder", *nobody, &privateFolder, 022, 0640},
        {"root in a plain folder, umask 027", kRoot, nullptr, 027, 0640},
        {"a user in a plain folder, umask 027", *nobody, nullptr, 027, 0640},
    };
    for (const Writer& writer : writers()) {
        for (const FolderCase& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            test::TempDir dir;
            const std::string folder = dir.file("project"), file = folder + "/new", made = folder + "/made";
            ASSERT_TRUE(fs::create_directory(folder));
            giveTo(folder, c.saver.uid, c.saver.gid, 0770);
            if (c.folderAcl) {
                ASSERT_EQ(::setxattr(folder.c_str(), "system.posix_acl_default", c.folderAcl->data(),
                                     c.folderAcl->size(), 0),
                          0)
                    << std::strerror(errno);
            }
            const ScopedUmask mask(c.umask);
            // What the system gives any file made there with the same mode.
            const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);

            EXPECT_EQ(writeAs(c.saver, writer, file), 1);

            const FileFacts now = factsOf(file);
            EXPECT_EQ(now.uid, c.saver.uid);
            EXPECT_EQ(octal(now.mode), octal(c.mode));
            EXPECT_EQ(octal(now.mode), octal(factsOf(made).mode));
            const auto attributes = attributesOf(file);
            EXPECT_EQ(attributes, attributesOf(made));
            EXPECT_EQ(attributes.count("system.posix_acl_access"), c.folderAcl ? 1u : 0u);
            EXPECT_EQ(entriesIn(folder), 2u);
        }
    }
}

// Where the system does not guard hard links, anyone may link into a shared
// sticky folder a file they can see, under a name another user saves to. A
// save through that name leaves the file elsewhere as it was: a new file
// takes the name, or, where none can stand for the old one (another user's
// file), the save is refused. As root and as a user.
TEST(LinksFifosAndReadOnlyFiles, AHardLinkInASharedFolderDoesNotSteerTheSave) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of other users";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to save as";
    struct HardLinkCase {
        const char* name;
        User saver;
        User owner;  // of the file elsewhere
        mode_t mode;
        mode_t folderMode;  // of the shared folder, root's
        bool saved;
    };
    const HardLinkCase cases[] = {
        {"root's private file linked into a sticky open folder, saved by root", kRoot, kRoot, 0600, 01777, true},
        {"a user's private file linked into a sticky open folder, saved by the user", *nobody, *nobody, 0600, 01777,
         true},
        {"another user's file the user may write, linked into a sticky open folder", *nobody, kOther, 0666, 01777,
         false},
        {"root's private file linked into a sticky team folder, saved by root", kRoot, kRoot, 0600, 01777 & ~07, true},
    };
    for (const Writer& writer : writers()) {
        const Bytes fresh = newFileOf(writer);
        for (const HardLinkCase& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            test::TempDir dir;
            const std::string home = dir.file("home"), elsewhere = home + "/private", shared = dir.file("shared");
            const std::string name = shared + "/art";
            ASSERT_TRUE(fs::create_directory(home));
            giveTo(home, c.owner.uid, c.owner.gid, 0700);
            ASSERT_TRUE(test::writeFile(elsewhere, kOld));
            giveTo(elsewhere, c.owner.uid, c.owner.gid, c.mode);
            ASSERT_TRUE(fs::create_directory(shared));
            giveTo(shared, 0, nobody->gid, c.folderMode);
            ASSERT_EQ(::link(elsewhere.c_str(), name.c_str()), 0);
            const FileFacts before = factsOf(elsewhere);

            const int answer = writeAs(c.saver, writer, name);

            const bool sprite = std::string(writer.name) == "sprite";
            EXPECT_EQ(answer, c.saved ? 1 : (sprite ? 2 : 0));
            Bytes now;
            ASSERT_TRUE(readFileBytes(elsewhere, now));
            EXPECT_EQ(now, kOld);
            const FileFacts kept = factsOf(elsewhere);
            EXPECT_EQ(kept.ino, before.ino);
            EXPECT_EQ(octal(kept.mode), octal(c.mode));
            ASSERT_TRUE(readFileBytes(name, now));
            EXPECT_EQ(now, c.saved ? fresh : kOld);
            const FileFacts there = factsOf(name);
            EXPECT_EQ(there.ino != before.ino, c.saved);
            EXPECT_EQ(there.uid, c.owner.uid);
            EXPECT_EQ(octal(there.mode), octal(c.mode));
            EXPECT_EQ(entriesIn(shared), 1u);
        }
    }
}
