// What a save keeps and gives on a machine that others use too: owners,
// groups, modes, ACLs and attributes, and the links and hard links that other
// users can put in shared folders.
#include "platform/core/SaveFile.h"
#include "support/SaveTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vorlet;
using namespace vorlet::test;
namespace fs = std::filesystem;

namespace {

struct ModeCase {
    const char* name;
    std::optional<mode_t> old;  // the mode of the file saved over; none for a new file
    mode_t umask;
    mode_t result;
};

// Saves over the case's file (first given to `owner`, when there is one)
// under the case's umask: while written, a file that replaces another is its
// owner's alone and a new one has its final mode; the saved file has the
// case's mode.
void expectSaveModes(const ModeCase& c, const std::optional<User>& owner = std::nullopt) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir.file("saved");
    if (c.old) {
        ASSERT_TRUE(test::writeFile(path, kOld));
        if (owner) {
            giveTo(path, owner->uid, owner->gid, *c.old);
        } else {
            ASSERT_EQ(::chmod(path.c_str(), *c.old), 0);
        }
        ASSERT_EQ(octal(factsOf(path).mode), octal(*c.old));
    }
    const ScopedUmask mask(c.umask);
    // The mode of the file being written, once the new bytes are in it: what
    // another user could open while the save goes on.
    std::vector<std::string> whileWritten;
    const ScopedSaveHook hook([&](SaveStep step, int folder, const std::string& name) {
        if (step != SaveStep::Written) return;
        struct stat st {};
        whileWritten.push_back(::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                   ? octal(st.st_mode & 07777)
                                   : "missing");
    });
    ASSERT_TRUE(saveFileBytes(path, kNew));
    EXPECT_EQ(whileWritten, std::vector<std::string>{c.old ? "0600" : octal(c.result)});
    EXPECT_EQ(octal(factsOf(path).mode), octal(c.result));
    EXPECT_EQ(contentOf(path), kNew);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

}  // namespace

// A replaced file keeps its mode; a file with any write bit is replaced.
TEST(SaveFileOnASharedMachine, AWritableModeIsKeptAndReplaced) {
    for (mode_t mode : {0644u, 0600u, 0640u, 0200u}) {
        SCOPED_TRACE(octal(mode));
        test::TempDir dir;
        const std::string path = dir.file("p.tga");
        ASSERT_TRUE(test::writeFile(path, kOld));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const ino_t before = factsOf(path).ino;
        EXPECT_TRUE(saveFileBytes(path, kNew));
        const FileFacts now = factsOf(path);
        EXPECT_EQ(octal(now.mode), octal(mode));
        EXPECT_NE(now.ino, before);
        // Readable again, whoever runs the tests.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        EXPECT_EQ(contentOf(path), kNew);
    }
}

