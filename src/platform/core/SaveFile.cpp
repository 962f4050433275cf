#include "platform/core/SaveFile.h"
#include "platform/core/ReadWhole.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/btrfs_tree.h>
#include <linux/magic.h>
#include <optional>
#include <random>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vorlet {

namespace {

SaveHook saveHook;

void callSaveHook(SaveStep step, int folder, const std::string& name) {
    if (saveHook) saveHook(step, folder, name);
}

// A descriptor, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // False when closing reports an error (a delayed write that failed).
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

// Where a save writes: a folder held open and a name in it. `seen` is what
// the name was when looked at, links not followed.
struct Place {
    Descriptor folder;
    std::string name;
    bool exists = false;
    struct stat seen {};
};

std::deque<std::string> partsOf(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

Descriptor openRoot(const std::string& path) {
    return Descriptor(::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// A sticky folder that others than its owner may write: everyone (/tmp), or
// a group or the users its ACL names (a team folder; with an ACL the group
// bits are its mask). Anyone of them can put a link there, under a name
// another user will save to.
bool sharedSticky(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & (S_IWGRP | S_IWOTH));
}

// A link in a shared sticky folder is followed only when it is the saver's
// or the folder owner's.
bool mayFollow(int folder, const struct stat& link) {
    struct stat st {};
    if (::fstat(folder, &st) != 0) return false;
    return !sharedSticky(st) || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

std::optional<std::string> linkText(int link) {
    std::string text(4096, '\0');
    const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Walks `path` one part at a time by descriptors, so that each link met is
// judged in the folder that holds it and nothing on the way can change
// between the look and the step. The last part need not exist.
std::optional<Place> findPlace(const std::string& path) {
    // A name that ends in "/" can only be a folder.
    if (path.empty() || path.back() == '/') return std::nullopt;
    Descriptor folder = openRoot(path);
    std::deque<std::string> parts = partsOf(path);
    // The same bound the system puts on the links of one path.
    constexpr int kMaxLinks = 40;
    int links = 0;
    while (folder && !parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        if (part == "." || part == "..") {
            // "." or ".." at the end names a folder, never a file to save.
            if (last) return std::nullopt;
            folder = Descriptor(::openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            continue;
        }
        Descriptor node(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node) {
            if (last && errno == ENOENT) return Place{std::move(folder), part, false, {}};
            return std::nullopt;
        }
        struct stat st {};
        if (::fstat(node.get(), &st) != 0) return std::nullopt;
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks || !mayFollow(folder.get(), st)) return std::nullopt;
            const std::optional<std::string> text = linkText(node.get());
            // A last link whose text ends in "/" can only lead to a folder.
            if (!text || (last && text->back() == '/')) return std::nullopt;
            const std::deque<std::string> more = partsOf(*text);
            // A last link to "/" leads to the root folder.
            if (last && more.empty()) return std::nullopt;
            parts.insert(parts.begin(), more.begin(), more.end());
            if (text->front() == '/') folder = openRoot(*text);
            continue;
        }
        if (last) return Place{std::move(folder), part, true, st};
        if (!S_ISDIR(st.st_mode)) return std::nullopt;
        folder = std::move(node);
    }
    return std::nullopt;
}

// A file's extended attributes, its ACL among them, by name.
using Attributes = std::vector<std::pair<std::string, std::vector<char>>>;

// Names of the attributes `fd` has; none where the file system keeps none.
std::optional<std::vector<std::string>> attributeNames(int fd) {
    const auto list = readWhole([fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); });
    if (!list) {
        if (errno == ENOTSUP) return std::vector<std::string>{};
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list->size();) {
        names.emplace_back(list->data() + at);
        at += names.back().size() + 1;
    }
    return names;
}

// These speak for the old bytes only: rights given to them as a program,
// and their measured hash.
bool describesTheOldBytes(const std::string& name) {
    return name == "security.capability" || name == "security.ima" || name == "security.evm";
}

// What of the attributes of `fd` a new file is to carry; none when any of
// them cannot be read (a user.* attribute of a file the user may not read).
std::optional<Attributes> attributesToKeep(int fd) {
    const std::optional<std::vector<std::string>> names = attributeNames(fd);
    if (!names) return std::nullopt;
    Attributes kept;
    for (const std::string& name : *names) {
        if (describesTheOldBytes(name)) continue;
        auto value = readWhole([&](char* buffer, std::size_t size) {
            return ::fgetxattr(fd, name.c_str(), buffer, size);
        });
        if (!value) return std::nullopt;
        kept.emplace_back(name, std::move(*value));
    }
    return kept;
}

// Gives `fd` exactly the attributes of the old file: a new file may have
// brought some of its own, such as an ACL from its folder's default one.
bool giveAttributes(int fd, const Attributes& attributes) {
    const std::optional<std::vector<std::string>> names = attributeNames(fd);
    if (!names) return false;
    for (const std::string& name : *names) {
        const bool kept = std::any_of(attributes.begin(), attributes.end(),
                                      [&](const auto& a) { return a.first == name; });
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0) return false;
    }
    for (const auto& [name, value] : attributes)
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    return true;
}

// The file a save replaces, open for writing: the system's own check that
// the user may write it, and the descriptor a save in place writes through.
struct OldFile {
    Descriptor fd;
    struct stat st {};
    // What a new file must carry; none when it cannot be read.
    std::optional<Attributes> attributes;
};

// Opens the file looked at in `place`. A name that has since become a link,
// or names another file, is refused: the save looked at another one.
std::optional<OldFile> openOldFile(const Place& place) {
    // Opened without waiting: something put there meanwhile may be a FIFO.
    OldFile old;
    old.fd = Descriptor(::openat(place.folder.get(), place.name.c_str(),
                                 O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!old.fd || ::fstat(old.fd.get(), &old.st) != 0 || !S_ISREG(old.st.st_mode) ||
        old.st.st_dev != place.seen.st_dev || old.st.st_ino != place.seen.st_ino)
        return std::nullopt;
    const int flags = ::fcntl(old.fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(old.fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
    old.attributes = attributesToKeep(old.fd.get());
    return old;
}

// Root may write anything: for root the mode's write bits say whether the
// file was marked read-only.
bool markedReadOnlyForRoot(const struct stat& st) {
    return ::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A save makes new contents: a set-user-ID or set-group-ID bit would hand
// them the owner's or the group's rights unasked.
mode_t withoutSetId(mode_t mode) { return mode & 07777 & ~mode_t(S_ISUID | S_ISGID); }

// The bytes of `pieces` from `from` up to `to`, written at the same offset.
bool writeRange(int fd, const WritePieces& pieces, std::uint64_t from, std::uint64_t to) {
    WritePieces range;
    std::uint64_t at = 0;
    for (const auto& p : pieces) {
        const std::uint64_t begin = std::max(at, from), end = std::min(at + p.size(), to);
        if (begin < end) range.push_back(p.subspan(begin - at, end - begin));
        at += p.size();
    }
    return writeAllAt(fd, from, range);
}

// The rename is only on the disk once its folder is.
bool flushFolder(int folder) {
    Descriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder the user may write but not read cannot be opened to be
    // flushed; the file is saved all the same.
    if (!fd) return errno == EACCES || errno == EPERM;
    // A file system that cannot flush a folder says EINVAL; there is nothing
    // more to do on it.
    return ::fsync(fd.get()) == 0 || errno == EINVAL;
}

// File systems that write every changed block somewhere new: rewriting a
// byte of a file there takes as much free room as writing a new one.
bool copiesOnWrite(const struct statfs& fs) {
    constexpr unsigned long kBcachefs = 0xca451a4e, kZfs = 0x2fc12fc1;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case BTRFS_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case kBcachefs:
    case kZfs: return true;
    default: return false;
    }
}

// Bytes of holes in the first `size` bytes of `fd`: they take room when
// written. All of them when the file system cannot tell.
std::uint64_t holesIn(int fd, std::uint64_t size) {
    std::uint64_t holes = 0;
    for (off_t at = 0; static_cast<std::uint64_t>(at) < size;) {
        const off_t hole = ::lseek(fd, at, SEEK_HOLE);
        if (hole < 0) return size;
        if (static_cast<std::uint64_t>(hole) >= size) break;
        off_t data = ::lseek(fd, hole, SEEK_DATA);
        if (data < 0 && errno != ENXIO) return size;
        // No data after the hole: it runs to the end.
        if (data < 0 || static_cast<std::uint64_t>(data) > size) data = static_cast<off_t>(size);
        holes += static_cast<std::uint64_t>(data - hole);
        at = data;
    }
    return holes;
}

// A small btrfs keeps data and metadata in the same room and counts as free
// the part it holds back for its own use, which no data can take: the bytes
// of that part, where it is so.
std::uint64_t heldBackByBtrfs(int fd, const struct statfs& fs) {
    if (static_cast<unsigned long>(fs.f_type) != BTRFS_SUPER_MAGIC) return 0;
    constexpr std::size_t kSlots = 16;
    alignas(btrfs_ioctl_space_args) unsigned char
        buffer[sizeof(btrfs_ioctl_space_args) + kSlots * sizeof(btrfs_ioctl_space_info)] = {};
    auto* query = reinterpret_cast<btrfs_ioctl_space_args*>(buffer);
    query->space_slots = kSlots;
    if (::ioctl(fd, BTRFS_IOC_SPACE_INFO, query) != 0) return 0;
    bool shared = false;
    std::uint64_t held = 0;
    for (std::size_t i = 0; i < std::min<std::uint64_t>(query->total_spaces, kSlots); ++i) {
        const btrfs_ioctl_space_info& space = query->spaces[i];
        const std::uint64_t both = BTRFS_BLOCK_GROUP_DATA | BTRFS_BLOCK_GROUP_METADATA;
        if ((space.flags & both) == both) shared = true;
        if ((space.flags & BTRFS_SPACE_INFO_GLOBAL_RSV) && space.total_bytes > space.used_bytes)
            held = space.total_bytes - space.used_bytes;
    }
    return shared ? held : 0;
}

// Whether the free room the file system reports covers `needed` bytes and
// its own bookkeeping for them: the blocks that map them, and on a file
// system that copies on write the metadata it rewrites too. The report is an
// estimate, so some room is kept over.
bool roomFor(int fd, const struct statfs& fs, std::uint64_t needed) {
    if (needed == 0) return true;
    const std::uint64_t block = fs.f_frsize > 0 ? static_cast<std::uint64_t>(fs.f_frsize) : 4096;
    // Root may use the blocks kept back for it, except where the file system
    // keeps none and counts raw room as free.
    const std::uint64_t freeBlocks = ::geteuid() == 0 && !copiesOnWrite(fs) ? fs.f_bfree : fs.f_bavail;
    const std::uint64_t heldBlocks = (heldBackByBtrfs(fd, fs) + block - 1) / block;
    const std::uint64_t blocks = (needed + block - 1) / block;
    return freeBlocks >= heldBlocks + blocks + blocks / 32 + 64;
}

// Cuts the file back to `size` after a refused save. A file system that
// copies on write may want room for that too; what it holds for the writes
// it lets go once they are on the disk, so a refused cut-back is tried once
// more after a flush. Refused again, the file keeps some new bytes past its
// old end: the save has failed already, and there is nothing more to try.
void cutBack(int fd, std::uint64_t size) {
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0) return;
    ::fsync(fd);
    ::ftruncate(fd, static_cast<off_t>(size));
}

// Writes the new bytes into the file itself. The set-ID bits go before the
// first byte. Before any old byte changes the save makes sure the new bytes
// fit: room for all of them is set aside where the file system can, the
// bytes past the old end are written first, and where rewriting old bytes
// needs new room (a file system that copies on write; holes in the old file
// where no room could be set aside) the free room must cover it. A refused
// save cuts the file back to its old length, which also gives back the room
// set aside.
bool saveIntoTheFile(const Place& place, OldFile& old, const WritePieces& pieces) {
    const int fd = old.fd.get();
    // Whoever may not change the mode, the system drops the set-ID bits that
    // give rights on the first write.
    if (old.st.st_mode & (S_ISUID | S_ISGID)) ::fchmod(fd, withoutSetId(old.st.st_mode));
    const std::uint64_t oldSize = static_cast<std::uint64_t>(old.st.st_size), newSize = sizeOf(pieces);
    const std::uint64_t rewritten = std::min(oldSize, newSize), growth = newSize - rewritten;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    // There every byte written takes new room, the growth and the rewrite
    // alike; asked before the room is set aside, which such a file system
    // may count only later.
    if (copiesOnWrite(fs) && !roomFor(fd, fs, newSize)) return false;
    const bool roomSetAside =
        newSize == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) == 0;
    if (!roomSetAside && errno != EOPNOTSUPP && errno != ENOSYS) {
        cutBack(fd, oldSize);
        return false;
    }
    // Where room cannot be set aside (ext2, FAT), the growth is written
    // first and meets a full disk before any old byte changes; holes in the
    // old part would meet it after, so they and the growth must fit.
    std::uint64_t needed = 0;
    if (!roomSetAside && !copiesOnWrite(fs)) {
        const std::uint64_t holes = holesIn(fd, rewritten);
        if (holes > 0) needed = growth + holes;
    }
    const bool written = roomFor(fd, fs, needed) && writeRange(fd, pieces, oldSize, newSize) &&
                         writeRange(fd, pieces, 0, rewritten) && ::ftruncate(fd, static_cast<off_t>(newSize)) == 0;
    if (!written) {
        cutBack(fd, oldSize);
        return false;
    }
    callSaveHook(SaveStep::Written, place.folder.get(), place.name);
    return ::fsync(fd) == 0 && old.fd.close();
}

enum class NewFile { Saved, Failed, CannotStandForTheOld };

// A file that replaces another is its owner's alone while written: whoever
// opened it then would go on reading through that descriptor whatever
// narrower mode it gets afterwards. A new name's file is made with its final
// mode, to which the system applies the umask or the folder's default ACL,
// as to any file made there; nothing changes it after.
constexpr mode_t kNewFileMode = 0644;

// A name for the new file beside `name`, hidden, that still fits where a long
// `name` does (cut, never inside a UTF-8 character).
std::string temporaryName(const std::string& name, std::uint32_t tag) {
    constexpr std::size_t kMaxBaseBytes = 200;
    std::string base = name;
    if (base.size() > kMaxBaseBytes) {
        std::size_t cut = kMaxBaseBytes;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        base.resize(cut);
    }
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".vorlet-%08x.tmp", tag);
    return "." + base + suffix;
}

// Writes the new bytes to a new file beside the name and renames it over the
// name. The new file takes the old one's owner and group before its bytes,
// and its attributes and mode after them. CannotStandForTheOld when the
// folder takes no new file or the new one cannot be made the old one's
// equal; nothing is left behind then, nor on any failure.
NewFile saveBeside(const Place& place, const OldFile* old, const WritePieces& pieces) {
    const int folder = place.folder.get();
    std::random_device random;
    std::string temporary;
    Descriptor fd;
    for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
        temporary = temporaryName(place.name, random());
        fd = Descriptor(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 old ? 0600 : kNewFileMode));
        // The folder takes no new file.
        if (!fd && (errno == EACCES || errno == EPERM)) return NewFile::CannotStandForTheOld;
        if (!fd && errno != EEXIST) return NewFile::Failed;
    }
    if (!fd) return NewFile::Failed;
    const auto drop = [&](NewFile outcome) {
        fd.close();
        ::unlinkat(folder, temporary.c_str(), 0);
        return outcome;
    };
    // The owner and group come before the mode, which a change of owner may
    // alter. A new file that cannot be given them cannot stand for the old.
    struct stat made {};
    if (old && (::fstat(fd.get(), &made) != 0 ||
                ((made.st_uid != old->st.st_uid || made.st_gid != old->st.st_gid) &&
                 ::fchown(fd.get(), old->st.st_uid, old->st.st_gid) != 0)))
        return drop(NewFile::CannotStandForTheOld);
    if (!writeAllAt(fd.get(), 0, pieces)) return drop(NewFile::Failed);
    callSaveHook(SaveStep::Written, folder, temporary);
    // Nor can one that cannot be given the attributes.
    if (old && !giveAttributes(fd.get(), *old->attributes)) return drop(NewFile::CannotStandForTheOld);
    // The bytes are all there: others may now have what the old mode gave.
    // A file system that keeps no modes may refuse the change: no reason to
    // lose the save.
    if (old) ::fchmod(fd.get(), withoutSetId(old->st.st_mode));
    // The data must be on the disk before the rename makes it the file, or a
    // power loss can leave an empty file under the old name.
    if (::fsync(fd.get()) != 0 || !fd.close()) return drop(NewFile::Failed);
    // A mount holds the name: nothing can be renamed over it.
    if (::renameat(folder, temporary.c_str(), folder, place.name.c_str()) != 0)
        return drop(old && errno == EBUSY ? NewFile::CannotStandForTheOld : NewFile::Failed);
    return flushFolder(folder) ? NewFile::Saved : NewFile::Failed;
}

}  // namespace

