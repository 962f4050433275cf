#pragma once
// The sprite document: one `.spr` sprite held in memory (header, 256-colour
// palette, the frames' palette indices and the order the frames are listed
// in), its creation, and the reading and writing of `.spr` files.
//
// All the state lives in `SpriteDocument`. The program holds one instance
// (`spriteDocument()`), on which the plain forms of the functions act; every
// function also has a form that takes the document, for tests and tools.
//
// Every frame of a document has the header's Width x Height; the loader only
// accepts such files and the saver only writes such documents.

#include "platform/core/Bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlet {

class Surface;
struct ImportPalette;
struct IndexedPicture;

struct SpriteHeader {
    std::array<char, 4> Ident{};  // "IDSP"
    std::int32_t Version = 0;
    std::int32_t SpriteType = 0;
    std::int32_t TexFormat = 0;
    float BoundingRadius = 0.0f;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t NumFrames = 0;
    float BeamLength = 0.0f;
    std::int32_t SyncType = 0;
};

struct SpritePaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
};

struct SpritePalette {
    std::int16_t Count = 0;  // 256 in every valid document
    std::array<SpritePaletteEntry, 256> Entries{};
};

// A frame's 20-byte record. The document's shared one is written in front of
// every frame that has none of its own, and after loading it holds the last
// frame's record.
struct FrameHeader {
    std::int32_t FrameType = 0;  // 0: a single frame
    std::int32_t OriginX = 0;
    std::int32_t OriginY = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Width x Height palette indices, top row first, each row left to right.
struct FrameData {
    std::vector<std::uint8_t> Pixels;
    // The record the frame was read with (files may give every frame its own
    // origin), written back in front of it so that opening and saving change
    // nothing. Frames made from pictures have none and take the shared record.
    std::optional<FrameHeader> Record = std::nullopt;
};

struct SpriteDocument {
    SpriteHeader SprHeader;
    SpritePalette SprPalette;
    FrameHeader SprFrameHeader;
    std::vector<FrameData> SprFrames;  // by storage slot
    // Entry p is the storage slot shown at list position p.
    std::vector<std::int32_t> FrameOrder;
};

// Sizes of the file's records.
inline constexpr std::size_t kSpriteHeaderBytes = 40;
inline constexpr std::size_t kSpritePaletteBytes = 770;
inline constexpr std::size_t kFrameHeaderBytes = 20;
// Slots and list positions are counted with 16-bit numbers by the file's users.
inline constexpr std::int32_t kMaxSpriteFrames = 32768;

// The program's one document.
SpriteDocument& spriteDocument();

void NewSprite(SpriteDocument& doc, std::int32_t width, std::int32_t height,
               std::int32_t spriteType, std::int32_t texFormat);
void NewSprite(std::int32_t width, std::int32_t height, std::int32_t spriteType,
               std::int32_t texFormat);

// Empties the frame store; the palette and the headers keep their values.
void ResetFrames(SpriteDocument& doc);
void ResetFrames();

// Replaces the document by the file's contents; on failure shows the message
// and leaves the document exactly as it was. The header and palette are read
// and checked before the frames are read.
bool LoadSprite(SpriteDocument& doc, const std::string& fileName);
bool LoadSprite(const std::string& fileName);
// The same from bytes already in memory; `fileName` is only used in messages.
bool LoadSprite(SpriteDocument& doc, const Bytes& data, const std::string& fileName);

// Writes the document, frames in list order, each behind its own record or
// the shared one. A failed save keeps the old file whole; on failure shows the
// message.
bool SaveSprite(const SpriteDocument& doc, const std::string& fileName);
bool SaveSprite(const std::string& fileName);
// The file's bytes; false when the document cannot be written as a valid file.
bool EncodeSprite(const SpriteDocument& doc, Bytes& out);

// Appends a frame made from the picture's pixels, each mapped to the nearest
// entry of the import palette; the first frame after the store was emptied
// also takes the import palette as the sprite's palette. Refuses (false,
// nothing added) a picture that is not exactly the header's Width x Height,
// whose image cannot be read, or a document already at kMaxSpriteFrames.
bool AddFrame(SpriteDocument& doc, ImportPalette& ip, Surface& pic);
bool AddFrame(Surface& pic);
// The same from a picture kept by CollectPictureColors: each of its colours
// is mapped to the nearest entry once, and the frame takes over the picture's
// memory, which is left empty. The same refusals, for the kept size.
bool AddFrame(SpriteDocument& doc, ImportPalette& ip, IndexedPicture& pic);
bool AddFrame(IndexedPicture& pic);

// Draws the frame shown at list position `frameIndex` into the picture, which
// becomes Width x Height. For a position, slot or size that cannot be drawn
// the picture is only cleared and the answer is false.
bool DrawFrame(const SpriteDocument& doc, std::int32_t frameIndex, Surface& pic);
bool DrawFrame(std::int32_t frameIndex, Surface& pic);

// The import palette becomes the sprite's palette.
void CopyPalToSprite(SpriteDocument& doc, const ImportPalette& ip);
void CopyPalToSprite();

std::string SpriteTypeName(std::int32_t code);
std::string TexFormatName(std::int32_t code);

}  // namespace vorlet