// A folder its user may write but not list (mode 0300): the save puts the
// file in place and says so, new or over the user's own file.
TEST(SaveFileOnASharedMachine, AnOrdinaryUserSavesIntoAFolderItCannotList) {
    const std::optional<User> user = ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no user 'nobody' to save as";
    test::TempDir dir;
    const std::string folder = dir.file("drop");
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_TRUE(test::writeFile(folder + "/own", kOld));
    ASSERT_EQ(::chown(folder.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chown((folder + "/own").c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);

    EXPECT_EQ(saveAs(*user, [&] { return saveFileBytes(folder + "/new", kNew); }), 1);
    EXPECT_EQ(saveAs(*user, [&] { return saveFileBytes(folder + "/own", kNew); }), 1);

    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    for (const char* name : {"new", "own"}) {
        Bytes now;
        ASSERT_TRUE(readFileBytes(folder + "/" + name, now)) << name;
        EXPECT_EQ(now, kNew) << name;
    }
    EXPECT_EQ(entriesIn(folder), 2u);
}

// In a folder open to all, another user's file that this user may not write
// is refused and keeps its bytes, owner and mode.
TEST(SaveFileOnASharedMachine, AnOrdinaryUserCannotReplaceAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user to try";
    const std::optional<User> user = ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no user 'nobody' to save as";
    test::TempDir dir;
    const std::string folder = dir.file("open");
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string file = folder + "/theirs";
    ASSERT_TRUE(test::writeFile(file, kOld));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(saveAs(*user, [&] { return saveFileBytes(file, kNew); }), 0);

    Bytes now;
    ASSERT_TRUE(readFileBytes(file, now));
    EXPECT_EQ(now, kOld);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(entriesIn(folder), 1u);
}

// Another user who opens a save's temporary file keeps reading it through
// that descriptor, whatever its mode becomes: a file that replaces another is
// its owner's alone, whatever the umask, until the bytes are written. The
// saved file has the old file's mode, never with set-user-ID or set-group-ID
// (the sticky bit stays). A new file is made as `touch` makes one, with what
// the umask leaves of 0666, and never has another mode.
TEST(SaveFileOnASharedMachine, ASaveIsItsOwnersAloneUntilWritten) {
    const ModeCase cases[] = {
        {"own 0600 file", 0600, 022, 0600},
        {"own 0600 file, umask 0", 0600, 0, 0600},
        {"own 0644 file", 0644, 022, 0644},
        {"own 0640 file, umask 077", 0640, 077, 0640},
        {"own 02775 file", 02775, 022, 0775},
        {"own 06755 file", 06755, 022, 0755},
        {"own 01644 file", 01644, 022, 01644},
        {"new file", std::nullopt, 022, 0644},
        {"new file, umask 0", std::nullopt, 0, 0666},
        {"new file, umask 027", std::nullopt, 027, 0640},
    };
    for (const ModeCase& c : cases) expectSaveModes(c);
}

// Root saving over another user's set-user-ID program leaves the user's file
// without its set-ID bits: the new contents are not the program they were
// given to.
TEST(SaveFileOnASharedMachine, RootSavingOverAnotherUsersSetIdFileDropsTheSetIdBits) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user to save over";
    const std::optional<User> user = ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no user 'nobody' to own the file";
    expectSaveModes({"another user's 06755 file", 06755, 022, 0755}, user);
    expectSaveModes({"another user's 02755 file", 02755, 022, 0755}, user);
}

// A save keeps the file's owner, group, mode and every name it has, whoever
// saves it: root fixing a user's file leaves it the user's, a user writing
// another user's file does not take it, and a second name of the file sees
// the new bytes. Where a new file cannot keep all that, the bytes go into the
// file itself (its inode stays).
TEST(SaveFileOnASharedMachine, ASaveKeepsTheFilesOwnerGroupAndNames) {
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

    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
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

        EXPECT_EQ(saveAs(c.saver, [&] { return saveFileBytes(file, kNew); }), 1);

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
            EXPECT_EQ(bytes, kNew) << e.path();
        }
        EXPECT_EQ(entriesIn(folder), entries);
    }
}

// Anyone who may write a shared sticky folder besides its owner (everyone in
// a folder open to all, a team folder's group) can put a file there under a
// name another user will save to, as the system's own guard, where it is on,
// knows: it refuses such a file to any open that may create it. The save
// takes there only the saver's own files and the folder owner's. Another
// user's file is refused, even one the saver may write: neither written into
// nor replaced, it keeps its bytes, owner, mode and inode, and nothing is left
// beside it. In a folder that is not sticky, another user's file is saved as
// anywhere else.
TEST(SaveFileOnASharedMachine, ASaveTakesNoOtherUsersFileInASharedStickyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of other users to save over";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to save as";
    // Root; the ordinary user, a member of every team folder here; and
    // another user, whose files the ordinary user may write (0666).
    enum class Who { Root, User, Other };
    const auto user = [&](Who who) { return who == Who::Root ? kRoot : who == Who::User ? *nobody : kOther; };
    struct StickyCase {
        const char* name;
        Who saver;
        Who folderOwner;
        Who fileOwner;
        mode_t fileMode;
        bool sticky;
        bool saved;
        bool inPlace;  // where saved: a user cannot give a new file another user's name
    };
    const StickyCase cases[] = {
        {"root over another user's 0666 file", Who::Root, Who::Root, Who::User, 0666, true, false, false},
        {"a user over another user's 0666 file", Who::User, Who::Root, Who::Other, 0666, true, false, false},
        {"a user's own file", Who::User, Who::Root, Who::User, 0644, true, true, false},
        {"root's own file", Who::Root, Who::Root, Who::Root, 0644, true, true, false},
        {"the folder owner's 0666 file, saved by a user", Who::User, Who::Other, Who::Other, 0666, true, true, true},
        {"the folder owner's 0666 file, saved by root", Who::Root, Who::User, Who::User, 0666, true, true, false},
        {"root over another user's 0666 file, not sticky", Who::Root, Who::Root, Who::User, 0666, false, true,
         false},
        {"a user over another user's 0666 file, not sticky", Who::User, Who::Root, Who::Other, 0666, false, true,
         true},
    };
    struct Folder {
        const char* name;
        mode_t mode;  // when sticky
    };
    for (const Folder& kind : {Folder{"a folder open to all", 01777}, Folder{"a team folder", 01770}}) {
        for (const StickyCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", in " + kind.name);
            test::TempDir dir;
            const std::string folder = dir.file("shared"), file = folder + "/saved";
            const User saver = user(c.saver), owner = user(c.fileOwner);
            ASSERT_TRUE(fs::create_directory(folder));
            giveTo(folder, user(c.folderOwner).uid, nobody->gid, c.sticky ? kind.mode : kind.mode & ~S_ISVTX);
            ASSERT_TRUE(test::writeFile(file, kOld));
            giveTo(file, owner.uid, owner.gid, c.fileMode);
            const FileFacts before = factsOf(file);
            const ScopedUmask mask(022);

            EXPECT_EQ(saveAs(saver, [&] { return saveFileBytes(file, kNew); }), c.saved ? 1 : 0);

            EXPECT_EQ(contentOf(file), c.saved ? kNew : kOld);
            const FileFacts now = factsOf(file);
            EXPECT_EQ(ownerGroupAndMode(now), ownerGroupAndMode(before));
            EXPECT_EQ(now.ino == before.ino, !c.saved || c.inPlace);
            EXPECT_EQ(entriesIn(folder), 1u);
        }
    }
}

