/*
 * Moves bytes between memory and files: ByteReader reads bounded little-endian values from a
 * buffer, and ByteWriter appends them to a growing one. InputFile opens only regular files,
 * opening without waiting and then switching to reads that wait. Its reads, and writeAllAt's
 * writes, turn a list of pieces into iovecs and hand them to transferAll. transferAll repeats
 * preadv or pwritev until every piece is done, moving past partly done pieces each time.
 */
#include "platform/core/Bytes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace vorlet {

namespace {

// Moves past the first `done` bytes of the vector from `first` on.
void advance(std::vector<iovec>& iov, std::size_t& first, std::size_t done) {
    // With pieces of 4 and 6 bytes and 7 done, the first piece is passed and the second starts 3
    // bytes in with 3 left.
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
        // Empty pieces are stepped over so that a call answering 0 can only mean the end of the
        // file.
        if (iov[first].iov_len == 0) {
            ++first;
            continue;
        }
        // One call takes at most IOV_MAX pieces; the rest go in later passes of the loop.
        const int count = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
        const ssize_t n = call(&iov[first], count);
        // A call cut short by a signal before moving anything is simply made again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        total += n;
        advance(iov, first, static_cast<std::size_t>(n));
    }
    return total;
}

// iovec has only a non-const base, so write pieces lose their const here; writing calls only read
// from that memory.
template <class Pieces>
std::vector<iovec> iovecsOf(const Pieces& pieces) {
    std::vector<iovec> iov;
    iov.reserve(pieces.size());
    for (const auto& p : pieces)
        iov.push_back({const_cast<std::uint8_t*>(p.data()), p.size()});
    return iov;
}

}  // namespace

// Seeking to exactly the size is allowed and leaves the reader at its end.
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
    // A zero-length read copies nothing, so an empty buffer's data pointer is never touched.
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
    // The first byte is the low one: bytes 0x34 0x12 read as 0x1234.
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
    // The first byte is the high one here: bytes 0x12 0x34 read as 0x1234.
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
    // The bits are cast, not range-checked, so bytes 0xFF 0xFF give -1.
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
    // The bits are copied whole, so the float keeps exactly the value the four bytes encode.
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
    // Any file already open is closed and the state cleared first, so a failed open leaves nothing
    // open.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    position_ = 0;
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Anything but a regular file, such as a directory, FIFO or device, is refused here.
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
    // The size is taken once, at open; later growth or shrinking of the file is not seen.
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool InputFile::read(void* out, std::size_t count, std::size_t& got) {
    return read(ReadPieces{{static_cast<std::uint8_t*>(out), count}}, got);
}

bool InputFile::read(const ReadPieces& pieces, std::size_t& got) {
    // The position moves only after a read succeeds, and only by the bytes it got.
    if (!readAt(position_, pieces, got)) return false;
    position_ += got;
    return true;
}

bool InputFile::readAt(std::uint64_t offset, const ReadPieces& pieces, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return false;
    // The lambda moves `offset` on by each call's bytes, so the next preadv carries on where the
    // last one stopped while advance trims the pieces to match.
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
    // The size is checked before the buffer is allocated, so a file over `maxSize` is never
    // loaded.
    if (!file.open(path) || file.size() > maxSize) return false;
    Bytes buf(static_cast<std::size_t>(file.size()));
    std::size_t got = 0;
    // A read that falls short, as when the file shrank after opening, fails and leaves `out`
    // empty.
    if (!file.read(buf.data(), buf.size(), got) || got != buf.size()) return false;
    out = std::move(buf);
    return true;
}

std::uint64_t sizeOf(const WritePieces& pieces) {
    std::uint64_t size = 0;
    for (const auto& p : pieces) size += p.size();
    return size;
}

bool writeAllAt(int fd, std::uint64_t offset, const WritePieces& pieces) {
    const std::int64_t written = transferAll(iovecsOf(pieces), [fd, &offset](const iovec* v, int c) {
        const ssize_t done = ::pwritev(fd, v, c, static_cast<off_t>(offset));
        if (done > 0) offset += static_cast<std::uint64_t>(done);
        return done;
    });
    // A pwritev answering 0 ends the loop early, and the totals then differ, so only a complete
    // write is true.
    return written >= 0 && static_cast<std::uint64_t>(written) == sizeOf(pieces);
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
    // lstat looks at the link itself, not its target; a path that is already gone counts as
    // removed.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    // Directories are refused rather than passed to unlink.
    if (S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // An empty folder gives the bare name, and a folder ending in '/' gets no second slash.
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace vorlet
