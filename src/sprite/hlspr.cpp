#include "sprite/hlspr.h"

#include "platform/core/Convert.h"
#include "platform/core/Messages.h"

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

// Reads the whole file into `doc`, which the caller throws away on failure.
LoadResult parseSprite(ByteReader& r, SpriteDocument& doc) {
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
    const std::uint64_t pixels = std::uint64_t(h.Width) * std::uint64_t(h.Height);
    const std::uint64_t perFrame = kFrameHeaderBytes + pixels;
    // Nothing is allocated for frames the file cannot hold (the first test
    // keeps the product below from overflowing).
    if (perFrame > r.remaining() || perFrame * std::uint64_t(h.NumFrames) > r.remaining())
        return LoadResult::Failed;

    doc.SprFrames.assign(static_cast<std::size_t>(h.NumFrames), FrameData{});
    doc.FrameOrder.assign(static_cast<std::size_t>(h.NumFrames), 0);
    for (std::int32_t k = 0; k < h.NumFrames; ++k) {
        FrameHeader& f = doc.SprFrameHeader;
        if (!readFrameHeader(r, f)) return LoadResult::Failed;
        if (f.FrameType != 0 || f.Width != h.Width || f.Height != h.Height)
            return LoadResult::Failed;
        const std::uint8_t* src = r.take(static_cast<std::size_t>(pixels));
        if (!src) return LoadResult::Failed;
        doc.SprFrames[std::size_t(k)].Pixels.assign(src, src + pixels);
        doc.FrameOrder[std::size_t(k)] = k;
    }
    return LoadResult::Ok;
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
        result = parseSprite(r, scratch);
    } catch (const std::bad_alloc&) {
        result = LoadResult::Failed;
    }
    switch (result) {
    case LoadResult::Ok:
        doc = std::move(scratch);
        return true;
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

bool LoadSprite(SpriteDocument& doc, const std::string& fileName) {
    Bytes data;
    bool read = false;
    try {
        read = readFileBytes(fileName, data);
    } catch (const std::bad_alloc&) {
        read = false;
    }
    if (!read) {
        MsgBox(kLoadError);
        return false;
    }
    return LoadSprite(doc, data, fileName);
}

bool LoadSprite(const std::string& fileName) { return LoadSprite(spriteDocument(), fileName); }

bool EncodeSprite(const SpriteDocument& doc, Bytes& out) {
    const SpriteHeader& h = doc.SprHeader;
    const FrameHeader& f = doc.SprFrameHeader;
    // Only a document that reads back as it is gets written: at least one
    // frame, every slot Width x Height bytes, the shared record matching.
    if (h.NumFrames < 1 || h.NumFrames > kMaxSpriteFrames) return false;
    if (doc.SprFrames.size() != std::size_t(h.NumFrames) ||
        doc.FrameOrder.size() != std::size_t(h.NumFrames))
        return false;
    if (h.Width < 1 || h.Height < 1 || f.Width != h.Width || f.Height != h.Height) return false;
    const std::uint64_t pixels = std::uint64_t(h.Width) * std::uint64_t(h.Height);
    for (const FrameData& frame : doc.SprFrames)
        if (frame.Pixels.size() != pixels) return false;
    for (std::int32_t slot : doc.FrameOrder)
        if (slot < 0 || slot >= h.NumFrames) return false;

    ByteWriter w;
    w.bytes().reserve(kSpriteHeaderBytes + kSpritePaletteBytes +
                      std::size_t(h.NumFrames) * (kFrameHeaderBytes + std::size_t(pixels)));
    w.raw(h.Ident.data(), 4);
    w.i32(h.Version);
    w.i32(h.SpriteType);
    w.i32(h.TexFormat);
    w.f32(h.BoundingRadius);
    w.i32(h.Width);
    w.i32(h.Height);
    w.i32(h.NumFrames);
    w.f32(h.BeamLength);
    w.i32(h.SyncType);
    w.i16(doc.SprPalette.Count);
    for (const auto& e : doc.SprPalette.Entries) {
        w.u8(e.Red);
        w.u8(e.Green);
        w.u8(e.Blue);
    }
    for (std::int32_t slot : doc.FrameOrder) {
        writeFrameHeader(w, f);
        const auto& px = doc.SprFrames[std::size_t(slot)].Pixels;
        w.raw(px.data(), px.size());
    }
    out = std::move(w.bytes());
    return true;
}

bool SaveSprite(const SpriteDocument& doc, const std::string& fileName) {
    Bytes data;
    bool ok = false;
    try {
        ok = EncodeSprite(doc, data) && replaceFileAtomically(fileName, data);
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