// Anyone who may write a sticky folder besides its owner can plant a link
// there: everyone in a folder open to all, the members of a team folder (its
// group, or the users its ACL names). Root's save follows only its own links
// there and those of the folder's owner; another user's link is refused and
// nothing is written, also where it names nothing yet. Links elsewhere are
// followed whoever owns them.
TEST(SaveFileOnASharedMachine, ASaveFollowsNoOtherUsersLinkInASharedStickyFolder) {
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
    const std::string userMayWrite = userMayWriteAcl(user);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string shared = dir.file("shared"), target = dir.file("roots");
        ASSERT_TRUE(fs::create_directory(shared));
        giveTo(shared, c.folderOwner, c.folderGroup, c.folderMode);
        if (c.userInAcl) setAcl(shared, AclKind::Access, userMayWrite);
        if (!c.toMissing) {
            ASSERT_TRUE(test::writeFile(target, kOld));
        }
        const std::string link = shared + "/mine.spr";
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner == 0 ? 0 : nobody->gid), 0);

        EXPECT_EQ(saveFileBytes(link, kNew), c.followed);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), target);
        EXPECT_EQ(entriesIn(shared), 1u);
        if (c.toMissing) {
            EXPECT_EQ(fs::exists(target), c.followed);
        } else {
            Bytes now;
            ASSERT_TRUE(readFileBytes(target, now));
            EXPECT_EQ(now, c.followed ? kNew : kOld);
        }
    }
}

// A link to a folder in the middle of the path is judged as a last one is:
// in a sticky folder open to everyone, another user's link is refused and
// nothing is written where it leads, over an existing name or as a new one;
// the saver's own link there, the folder owner's, and a link in an ordinary
// folder are followed. As root and as an ordinary user.
TEST(SaveFileOnASharedMachine, ASaveFollowsNoOtherUsersFolderLinkOnThePath) {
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
        for (const FolderLinkCase& c : cases) {
            SCOPED_TRACE(std::string(saver.uid == 0 ? "root, " : "nobody, ") + c.name);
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

            const int answer = saveAs(saver, [&] { return saveFileBytes(shared + "/dir/" + name, kNew); });
            EXPECT_EQ(answer, c.followed ? 1 : 0);
            EXPECT_EQ(entriesIn(shared), 1u);
            EXPECT_EQ(entriesIn(real), c.followed && c.newName ? 2u : 1u);
            Bytes now;
            ASSERT_TRUE(readFileBytes(kept, now));
            EXPECT_EQ(now, c.followed && !c.newName ? kNew : kOld);
            if (c.followed && c.newName) {
                ASSERT_TRUE(readFileBytes(real + "/new", now));
                EXPECT_EQ(now, kNew);
                EXPECT_EQ(factsOf(real + "/new").uid, saver.uid);
            }
        }
    }
}