SaveHook setSaveHook(SaveHook hook) { return std::exchange(saveHook, std::move(hook)); }

void keepRunningPastFileSizeLimits() { std::signal(SIGXFSZ, SIG_IGN); }

bool saveFileBytes(const std::string& path, const WritePieces& pieces) {
    const std::optional<Place> place = findPlace(path);
    if (!place) return false;
    // Only a file is replaced: a folder, a FIFO or a device stays what it is.
    if (place->exists && (!S_ISREG(place->seen.st_mode) || markedReadOnlyForRoot(place->seen))) return false;
    callSaveHook(SaveStep::Looked, place->folder.get(), place->name);
    if (!place->exists) return saveBeside(*place, nullptr, pieces) == NewFile::Saved;
    std::optional<OldFile> old = openOldFile(*place);
    if (!old) return false;
    // Where the system does not guard hard links, anyone who may write a
    // shared sticky folder can link into it any file they can see, under a
    // name another user will save to. A second name there is no reason to
    // write into the file: a new file takes the name, and where none can,
    // the save is refused.
    struct stat folder {};
    if (::fstat(place->folder.get(), &folder) != 0) return false;
    const bool mayBePlanted = old->st.st_nlink > 1 && sharedSticky(folder);
    // Elsewhere the bytes go into the file itself exactly where no new file
    // can stand for it: the file has another name, which would keep the old
    // bytes, or its attributes cannot be read, so cannot be carried;
    // saveBeside finds the other cases.
    if (!mayBePlanted && (old->st.st_nlink > 1 || !old->attributes)) return saveIntoTheFile(*place, *old, pieces);
    if (!old->attributes) return false;
    switch (saveBeside(*place, &*old, pieces)) {
    case NewFile::Saved: return true;
    case NewFile::CannotStandForTheOld: return !mayBePlanted && saveIntoTheFile(*place, *old, pieces);
    case NewFile::Failed: break;
    }
    return false;
}

}  // namespace vorlet
