#include "sprite/hlspr.h"

#include "platform/core/Convert.h"
#include "platform/core/Messages.h"
#include "platform/core/SaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vorlet {

namespace {

constexpr std::array<char, 4> kMagic = {'I', 'D', 'S', 'P'};

const char* const kLoadError = "Unknown Error Loading Sprite.";
const char* const kSaveError = "Unknown Error Saving Sprite.";

bool readHeader(ByteReader& r, SpriteHeader& h) {
    return r.read(h.Ident.data(), 4) && r.readI32(h.Version) && r.readI32(h.SpriteType) &&
           r.readI32(h.TexFormat) && r.readF32(h.BoundingRadius) && r.readI32(h.Width) &&
           r.readI32(h.Height) && r.readI32(h.NumFrames) && r.readF32(h.BeamLength) &&
           r.readI32(h.SyncType);
}

bool readPalette(ByteReader& r, SpritePalette& p) {
    if (!r.readI16(p.Count)) return false;
    for (auto& e : p.Entries)
        if (!r.readU8(e.Red) || !r.readU8(e.Green) || !r.readU8(e.Blue)) return false;
    return true;
}

bool readFrameHeader(ByteReader& r, FrameHeader& f) {
    return r.readI32(f.FrameType) && r.readI32(f.OriginX) && r.readI32(f.OriginY) &&
           r.readI32(f.Width) && r.readI32(f.Height);
}

void writeFrameHeader(ByteWriter& w, const FrameHeader& f) {
    w.i32(f.FrameType);
    w.i32(f.OriginX);
    w.i32(f.OriginY);
    w.i32(f.Width);
    w.i32(f.Height);
}

enum class LoadResult { Ok, NotSprite, NoFrames, Not8bpp, Failed };

// Reads and checks the header and the palette into `doc`, which the caller
// throws away on failure.
LoadResult parseHead(ByteReader& r, SpriteDocument& doc) {
    SpriteHeader& h = doc.SprHeader;
    if (!readHeader(r, h)) return LoadResult::Failed;
    if (h.Ident != kMagic) return LoadResult::NotSprite;
    if (h.NumFrames < 1) return LoadResult::NoFrames;
    if (!readPalette(r, doc.SprPalette)) return LoadResult::Failed;
    if (doc.SprPalette.Count != 256) return LoadResult::Not8bpp;
    if (h.NumFrames > kMaxSpriteFrames) return LoadResult::Failed;
    // One frame size for the whole document; anything else (including the
    // differently laid out group frames) is refused rather than misread.
    if (h.Width < 1 || h.Height < 1) return LoadResult::Failed;
    return LoadResult::Ok;
}

// The bytes each frame of a checked header takes, record and pixels, when
// the `available` bytes after the palette hold all the frames. Nothing is
// allocated for frames the file cannot hold; the frame count and the file's
// real size are the only limits, so whatever was saved opens again.
bool framesFit(const SpriteHeader& h, std::uint64_t available, std::uint64_t& perFrame) {
    perFrame = kFrameHeaderBytes + std::uint64_t(h.Width) * std::uint64_t(h.Height);
    // The first test keeps the product from overflowing.
    return perFrame <= available && perFrame * std::uint64_t(h.NumFrames) <= available;
}

// A frame record the document can hold: a single frame of the header's size.
bool recordFits(ByteReader& r, const SpriteHeader& h, FrameHeader& f) {
    return readFrameHeader(r, f) && f.FrameType == 0 && f.Width == h.Width && f.Height == h.Height;
}

// Reads the frames that follow a checked header into `doc`. `readAt` copies
// the bytes from an offset after the palette into each piece in turn and
// answers how many it copied. Every frame's record is checked first, each at
// the place the previous frames' size gives, so a damaged file is refused
// before any memory is taken for its pixels; then every record and every
// frame's pixels are read straight into their place, so opening needs no
// more memory than the document itself.
template <class ReadAt>
LoadResult readFrames(SpriteDocument& doc, std::uint64_t available, ReadAt readAt) {
    const SpriteHeader& h = doc.SprHeader;
    std::uint64_t perFrame = 0;
    if (!framesFit(h, available, perFrame)) return LoadResult::Failed;
    const auto count = static_cast<std::size_t>(h.NumFrames);
    const auto pixels = static_cast<std::size_t>(perFrame - kFrameHeaderBytes);

    for (std::size_t k = 0; k < count; ++k) {
        std::uint8_t record[kFrameHeaderBytes];
        if (readAt(k * perFrame, ReadPieces{{record, kFrameHeaderBytes}}) != kFrameHeaderBytes)
            return LoadResult::Failed;
        ByteReader r(record, kFrameHeaderBytes);
        FrameHeader f;
        if (!recordFits(r, h, f)) return LoadResult::Failed;
    }

    Bytes records(count * kFrameHeaderBytes);
    doc.SprFrames.assign(count, FrameData{});
    ReadPieces pieces;
    pieces.reserve(2 * count);
    for (std::size_t k = 0; k < count; ++k) {
        FrameData& frame = doc.SprFrames[k];
        frame.Pixels.resize(pixels);
        pieces.emplace_back(records.data() + k * kFrameHeaderBytes, kFrameHeaderBytes);
        pieces.emplace_back(frame.Pixels);
    }
    if (readAt(0, pieces) != perFrame * count) return LoadResult::Failed;

    // The records again, as read with the pixels: the file may have changed
    // since they were checked.
    ByteReader r(records);
    for (FrameData& frame : doc.SprFrames) {
        if (!recordFits(r, h, doc.SprFrameHeader)) return LoadResult::Failed;
        frame.Record = doc.SprFrameHeader;
    }
    doc.FrameOrder.resize(count);
    for (std::size_t k = 0; k < count; ++k) doc.FrameOrder[k] = static_cast<std::int32_t>(k);
    return LoadResult::Ok;
}

// The frames from bytes in memory, from the reader's position on.
LoadResult parseFrames(ByteReader& r, SpriteDocument& doc) {
    const std::size_t start = r.position();
    return readFrames(doc, r.remaining(), [&r, start](std::uint64_t offset, const ReadPieces& pieces) {
        std::uint64_t copied = 0;
        if (!r.seek(start + offset)) return copied;
        for (const auto& piece : pieces) {
            if (!r.read(piece.data(), piece.size())) break;
            copied += piece.size();
        }
        return copied;
    });
}

// The header and palette first, so that a file that is no sprite is told as
// such without reading the rest of it; then the frames.
LoadResult loadFile(const std::string& fileName, SpriteDocument& doc) {
    InputFile file;
    if (!file.open(fileName)) return LoadResult::Failed;
    constexpr std::size_t kHeadBytes = kSpriteHeaderBytes + kSpritePaletteBytes;
    std::uint8_t head[kHeadBytes];
    std::size_t got = 0;
    if (!file.read(head, kHeadBytes, got)) return LoadResult::Failed;
    ByteReader headReader(head, got);
    const LoadResult result = parseHead(headReader, doc);
    if (result != LoadResult::Ok) return result;

    return readFrames(doc, file.size() - got,
                      [&file](std::uint64_t offset, const ReadPieces& pieces) -> std::uint64_t {
                          std::size_t read = 0;
                          return file.readAt(kHeadBytes + offset, pieces, read) ? read : 0;
                      });
}

// Takes the loaded document on success, or tells the user why not.
bool finishLoad(SpriteDocument& doc, SpriteDocument& scratch, LoadResult result,
                const std::string& fileName) {
    if (result == LoadResult::Ok) {
        doc = std::move(scratch);
        return true;
    }
    // Whatever a failed load took is given back before the user is told.
    scratch = SpriteDocument{};
    switch (result) {
    case LoadResult::Ok:
        break;
    case LoadResult::NotSprite:
        MsgBox("Not A Half-Life Sprite " + fileName);
        return false;
    case LoadResult::NoFrames:
        MsgBox("No Sprites In File");
        return false;
    case LoadResult::Not8bpp:
        MsgBox("Not 8bpp sprite");
        return false;
    case LoadResult::Failed:
        break;
    }
    MsgBox(kLoadError);
    return false;
}

}  // namespace