// A saved file keeps its ACL and its extended attributes, saved by root or
// by its owner, and nobody gains a right: a file without an ACL gains none
// from its folder's default one, and a program's capabilities are not given
// to its new bytes. A file whose attributes its saver may not read, or may
// not give a new file, takes the bytes in place, which keeps them.
TEST(SaveFileOnASharedMachine, ASaveKeepsTheFilesAclAndAttributes) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of other users to save";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to save as";
    const User user = *nobody;
    constexpr gid_t kUsers = 100;
    const std::string ownerAndOther = ownerAndOtherAcl();
    const std::string folderDefault = userMayWriteAcl(user.uid);
    // An attribute with what the save does with it.
    struct Mark {
        const char* name;
        std::string value;
        bool kept;
    };
    // cap_net_raw, permitted and effective: a right given to the old bytes
    // as a program, which new bytes must not inherit.
    ByteWriter raw;
    for (std::uint32_t word : {0x02000001u, 1u << 13, 0u, 0u, 0u}) raw.u32(word);
    const Mark capability{"security.capability", std::string(raw.bytes().begin(), raw.bytes().end()), false};
    // Kept: where a new file cannot be given it, the bytes go into the file.
    const Mark rootsMark{"security.vorlet", "given by root", true};
    struct AclCase {
        const char* name;
        User saver;
        User owner;
        gid_t group;
        mode_t mode;
        const std::string* acl;         // the file's ACL, if any
        const std::string* folderAcl;   // the folder's default ACL, if any
        bool inPlace;
        const Mark* mark = nullptr;     // a further attribute root gives the file
    };
    const AclCase cases[] = {
        {"root's file with an ACL, saved by root", kRoot, kRoot, kUsers, 0600, &ownerAndOther, nullptr, false},
        {"a user's file with an ACL, saved by its owner", user, user, user.gid, 0600, &ownerAndOther, nullptr,
         false},
        {"root's file without an ACL in a folder with a default ACL", kRoot, kRoot, 0, 0644, nullptr,
         &folderDefault, false},
        {"a file its owner may write but not read", user, user, user.gid, 0200, nullptr, nullptr, true},
        {"root's program with a capability, saved by root", kRoot, kRoot, 0, 0755, nullptr, nullptr, false,
         &capability},
        {"a user's file with an attribute only root may give, saved by its owner", user, user, user.gid, 0644,
         nullptr, nullptr, true, &rootsMark},
    };
    for (const AclCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string folder = dir.file("f"), file = folder + "/saved";
        ASSERT_TRUE(fs::create_directory(folder));
        giveTo(folder, c.owner.uid, c.owner.gid, 0755);
        ASSERT_TRUE(test::writeFile(file, kOld));
        giveTo(file, c.owner.uid, c.group, c.mode);
        const std::string note = "kept by every save";
        if (::setxattr(file.c_str(), "user.note", note.data(), note.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no user attributes (" << std::strerror(errno) << ")";
        if (c.acl) setAcl(file, AclKind::Access, *c.acl);
        if (c.folderAcl) setAcl(folder, AclKind::Default, *c.folderAcl);
        if (c.mark) {
            ASSERT_EQ(::setxattr(file.c_str(), c.mark->name, c.mark->value.data(), c.mark->value.size(), 0), 0)
                << c.mark->name << ": " << std::strerror(errno);
        }
        auto attributes = attributesOf(file);
        if (c.mark && !c.mark->kept) attributes.erase(c.mark->name);
        const FileFacts before = factsOf(file);
        const ScopedUmask mask(022);

        EXPECT_EQ(saveAs(c.saver, [&] { return saveFileBytes(file, kNew); }), 1);

        const FileFacts after = factsOf(file);
        EXPECT_EQ(after.ino == before.ino, c.inPlace);
        EXPECT_EQ(ownerGroupAndMode(after), ownerGroupAndMode(before));
        EXPECT_EQ(attributesOf(file), attributes);
        ::chmod(file.c_str(), 0600);
        Bytes now;
        ASSERT_TRUE(readFileBytes(file, now));
        EXPECT_EQ(now, kNew);
        EXPECT_EQ(entriesIn(folder), 1u);
    }
}

// A new file gets what its folder gives any file made there, as `touch`
// makes one: the umask, or, where the folder has a default ACL, that ACL in
// the umask's place; a set-group-ID folder gives its group. A file saved into
// a private project folder is nobody else's to read but the users the folder
// names; one saved where a team's ACL lets it write is the team's to write.
// As root and as a user.
TEST(SaveFileOnASharedMachine, ANewFileGetsWhatItsFolderGives) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save as another user";
    const std::optional<User> nobody = ordinaryUser();
    if (!nobody) GTEST_SKIP() << "there is no user 'nobody' to save as";
    const gid_t team = kOther.gid;
    const std::string privateFolder = ownerAndOtherAcl();
    // rwx for the owner and the team, r-x for the group and others.
    const std::string teamMayWrite = aclValue({{kUserObj, 7, kNoId},
                                               {kGroupObj, 5, kNoId},
                                               {kGroup, 7, team},
                                               {kMask, 7, kNoId},
                                               {kOtherEntry, 5, kNoId}});
    struct FolderCase {
        const char* name;
        const std::string* folderAcl;  // the folder's default ACL, if any
        bool setGroupId;               // the folder is the team's and gives its group
        mode_t umask;
        mode_t mode;  // of the new file; with an ACL, the group bits are its mask
    };
    const FolderCase cases[] = {
        {"a private project folder", &privateFolder, false, 022, 0660},
        {"a plain folder, umask 027", nullptr, false, 027, 0640},
        {"a plain folder, umask 002", nullptr, false, 002, 0664},
        {"a set-group-ID folder, umask 002", nullptr, true, 002, 0664},
        {"a folder whose default ACL lets a team write", &teamMayWrite, false, 022, 0664},
        {"a plain folder, umask 022", nullptr, false, 022, 0644},
        {"a plain folder, umask 077", nullptr, false, 077, 0600},
    };
    for (const User& saver : {kRoot, *nobody}) {
        for (const FolderCase& c : cases) {
            SCOPED_TRACE(std::string(saver.uid == 0 ? "root in " : "a user in ") + c.name);
            test::TempDir dir;
            const std::string folder = dir.file("project"), file = folder + "/new", made = folder + "/made";
            ASSERT_TRUE(fs::create_directory(folder));
            if (c.setGroupId) {
                giveTo(folder, saver.uid, team, 02770);
            } else {
                giveTo(folder, saver.uid, saver.gid, 0770);
            }
            if (c.folderAcl) setAcl(folder, AclKind::Default, *c.folderAcl);
            const ScopedUmask mask(c.umask);

            // Beside it, what the system gives any file the saver makes there.
            EXPECT_EQ(saveAs(saver,
                             [&] {
                                 const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                                 return fd >= 0 && ::close(fd) == 0 && saveFileBytes(file, kNew);
                             }),
                      1);

            const FileFacts now = factsOf(file), reference = factsOf(made);
            EXPECT_EQ(now.uid, saver.uid);
            EXPECT_EQ(now.gid, c.setGroupId ? team : saver.gid);
            EXPECT_EQ(octal(now.mode), octal(c.mode));
            EXPECT_EQ(ownerGroupAndMode(now), ownerGroupAndMode(reference));
            const auto attributes = attributesOf(file);
            EXPECT_EQ(attributes, attributesOf(made));
            EXPECT_EQ(attributes.count("system.posix_acl_access"), c.folderAcl ? 1u : 0u);
            EXPECT_EQ(contentOf(file), kNew);
            EXPECT_EQ(entriesIn(folder), 2u);
        }
    }
}

