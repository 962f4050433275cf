#include "platform/core/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vorlet {

namespace {

SaveHook saveHook;

void reach(SaveStep step, int folder, const std::string& name) {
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

// Anyone can plant a link in a sticky folder that everyone may write, under
// a name another user will save to; such a link is followed only when it is
// the saver's or the folder owner's.
bool mayFollow(int folder, const struct stat& link) {
    struct stat st {};
    if (::fstat(folder, &st) != 0) return false;
    const bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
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
            if (!text || (last && text->back() == '/')) return std::nullopt;
            const std::deque<std::string> more = partsOf(*text);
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

// What a call answers that takes a buffer and its size, and tells the size
// it needs when given none; asked again when that grew in between.
template <class Call>
std::optional<std::vector<char>> readWhole(Call call) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return std::nullopt;
        std::vector<char> buffer(static_cast<std::size_t>(size));
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE) return std::nullopt;
    }
}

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

// The process's umask, read from the system's account of the process where
// it gives one: setting the umask to learn it would, for that moment, let
// another thread create files with no umask at all.
mode_t currentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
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

// Writes the new bytes into the file itself. The set-ID bits go before the
// first byte. The bytes past the old end come first and room for all of them
// is set aside where the file system can, so that a full disk shows before
// any old byte changes; a refused save cuts the file back to its old length,
// which also gives back the room set aside.
bool saveIntoTheFile(const Place& place, OldFile& old, const WritePieces& pieces) {
    const int fd = old.fd.get();
    // Whoever may not change the mode, the system drops the set-ID bits that
    // give rights on the first write.
    if (old.st.st_mode & (S_ISUID | S_ISGID)) ::fchmod(fd, withoutSetId(old.st.st_mode));
    const std::uint64_t oldSize = static_cast<std::uint64_t>(old.st.st_size), newSize = sizeOf(pieces);
    // Where room cannot be set aside (ext2, FAT), the writes past the old end
    // meet a full disk first.
    const bool roomSetAside =
        newSize == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) == 0 ||
        errno == EOPNOTSUPP || errno == ENOSYS;
    const bool written = roomSetAside && writeRange(fd, pieces, oldSize, newSize) &&
                         writeRange(fd, pieces, 0, std::min(oldSize, newSize)) &&
                         ::ftruncate(fd, static_cast<off_t>(newSize)) == 0;
    if (!written) {
        ::ftruncate(fd, static_cast<off_t>(oldSize));
        return false;
    }
    reach(SaveStep::Written, place.folder.get(), place.name);
    return ::fsync(fd) == 0 && old.fd.close();
}

enum class NewFile { Saved, Failed, CannotStandForTheOld };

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
        // Only its owner may open the file while it is written: whoever opened
        // it then would go on reading through that descriptor whatever mode
        // the file gets afterwards. A umask can only narrow this.
        fd = Descriptor(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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
    // alter.
    struct stat made {};
    if (old && (::fstat(fd.get(), &made) != 0 ||
                ((made.st_uid != old->st.st_uid || made.st_gid != old->st.st_gid) &&
                 ::fchown(fd.get(), old->st.st_uid, old->st.st_gid) != 0)))
        return drop(NewFile::CannotStandForTheOld);
    if (!writeAllAt(fd.get(), 0, pieces)) return drop(NewFile::Failed);
    reach(SaveStep::Written, folder, temporary);
    if (old && !giveAttributes(fd.get(), *old->attributes)) return drop(NewFile::CannotStandForTheOld);
    // The bytes are all there: others may now have what the final mode gives.
    // A file system that keeps no modes may refuse the change: no reason to
    // lose the save.
    ::fchmod(fd.get(), old ? withoutSetId(old->st.st_mode) : 0644 & ~currentUmask());
    // The data must be on the disk before the rename makes it the file, or a
    // power loss can leave an empty file under the old name.
    if (::fsync(fd.get()) != 0 || !fd.close()) return drop(NewFile::Failed);
    if (::renameat(folder, temporary.c_str(), folder, place.name.c_str()) != 0)
        return drop(old && errno == EBUSY ? NewFile::CannotStandForTheOld : NewFile::Failed);
    return flushFolder(folder) ? NewFile::Saved : NewFile::Failed;
}

}  // namespace

SaveHook setSaveHook(SaveHook hook) { return std::exchange(saveHook, std::move(hook)); }

bool saveFileBytes(const std::string& path, const WritePieces& pieces) {
    const std::optional<Place> place = findPlace(path);
    if (!place) return false;
    if (!place->exists) {
        reach(SaveStep::Looked, place->folder.get(), place->name);
        return saveBeside(*place, nullptr, pieces) == NewFile::Saved;
    }
    // Only a file is replaced: a folder, a FIFO or a device stays what it is.
    if (!S_ISREG(place->seen.st_mode) || markedReadOnlyForRoot(place->seen)) return false;
    reach(SaveStep::Looked, place->folder.get(), place->name);
    std::optional<OldFile> old = openOldFile(*place);
    if (!old) return false;
    // The bytes go into the file itself exactly where no new file can stand
    // for it: a second name would keep the old bytes, attributes that cannot
    // be read cannot be carried, and saveBeside finds the rest.
    if (old->st.st_nlink > 1 || !old->attributes) return saveIntoTheFile(*place, *old, pieces);
    switch (saveBeside(*place, &*old, pieces)) {
    case NewFile::Saved: return true;
    case NewFile::CannotStandForTheOld: return saveIntoTheFile(*place, *old, pieces);
    case NewFile::Failed: break;
    }
    return false;
}

}  // namespace vorlet