SpriteDocument& spriteDocument() {
    static SpriteDocument doc;
    return doc;
}

void NewSprite(SpriteDocument& doc, std::int32_t width, std::int32_t height,
               std::int32_t spriteType, std::int32_t texFormat) {
    SpriteHeader& h = doc.SprHeader;
    h.Ident = kMagic;
    h.Version = 2;
    h.SpriteType = spriteType;
    h.TexFormat = texFormat;
    h.Width = width;
    h.Height = height;
    h.NumFrames = 0;
    h.BeamLength = 0.0f;
    h.SyncType = 1;

    const double halfW = width / 2.0;
    const double halfH = height / 2.0;
    doc.SprFrameHeader = FrameHeader{0, CLng(-halfW), CLng(halfH), width, height};
    h.BoundingRadius = CSng(std::sqrt(halfW * halfW + halfH * halfH));

    doc.SprPalette.Count = 256;
    doc.SprPalette.Entries.fill(SpritePaletteEntry{});
    ResetFrames(doc);
}

void NewSprite(std::int32_t width, std::int32_t height, std::int32_t spriteType,
               std::int32_t texFormat) {
    NewSprite(spriteDocument(), width, height, spriteType, texFormat);
}

void ResetFrames(SpriteDocument& doc) {
    doc.SprHeader.NumFrames = 0;
    doc.SprPalette.Count = 256;
    doc.SprFrames.clear();
    doc.FrameOrder.clear();
}

void ResetFrames() { ResetFrames(spriteDocument()); }

bool LoadSprite(SpriteDocument& doc, const Bytes& data, const std::string& fileName) {
    ByteReader r(data);
    SpriteDocument scratch;
    LoadResult result;
    try {
        result = parseHead(r, scratch);
        if (result == LoadResult::Ok) result = parseFrames(r, scratch);
    } catch (const std::bad_alloc&) {
        result = LoadResult::Failed;
    }
    return finishLoad(doc, scratch, result, fileName);
}