// Where the system does not guard hard links, anyone may link into a shared
// sticky folder a file they can see, under a name another user saves to. A
// save through that name leaves the file elsewhere as it was: a new file
// takes the name, or, where none can stand for the old one (another user's
// file), the save is refused. As root and as a user.
TEST(SaveFileOnASharedMachine, AHardLinkInASharedFolderDoesNotSteerTheSave) {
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
    for (const HardLinkCase& c : cases) {
        SCOPED_TRACE(c.name);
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

        const int answer = saveAs(c.saver, [&] { return saveFileBytes(name, kNew); });
        EXPECT_EQ(answer, c.saved ? 1 : 0);
        Bytes now;
        ASSERT_TRUE(readFileBytes(elsewhere, now));
        EXPECT_EQ(now, kOld);
        const FileFacts kept = factsOf(elsewhere);
        EXPECT_EQ(kept.ino, before.ino);
        EXPECT_EQ(octal(kept.mode), octal(c.mode));
        ASSERT_TRUE(readFileBytes(name, now));
        EXPECT_EQ(now, c.saved ? kNew : kOld);
        const FileFacts there = factsOf(name);
        EXPECT_EQ(there.ino != before.ino, c.saved);
        EXPECT_EQ(there.uid, c.owner.uid);
        EXPECT_EQ(octal(there.mode), octal(c.mode));
        EXPECT_EQ(entriesIn(shared), 1u);
    }
}
