#pragma once
// The one decoded bitmap of the program. The PCX and TGA readers decode a file
// into bitmap rows, set the colour table of the matching depth and create the
// decoded bitmap here; their draw operations then copy it into a picture
// surface with DrawDIB, which makes the copy the surface's own background.
// Each creation replaces the previous bitmap, and every load clears it first,
// so a picture that failed to decode is never drawn in place of the last one.

#include "imaging/formats/PictureData.h"
#include "platform/core/Gdi.h"
#include "platform/core/Surface.h"

#include <cstdint>

namespace vorlet {

struct LongPair {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

namespace CBitmap {

// Colour tables of the 1-, 4- and 8-bit bitmaps. Palettes are Red, Green, Blue
// triplets; a shorter palette leaves the entries it does not reach black.
void SetMonoPalette();
void SetPalette16(const Bytes& Pal);
void SetPalette256(const Bytes& Pal);

// Builds the decoded bitmap from bitmap rows of the depth (padded to 4 bytes,
// bottom row first unless TopDown is non-zero). True when the bitmap was made;
// rows shorter than the size needs are refused and leave no bitmap.
bool CreateDIB1bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown);
bool CreateDIB4bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown);
bool CreateDIB8bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown);
bool CreateDIB16bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown);
bool CreateDIB32bpp(const Bytes& Bits, std::int32_t Width, std::int32_t Height, std::int16_t TopDown);

// Sets the palette of the picture's depth, then creates the decoded bitmap.
bool CreateFromDecoded(const DecodedPicture& picture);

// Deletes the decoded bitmap: nothing is drawn until the next creation.
void ClearDecodedBitmap();

// Rows for a reader to decode into before creating the decoded bitmap from
// them. They hold the last picture decoded, so that the next one (an import
// decodes picture after picture of one size) fills memory already in place.
DecodedPicture& DecodedRows();

// The decoded bitmap; 0 when there is none.
GdiHandle hBitmap();

// Clears the target, sizes it to Width x Height pixels when AutoScale is true,
// copies the decoded bitmap (Width x Height of it) over the target's inner
// area and makes the result the target's background picture. The target's
// and its container's scale units are the same afterwards.
void DrawDIB(std::int32_t Width, std::int32_t Height, Surface& Target, bool AutoScale);

// Pixels to twips and back at the screen's twips per pixel; twips to pixels
// rounds half to even.
LongPair PixelsToTwips(std::int32_t X, std::int32_t Y);
LongPair TwipsToPixels(std::int32_t X, std::int32_t Y);

}  // namespace CBitmap
}  // namespace vorlet
