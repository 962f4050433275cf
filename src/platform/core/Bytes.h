#pragma once
// Byte-level file access: exact-length little-endian reads from a bounded
// buffer, whole-file reads of regular files, and writes of pieces.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace vorlet {

using Bytes = std::vector<std::uint8_t>;
// Consecutive stretches of a file, each in memory of its own: a file is read
// into or written from them in order without being gathered into one buffer.
using ReadPieces = std::vector<std::span<std::uint8_t>>;
using WritePieces = std::vector<std::span<const std::uint8_t>>;

// Reads from a fixed buffer; every read past the end fails and leaves the
// position where it was, so a truncated file is a failure, never garbage.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const Bytes& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    std::size_t position() const { return pos_; }
    std::size_t size() const { return size_; }
    std::size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }

    bool seek(std::size_t pos);
    bool skip(std::size_t count);
    bool read(void* out, std::size_t count);
    bool readU8(std::uint8_t& v);
    bool readI16(std::int16_t& v);
    bool readU16(std::uint16_t& v);
    bool readI32(std::int32_t& v);
    bool readU32(std::uint32_t& v);
    bool readF32(float& v);

    // Big-endian forms, for formats that store numbers that way (JPEG markers).
    bool readU16BE(std::uint16_t& v);

    // A view of the next `count` bytes without copying; nullptr when short.
    const std::uint8_t* take(std::size_t count);

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Appends little-endian values to a growing buffer.
class ByteWriter {
public:
    Bytes& bytes() { return out_; }
    const Bytes& bytes() const { return out_; }
    void u8(std::uint8_t v) { out_.push_back(v); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u16(std::uint16_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u32(std::uint32_t v);
    void f32(float v);
    void raw(const void* data, std::size_t count);

private:
    Bytes out_;
};

// Little-endian decode/encode at a position of a buffer the caller has sized.
std::int16_t decodeI16(const std::uint8_t* p);
std::int32_t decodeI32(const std::uint8_t* p);
float decodeF32(const std::uint8_t* p);
void encodeI16(std::uint8_t* p, std::int16_t v);
void encodeI32(std::uint8_t* p, std::int32_t v);
void encodeF32(std::uint8_t* p, float v);

// A regular file open for reading. Opening never waits (a FIFO would block an
// ordinary open until something writes to it) and refuses anything that is not
// a regular file.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool open(const std::string& path);
    // The size the file had when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads up to `count` bytes into `out`; `got` falls short only at the end
    // of the file. False on a read error or when nothing is open.
    bool read(void* out, std::size_t count, std::size_t& got);
    // The same, filling each piece in turn.
    bool read(const ReadPieces& pieces, std::size_t& got);
    // Fills the pieces in turn from `offset` on, wherever the reads above stand.
    bool readAt(std::uint64_t offset, const ReadPieces& pieces, std::size_t& got);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

// Reads a whole regular file (never a directory, FIFO or device). `maxSize`
// guards against loading something absurd by mistake.
bool readFileBytes(const std::string& path, Bytes& out,
                   std::uint64_t maxSize = std::uint64_t(1) << 31);

// The bytes the pieces hold together.
std::uint64_t sizeOf(const WritePieces& pieces);

// Writes all of the pieces, one after another, at `offset` of the open file
// `fd`. False on a write error.
bool writeAllAt(int fd, std::uint64_t offset, const WritePieces& pieces);

// Literal file-system checks: the name is a name, never a pattern.
bool fileExists(const std::string& path);    // a regular file
bool folderExists(const std::string& path);  // a directory
bool pathExists(const std::string& path);    // anything at all
bool removeFile(const std::string& path);    // a regular file; true when it is gone
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace vorlet
