/*
 * Carries out the save-test helpers: running a save in a forked child that may drop to another
 * user, reading a file's bytes, owner, group and mode, and building, setting and listing POSIX
 * ACLs and extended attributes. saveAs folds the child's result into its exit status, so the child
 * ends through _exit with bits the parent reads back. The ACL helpers build the binary value that
 * setAcl writes straight into system.posix_acl_access or system.posix_acl_default.
 */
#include "support/SaveTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vorlet::test {

std::optional<User> ordinaryUser() {
    // A runner that is not root is already ordinary and keeps its own effective IDs; only root
    // turns to `nobody`, and with no such account there is no ordinary user.
    if (::geteuid() != 0) return User{::geteuid(), ::getegid()};
    const passwd* pw = ::getpwnam("nobody");
    if (!pw) return std::nullopt;
    return User{pw->pw_uid, pw->pw_gid};
}

int saveAs(const User& user, const std::function<bool()>& save) {
    // Flushes stdio before fork so output still buffered is not written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups are dropped first and the gid set before the uid, since after setuid the child
        // may no longer change either; any failure exits with 99, which the parent turns into -1.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
            ::_exit(99);
        // Captures the messages the save shows, so that bit 2 can report whether there were any.
        ScopedMessages messages;
        const bool saved = save();
        ::_exit((saved ? 1 : 0) | (messages.shown().empty() ? 0 : 2));
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal all give -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

std::size_t entriesIn(const std::string& folder) {
    std::size_t n = 0;
    // Counts only the top level; the iterator skips . and .. and throws when the folder cannot be
    // opened.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

Bytes contentOf(const std::string& path) {
    Bytes bytes;
    EXPECT_TRUE(readFileBytes(path, bytes)) << path;
    return bytes;
}

std::string octal(mode_t mode) {
    char text[16];
    // A leading 0 then octal digits: 0644 gives "0644", 04755 gives "04755".
    std::snprintf(text, sizeof text, "0%o", unsigned(mode));
    return text;
}

FileFacts factsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Masking with 07777 drops the file type and keeps the permission, set-ID and sticky bits.
    return {st.st_uid, st.st_gid, mode_t(st.st_mode & 07777), st.st_ino};
}

std::string ownerGroupAndMode(const FileFacts& facts) {
    return std::to_string(facts.uid) + ":" + std::to_string(facts.gid) + " " + octal(facts.mode);
}

void giveTo(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    // The owner goes first because chown clears set-ID bits that chmod then sets; a failed ASSERT
    // returns from this helper only.
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

std::string aclValue(const std::vector<AclEntry>& entries) {
    ByteWriter w;
    // Version word 2, then per entry its tag, permissions and id, 8 bytes each: five entries make
    // 4 + 40 = 44 bytes.
    w.u32(2);
    for (const AclEntry& e : entries) {
        w.u16(e.tag);
        w.u16(e.perm);
        w.u32(e.id);
    }
    return std::string(w.bytes().begin(), w.bytes().end());
}

std::string ownerAndOtherAcl() {
    // kNoId marks the entries that carry no id of their own; the mask of 6 caps the named entry at
    // rw.
    return aclValue({{kUserObj, 6, kNoId},
                     {kUser, 6, kOther.uid},
                     {kGroupObj, 0, kNoId},
                     {kMask, 6, kNoId},
                     {kOtherEntry, 0, kNoId}});
}

std::string userMayWriteAcl(uid_t user) {
    return aclValue({{kUserObj, 7, kNoId},
                     {kUser, 7, user},
                     {kGroupObj, 5, kNoId},
                     {kMask, 7, kNoId},
                     {kOtherEntry, 5, kNoId}});
}

void setAcl(const std::string& path, AclKind kind, const std::string& value) {
    const char* name = kind == AclKind::Access ? "system.posix_acl_access" : "system.posix_acl_default";
    ASSERT_EQ(::setxattr(path.c_str(), name, value.data(), value.size(), 0), 0)
        << path << ", " << name << ": " << std::strerror(errno);
}

std::map<std::string, std::string> attributesOf(const std::string& path) {
    std::map<std::string, std::string> all;
    std::string names(65536, '\0');
    // Names come back NUL-separated in one buffer; the l-forms read a symbolic link itself rather
    // than what it points to.
    const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
    EXPECT_GE(size, 0) << path;
    // Steps past each name and its NUL; a failed list (-1) or an empty one skips the loop.
    for (std::size_t at = 0; size > 0 && at < std::size_t(size); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        std::string value(65536, '\0');
        const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
        EXPECT_GE(got, 0) << name;
        // A failed read keeps an empty value rather than resizing by a negative length.
        value.resize(std::size_t(std::max<ssize_t>(got, 0)));
        all[name] = value;
    }
    return all;
}

}  // namespace vorlet::test
