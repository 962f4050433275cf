#pragma once
// The import palette: collects the distinct colours of every picture of an
// import, lays them out as a picture (which the import reduces to at most 256
// colours when it holds more), takes that picture's colours as the 256-entry
// palette `Pal`, moves the transparent colour to entry 255 for the alpha
// formats, and answers the nearest-entry queries that turn pixels into
// palette indices.
//
// All the state lives in `ImportPalette`; the program holds one instance
// (`importPalette()`), on which the plain forms of the functions act.
//
// Colours are compared by red, green and blue only. Membership is a bit per
// colour, so collecting costs the same per pixel however many colours are
// already known. The nearest entry is the smallest squared RGB distance,
// lowest index on ties, remembered per colour until the palette changes.

#include "sprite/ColorSet.h"
#include "platform/core/Gdi.h"
#include "platform/core/IndexedPicture.h"
#include "platform/core/NearestEntryTable.h"
#include "platform/core/PictureBits.h"
#include "platform/core/ZeroedArray.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vorlet {

class Surface;

// A palette entry as a bitmap's colour table holds it.
struct PalQuad {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;
};

inline bool sameColor(const PalQuad& a, const PalQuad& b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

struct ImportPalette {
    ImportPalette();

    std::array<PalQuad, 256> Pal{};
    // While collecting: the colours found, 1000 more slots at a time. The
    // entry at ColorCount is always still black, so black always counts as
    // collected and is never stored.
    std::vector<PalQuad> ColorList;
    // While collecting: colours in ColorList. After BuildFinalPalette: entries
    // filled in Pal.
    std::int32_t ColorCount = 0;
    // The picture last read, kept so pictures of one size reuse the buffer.
    PictureBits PicData;

    // Private to mixpals.cpp.
    ColorSet listed_;     // colours stored in ColorList by the collection
    std::vector<std::uint32_t> listedKeys_;
    ColorSet inPalette_;  // colours stored in Pal by the last build
    std::vector<std::uint32_t> paletteKeys_;
    std::array<PalQuad, 256> lookup_{};  // the palette the lookups answer from
    NearestEntryTable nearest_;          // the same, laid out for the search
    bool transparentAt255_ = false;      // SetTransparentEntry moved a colour to 255
    PalQuad transparent_{};
    // The nearest entry of colours already asked for. A slot answers only
    // for the current generation (1..255), so a new palette forgets every
    // answer by moving to the next one; a generation of 0 is never current.
    struct CacheSlot {
        std::uint32_t key = 0;  // colour | generation << 24
        std::uint8_t index = 0;
    };
    ZeroedArray<CacheSlot, std::size_t(1) << 16> cache_;
    std::uint32_t cacheGeneration_ = 1;
};

// The program's import palette.
ImportPalette& importPalette();

// Starts a new collection.
void ResetColorList(ImportPalette& ip);
void ResetColorList();

// Adds the picture's colours not yet collected, in scan order (top row
// first, each row left to right). False, collecting nothing, when the
// picture's image is not of 24 or 32 bits per pixel or has no pixels.
bool CollectPictureColors(ImportPalette& ip, Surface& pic);
bool CollectPictureColors(Surface& pic);
// The same, also keeping the picture in `kept` as its colours and indices;
// `kept` is left empty when the picture has more than 256 colours or was not
// read.
bool CollectPictureColors(ImportPalette& ip, Surface& pic, IndexedPicture& kept);
bool CollectPictureColors(Surface& pic, IndexedPicture& kept);
// Collects a kept picture's colours, as collecting its pixels would.
void CollectPictureColors(ImportPalette& ip, const IndexedPicture& pic);
void CollectPictureColors(const IndexedPicture& pic);

// Lays the collected colours out on `pic`, 512 to a row, on a background of
// the first colour, followed by black; the picture ends below them, with a
// row of background under more than one row of them.
void DrawColorList(ImportPalette& ip, Surface& pic);
void DrawColorList(Surface& pic);
// The height DrawColorList gives the picture for `colorCount` collected colours.
std::int32_t colorListPictureHeight(std::int32_t colorCount);

// Takes the picture's distinct colours, in scan order, as Pal[0..]; the rest
// of Pal is black. At most 256 colours are taken.
void BuildFinalPalette(ImportPalette& ip, Surface& pic);
void BuildFinalPalette(Surface& pic);

// Moves the colour (r, g, b) to entry 255: every entry of 0..254 holding it
// takes entry 255's old colour. Afterwards that colour maps to 255.
void SetTransparentEntry(ImportPalette& ip, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void SetTransparentEntry(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Index of the Pal entry nearest to (r, g, b), as of the last palette build.
std::int16_t NearestPaletteIndex(ImportPalette& ip, std::uint8_t r, std::uint8_t g, std::uint8_t b);
std::int16_t NearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Makes the lookups answer from Pal as it stands now.
void CreateGdiPalette(ImportPalette& ip);

}  // namespace vorlet
