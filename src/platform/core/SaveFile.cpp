#include "platform/core/SaveFile.h"
#include "platform/core/Descriptor.h"
#include "platform/core/FileAttributes.h"
#include "platform/core/PathWalk.h"
#include "platform/core/Room.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vorlet {

namespace {

SaveHook saveHook;

void callSaveHook(SaveStep step, int folder, const std::string& name) {
    if (saveHook) saveHook(step, folder, name);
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

// Past the process's file-size limit (ulimit -f) a write fails part way; a
// save in place would have changed old bytes by then.
bool passesFileSizeLimit(std::uint64_t size) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur;
}

enum class Way {
    Beside,              // a new file beside the name takes its place
    BesideElseInPlace,   // so, or into the file itself where no new file can stand for it
    IntoTheFile,         // into the file itself
    Refused,
};

// How a save of `newSize` bytes goes, by all that is known before anything
// is written. `old` is the file at the name, if there is one.
Way decide(const Place& place, const OldFile* old, std::uint64_t newSize) {
    if (passesFileSizeLimit(newSize)) return Way::Refused;
    if (!old) return Way::Beside;
    // Another user's file in a shared sticky folder: anyone who may write
    // there could have put it under this name.
    if (!mayTrust(place.folderSeen, old->st.st_uid)) return Way::Refused;
    const bool secondName = old->st.st_nlink > 1;
    // So could a second name of the saver's own file, linked there by anyone
    // who can see it: it is no reason to write into the file, and the other
    // names keep the old bytes.
    if (secondName && sharedSticky(place.folderSeen)) return old->attributes ? Way::Beside : Way::Refused;
    // A new file would leave the other name the old bytes, or could not carry
    // attributes that cannot be read.
    if (secondName || !old->attributes) return Way::IntoTheFile;
    return Way::BesideElseInPlace;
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

// Writes the new bytes into the file itself, once they are sure to fit
// (Room.h): the bytes past the old end first, then the old part. The set-ID
// bits go before the first byte. A refused save is cut back to the old
// length, which also gives back the room set aside.
bool saveIntoTheFile(const Place& place, OldFile& old, const WritePieces& pieces) {
    const int fd = old.fd.get();
    // Whoever may not change the mode, the system drops the set-ID bits that
    // give rights on the first write.
    if (old.st.st_mode & (S_ISUID | S_ISGID)) ::fchmod(fd, withoutSetId(old.st.st_mode));
    const std::uint64_t oldSize = static_cast<std::uint64_t>(old.st.st_size), newSize = sizeOf(pieces);
    const std::uint64_t rewritten = std::min(oldSize, newSize);
    const bool written = makeRoom(fd, oldSize, newSize) && writeRange(fd, pieces, oldSize, newSize) &&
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
// narrower mode it gets afterwards.
constexpr mode_t kReplacingFileMode = S_IRUSR | S_IWUSR;
// A new name's file is made as other tools make theirs: the umask or the
// folder's default ACL decides what is left of this, and nothing changes it
// after.
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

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
// and its attributes and mode after them. CannotStandForTheOld where trying
// shows that no new file can take the old one's place; the new file is
// removed then, and on any failure.
NewFile saveBeside(const Place& place, const OldFile* old, const WritePieces& pieces) {
    const int folder = place.folder.get();
    std::random_device random;
    std::string temporary;
    Descriptor fd;
    for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
        temporary = temporaryName(place.name, random());
        fd = Descriptor(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 old ? kReplacingFileMode : kNewFileMode));
        // The folder takes no new file.
        if (!fd && (errno == EACCES || errno == EPERM)) return NewFile::CannotStandForTheOld;
        if (!fd && errno != EEXIST) return NewFile::Failed;
    }
    if (!fd) return NewFile::Failed;
    // Where the folder refuses even this, the new file stays under its
    // hidden name; the save has failed already.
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
    // Nor where a mount holds the name: nothing can be renamed over it.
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
    std::optional<OldFile> old;
    if (place->exists) {
        old = openOldFile(*place);
        if (!old) return false;
    }
    switch (decide(*place, old ? &*old : nullptr, sizeOf(pieces))) {
    case Way::Refused: return false;
    case Way::IntoTheFile: return saveIntoTheFile(*place, *old, pieces);
    case Way::Beside: return saveBeside(*place, old ? &*old : nullptr, pieces) == NewFile::Saved;
    case Way::BesideElseInPlace:
        switch (saveBeside(*place, &*old, pieces)) {
        case NewFile::Saved: return true;
        case NewFile::CannotStandForTheOld: return saveIntoTheFile(*place, *old, pieces);
        case NewFile::Failed: return false;
        }
    }
    return false;
}

}  // namespace vorlet
