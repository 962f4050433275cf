#include "platform/core/Bytes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace vorlet {

namespace {

// Moves past the first `done` bytes of the vector from `first` on.
void advance(std::vector<iovec>& iov, std::size_t& first, std::size_t done) {
    while (done > 0 && first < iov.size()) {
        if (done >= iov[first].iov_len) {
            done -= iov[first].iov_len;
            ++first;
        } else {
            iov[first].iov_base = static_cast<std::uint8_t*>(iov[first].iov_base) + done;
            iov[first].iov_len -= done;
            done = 0;
        }
    }
}

// readv or writev over all of `iov`, as many at a time as one call takes.
// Answers the bytes moved, or -1 on an error; a read stops early only at the
// end of the file.
template <class Call>
std::int64_t transferAll(std::vector<iovec> iov, Call call) {
    std::int64_t total = 0;
    std::size_t first = 0;
    while (first < iov.size()) {
        if (iov[first].iov_len == 0) {
            ++first;
            continue;
        }
        const int count = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
        const ssize_t n = call(&iov[first], count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        total += n;
        advance(iov, first, static_cast<std::size_t>(n));
    }
    return total;
}

template <class Pieces>
std::vector<iovec> iovecsOf(const Pieces& pieces) {
    std::vector<iovec> iov;
    iov.reserve(pieces.size());
    for (const auto& p : pieces)
        iov.push_back({const_cast<std::uint8_t*>(p.data()), p.size()});
    return iov;
}

}  // namespace

bool ByteReader::seek(std::size_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
}

bool ByteReader::skip(std::size_t count) {
    if (count > remaining()) return false;
    pos_ += count;
    return true;
}

bool ByteReader::read(void* out, std::size_t count) {
    if (count > remaining()) return false;
    if (count) std::memcpy(out, data_ + pos_, count);
    pos_ += count;
    return true;
}

const std::uint8_t* ByteReader::take(std::size_t count) {
    if (count > remaining()) return nullptr;
    const std::uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
}

bool ByteReader::readU8(std::uint8_t& v) { return read(&v, 1); }

bool ByteReader::readU16(std::uint16_t& v) {
    std::uint8_t b[2];
    if (!read(b, 2)) return false;
    v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ByteReader::readI16(std::int16_t& v) {
    std::uint16_t u;
    if (!readU16(u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
}

bool ByteReader::readU32(std::uint32_t& v) {
    std::uint8_t b[4];
    if (!read(b, 4)) return false;
    v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool ByteReader::readI32(std::int32_t& v) {
    std::uint32_t u;
    if (!readU32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool ByteReader::readF32(float& v) {
    std::uint32_t u;
    if (!readU32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
}

bool ByteReader::readU16BE(std::uint16_t& v) {
    std::uint8_t b[2];
    if (!read(b, 2)) return false;
    v = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
    return true;
}

void ByteWriter::u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::f32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    u32(u);
}

void ByteWriter::raw(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + count);
}

std::int16_t decodeI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

std::int32_t decodeI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

float decodeF32(const std::uint8_t* p) {
    std::uint32_t u = static_cast<std::uint32_t>(decodeI32(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void encodeI16(std::uint8_t* p, std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u & 0xFF);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

void encodeI32(std::uint8_t* p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void encodeF32(std::uint8_t* p, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    encodeI32(p, static_cast<std::int32_t>(u));
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool InputFile::open(const std::string& path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    position_ = 0;
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Waiting was only a danger while opening; a read that answered EAGAIN
    // instead of waiting would look like a failure.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool InputFile::read(void* out, std::size_t count, std::size_t& got) {
    return read(ReadPieces{{static_cast<std::uint8_t*>(out), count}}, got);
}

bool InputFile::read(const ReadPieces& pieces, std::size_t& got) {
    if (!readAt(position_, pieces, got)) return false;
    position_ += got;
    return true;
}

bool InputFile::readAt(std::uint64_t offset, const ReadPieces& pieces, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return false;
    const std::int64_t n = transferAll(iovecsOf(pieces), [this, &offset](const iovec* v, int c) {
        const ssize_t done = ::preadv(fd_, v, c, static_cast<off_t>(offset));
        if (done > 0) offset += static_cast<std::uint64_t>(done);
        return done;
    });
    if (n < 0) return false;
    got = static_cast<std::size_t>(n);
    return true;
}

bool readFileBytes(const std::string& path, Bytes& out, std::uint64_t maxSize) {
    out.clear();
    InputFile file;
    if (!file.open(path) || file.size() > maxSize) return false;
    Bytes buf(static_cast<std::size_t>(file.size()));
    std::size_t got = 0;
    if (!file.read(buf.data(), buf.size(), got) || got != buf.size()) return false;
    out = std::move(buf);
    return true;
}

namespace {
std::function<void(const std::string&)> saveWrittenHook;
}  // namespace

std::function<void(const std::string&)> setSaveWrittenHook(
    std::function<void(const std::string&)> hook) {
    return std::exchange(saveWrittenHook, std::move(hook));
}

static std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// In a sticky folder that everyone may write (/tmp), anyone can plant a link
// under a name another user will save to; the system follows such a link only
// for its owner or the folder's owner, and so do we, since we follow links
// ourselves.
static bool mayFollowLink(const std::string& link, const struct stat& st) {
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || st.st_uid == ::geteuid() || st.st_uid == folder.st_uid;
}

// Follows symbolic links from `path` to the name a save must really write, so
// that a link stays a link and its file gets the new bytes. The name found
// need not exist yet (a dangling link creates the file it names).
static bool followLinks(std::string& path) {
    // The same bound the kernel puts on a chain of links.
    constexpr int kMaxHops = 40;
    for (int hop = 0; hop < kMaxHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
        if (!S_ISLNK(st.st_mode)) return true;
        if (!mayFollowLink(path, st)) return false;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return false;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : joinPath(folderOf(path), target);
    }
    return false;
}

// Whether the user may write the file `path`. A save that renames a new file
// over it asks only for the folder's rights, so the file's own are checked
// here. Root may write anything: for root the mode's write bits say whether
// the file was marked read-only.
static bool mayWrite(const std::string& path, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Whether a new file of ours can be given the owner and group of `st`: root
// can give any; others keep their own files, in a group of their own.
static bool mayGiveOwnership(const struct stat& st) {
    if (::geteuid() == 0) return true;
    if (st.st_uid != ::geteuid()) return false;
    if (st.st_gid == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, st.st_gid) != groups.begin() + got;
}

// The rename is only on the disk once its folder is.
static bool flushFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may write but not read cannot be opened to be
    // flushed; the file is saved all the same.
    if (fd < 0) return errno == EACCES || errno == EPERM;
    // A file system that cannot flush a folder says EINVAL; there is nothing
    // more to do on it.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// The process's umask, read from the system's account of the process where
// it gives one: setting the umask to learn it would, for that moment, let
// another thread create files with no umask at all.
static mode_t currentUmask() {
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
static mode_t withoutSetId(mode_t mode) { return mode & 07777 & ~mode_t(S_ISUID | S_ISGID); }

static std::uint64_t sizeOf(const WritePieces& pieces) {
    std::uint64_t size = 0;
    for (const auto& p : pieces) size += p.size();
    return size;
}

static bool writeAll(int fd, const WritePieces& pieces) {
    std::uint64_t offset = 0;
    const std::int64_t written = transferAll(iovecsOf(pieces), [fd, &offset](const iovec* v, int c) {
        const ssize_t done = ::pwritev(fd, v, c, static_cast<off_t>(offset));
        if (done > 0) offset += static_cast<std::uint64_t>(done);
        return done;
    });
    return written >= 0 && static_cast<std::uint64_t>(written) == sizeOf(pieces);
}

// Makes sure the disk holds room for `size` bytes of the file before any of
// its bytes changes, without changing its length yet. Where the file system
// cannot set room aside, its free space must cover what the file lacks.
static bool reserveRoom(int fd, std::uint64_t size) {
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
    struct stat st {};
    struct statvfs fs {};
    if (::fstat(fd, &st) != 0 || ::fstatvfs(fd, &fs) != 0) return false;
    const std::uint64_t held = std::uint64_t(st.st_blocks) * 512;
    const std::uint64_t free =
        std::uint64_t(::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) * std::uint64_t(fs.f_frsize);
    return size <= held || size - held <= free;
}

// Writes the new bytes into the file itself, which so keeps its owner, group,
// mode and every name it has. Only a full write can go wrong once the first
// old byte is overwritten, so the room is reserved first: a full disk refuses
// the save with the old bytes whole.
static bool writeInPlace(const std::string& path, const struct stat& old, const WritePieces& pieces) {
    // Opened without waiting, as for reading. A name that has since become a
    // link, or now names another file, is refused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == old.st_dev &&
              st.st_ino == old.st_ino && flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    const std::uint64_t size = sizeOf(pieces);
    ok = ok && reserveRoom(fd, size) && writeAll(fd, pieces) &&
         ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (ok && saveWrittenHook) saveWrittenHook(path);
    // Whoever may change the mode drops the set-ID bits; for anyone else
    // the system has dropped them on the write.
    if (ok && (st.st_mode & (S_ISUID | S_ISGID))) ::fchmod(fd, withoutSetId(st.st_mode));
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

enum class Beside { Saved, Failed, NotHere };

// Writes the new bytes to a temporary file beside `path` and renames it over
// the file, so the old file survives any failure. The new file takes the old
// one's owner, group and mode. NotHere when the folder takes no new file or
// the new file cannot be the old one's owner's: nothing is left behind then.
static Beside writeBeside(const std::string& path, const struct stat* old, const WritePieces& pieces) {
    const mode_t finalMode = old ? withoutSetId(old->st_mode) : 0644 & ~currentUmask();
    std::random_device rd;
    const std::string folder = folderOf(path);
    std::string base = path.substr(path.find_last_of('/') + 1);
    // The temporary name adds to the target's; a long target name is cut
    // (never inside a UTF-8 character) so the temporary one still fits.
    constexpr std::size_t kMaxBaseBytes = 200;
    if (base.size() > kMaxBaseBytes) {
        std::size_t cut = kMaxBaseBytes;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        base.resize(cut);
    }
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".vorlet-%08x.tmp", rd());
        std::string name(1, '.');
        name.append(base).append(suffix);
        tmp = joinPath(folder, name);
        // Only its owner may open the file while it is written: whoever opened
        // it then would go on reading through that descriptor whatever mode
        // the file gets afterwards. A umask can only narrow this.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) return Beside::NotHere;
        if (fd < 0 && errno != EEXIST) return Beside::Failed;
    }
    if (fd < 0) return Beside::Failed;
    bool ok = writeAll(fd, pieces);
    if (ok && saveWrittenHook) saveWrittenHook(tmp);
    // The owner and group come before the mode, which a change of owner may
    // alter. Where the file cannot be given away (a file system that keeps
    // one owner for all), the old file itself takes the bytes.
    Beside refused = Beside::Failed;
    struct stat made {};
    if (ok && old && ::fstat(fd, &made) == 0 && (made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        ok = false;
        refused = Beside::NotHere;
    }
    // The bytes are all there: others may now have what the final mode gives.
    // A file system that keeps no modes may refuse the change: no reason to
    // lose the save.
    if (ok) ::fchmod(fd, finalMode);
    // The data must be on the disk before the rename makes it the file, or a
    // power loss can leave an empty file under the old name.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return refused;
    }
    return flushFolder(folder) ? Beside::Saved : Beside::Failed;
}

bool saveFileBytes(const std::string& target, const WritePieces& pieces) {
    std::string path = target;
    if (path.empty() || !followLinks(path)) return false;
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (!exists) return writeBeside(path, nullptr, pieces) == Beside::Saved;
    // Only a file is replaced: a folder, a FIFO or a device stays what it is.
    if (!S_ISREG(old.st_mode) || !mayWrite(path, old)) return false;
    // A new file beside the old one would leave the file's other names with
    // the old bytes, or take the file from its owner.
    if (old.st_nlink > 1 || !mayGiveOwnership(old)) return writeInPlace(path, old, pieces);
    switch (writeBeside(path, &old, pieces)) {
    case Beside::Saved: return true;
    case Beside::NotHere: return writeInPlace(path, old, pieces);
    case Beside::Failed: break;
    }
    return false;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace vorlet
