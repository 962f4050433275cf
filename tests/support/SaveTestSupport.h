#pragma once
// Helpers for the tests of saving files: other users, modes, ACLs and
// attributes, and a look inside a save while it runs.

#include "platform/core/Bytes.h"
#include "platform/core/SaveFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace vorlet::test {

struct User {
    uid_t uid;
    gid_t gid;
};
inline constexpr User kRoot{0, 0};
// A user with no name on the machine, owning what `nobody` may not change.
inline constexpr User kOther{4242, 4242};

// The bytes a test's file holds before a save, and the bytes it saves.
inline const Bytes kOld = {'o', 'l', 'd'};
inline const Bytes kNew = {'n', 'e', 'w', '!'};

// An ordinary user: `nobody` when the tests run as root, else whoever runs them.
std::optional<User> ordinaryUser();

// Runs `save` in a child process as `user`. Answers 1 when it saved, 0 when
// it refused, plus 2 when it showed a message; -1 when the child could not
// become the user.
int saveAs(const User& user, const std::function<bool()>& save);

// The entries of `folder`.
std::size_t entriesIn(const std::string& folder);

// The bytes of `path`; a test failure when it cannot be read.
Bytes contentOf(const std::string& path);

// Installs a save hook for the lifetime of the object.
class ScopedSaveHook {
public:
    explicit ScopedSaveHook(SaveHook hook) : previous_(setSaveHook(std::move(hook))) {}
    ~ScopedSaveHook() { setSaveHook(std::move(previous_)); }
    ScopedSaveHook(const ScopedSaveHook&) = delete;
    ScopedSaveHook& operator=(const ScopedSaveHook&) = delete;

private:
    SaveHook previous_;
};

// Sets the process's umask for the lifetime of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

std::string octal(mode_t mode);

// Owner, group, mode (with the set-ID and sticky bits) and inode of `path`.
struct FileFacts {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    ino_t ino = 0;
};
FileFacts factsOf(const std::string& path);
// "uid:gid mode", to compare two files' owner, group and mode at once.
std::string ownerGroupAndMode(const FileFacts& facts);

// Gives `path` to the owner and group, then the mode (a change of owner
// clears the set-ID bits).
void giveTo(const std::string& path, uid_t uid, gid_t gid, mode_t mode);

// A POSIX ACL as the system stores it in system.posix_acl_access and
// system.posix_acl_default.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
};
inline constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10,
                               kOtherEntry = 0x20;
inline constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
std::string aclValue(const std::vector<AclEntry>& entries);

// rw for the owner and kOther, nothing for the group or others: a file's
// mode shows the mask, 0660, though its group may not read it.
std::string ownerAndOtherAcl();

// rwx for the owner and `user`, r-x for the group and others: a folder's
// mode shows the mask, so its group bits say that someone else may write.
std::string userMayWriteAcl(uid_t user);

// Gives `path` the ACL `value`: the one its own access goes by, or, for a
// folder, the default one that files made there start from.
enum class AclKind { Access, Default };
void setAcl(const std::string& path, AclKind kind, const std::string& value);

// Every extended attribute of `path`, by name.
std::map<std::string, std::string> attributesOf(const std::string& path);

}  // namespace vorlet::test