bool LoadSprite(SpriteDocument& doc, const std::string& fileName) {
    SpriteDocument scratch;
    LoadResult result;
    try {
        result = loadFile(fileName, scratch);
    } catch (const std::bad_alloc&) {
        result = LoadResult::Failed;
    }
    return finishLoad(doc, scratch, result, fileName);
}

bool LoadSprite(const std::string& fileName) { return LoadSprite(spriteDocument(), fileName); }

namespace {

// The file of a document as pieces: the header and palette in `head`, every
// frame's record in `records`, and the frames' pixels where they are. False
// when the document cannot be written as a file that reads back as it is: at
// least one frame, every slot Width x Height bytes, every record matching.
bool layoutSprite(const SpriteDocument& doc, ByteWriter& head, ByteWriter& records,
                  WritePieces& pieces) {
    const SpriteHeader& h = doc.SprHeader;
    const FrameHeader& f = doc.SprFrameHeader;
    if (h.NumFrames < 1 || h.NumFrames > kMaxSpriteFrames) return false;
    if (doc.SprFrames.size() != std::size_t(h.NumFrames) ||
        doc.FrameOrder.size() != std::size_t(h.NumFrames))
        return false;
    if (h.Width < 1 || h.Height < 1 || f.Width != h.Width || f.Height != h.Height) return false;
    const std::uint64_t pixels = std::uint64_t(h.Width) * std::uint64_t(h.Height);
    for (const FrameData& frame : doc.SprFrames) {
        if (frame.Pixels.size() != pixels) return false;
        if (frame.Record && (frame.Record->Width != h.Width || frame.Record->Height != h.Height))
            return false;
    }
    for (std::int32_t slot : doc.FrameOrder)
        if (slot < 0 || slot >= h.NumFrames) return false;

    head.raw(h.Ident.data(), 4);
    head.i32(h.Version);
    head.i32(h.SpriteType);
    head.i32(h.TexFormat);
    head.f32(h.BoundingRadius);
    head.i32(h.Width);
    head.i32(h.Height);
    head.i32(h.NumFrames);
    head.f32(h.BeamLength);
    head.i32(h.SyncType);
    head.i16(doc.SprPalette.Count);
    for (const auto& e : doc.SprPalette.Entries) {
        head.u8(e.Red);
        head.u8(e.Green);
        head.u8(e.Blue);
    }
    // Every record first, so that the pieces can point into a buffer that no
    // longer moves.
    records.bytes().reserve(doc.FrameOrder.size() * kFrameHeaderBytes);
    for (std::int32_t slot : doc.FrameOrder) {
        const FrameData& frame = doc.SprFrames[std::size_t(slot)];
        writeFrameHeader(records, frame.Record ? *frame.Record : f);
    }
    pieces.clear();
    pieces.reserve(1 + 2 * doc.FrameOrder.size());
    pieces.emplace_back(head.bytes());
    for (std::size_t k = 0; k < doc.FrameOrder.size(); ++k) {
        pieces.emplace_back(records.bytes().data() + k * kFrameHeaderBytes, kFrameHeaderBytes);
        pieces.emplace_back(doc.SprFrames[std::size_t(doc.FrameOrder[k])].Pixels);
    }
    return true;
}

}  // namespace

bool EncodeSprite(const SpriteDocument& doc, Bytes& out) {
    ByteWriter head, records;
    WritePieces pieces;
    if (!layoutSprite(doc, head, records, pieces)) return false;
    std::size_t size = 0;
    for (const auto& piece : pieces) size += piece.size();
    Bytes bytes;
    bytes.reserve(size);
    for (const auto& piece : pieces) bytes.insert(bytes.end(), piece.begin(), piece.end());
    out = std::move(bytes);
    return true;
}

bool SaveSprite(const SpriteDocument& doc, const std::string& fileName) {
    bool ok = false;
    try {
        // Written from where the frames are, without a copy of the file.
        ByteWriter head, records;
        WritePieces pieces;
        ok = layoutSprite(doc, head, records, pieces) && saveFileBytes(fileName, pieces);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) MsgBox(kSaveError);
    return ok;
}

bool SaveSprite(const std::string& fileName) { return SaveSprite(spriteDocument(), fileName); }

std::string SpriteTypeName(std::int32_t code) {
    static const char* const names[] = {"VP_PARALLEL_UPRIGHT", "FACING_UPRIGHT", "VP_PARALLEL",
                                        "ORIENTED", "VP_PARALLEL_ORIENTED"};
    if (code >= 0 && code < 5) return names[code];
    return "-1";
}

std::string TexFormatName(std::int32_t code) {
    static const char* const names[] = {"NORMAL", "ADDITIVE", "INDEXALPHA", "ALPHATEST"};
    if (code >= 0 && code < 4) return names[code];
    return "-1";
}

}  // namespace vorlet
