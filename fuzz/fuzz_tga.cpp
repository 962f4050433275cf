// TGA reader on arbitrary bytes: the header check, the decoder, the hand-over
// to the decoded bitmap and the reader class that ties them together.
#include "FuzzCheck.h"
#include "imaging/CBitmap.h"
#include "imaging/formats/LoadTGA.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlet;
    TGAHeader h;
    const bool accepted = readTgaHeader(data, size, h) && tgaHeaderAccepted(h);
    // A tiny file may ask for the largest picture allowed, which decodes to
    // black; such pictures run the same code as small ones, only slower.
    if (accepted && std::int64_t(h.Width) * h.Height > (1 << 16)) return 0;
    DecodedPicture pic;
    const bool decoded = decodeTga(data, size, pic);
    fuzz::require(!decoded || accepted);
    if (decoded) {
        fuzz::checkDecoded(pic);
        fuzz::require(CBitmap::CreateFromDecoded(pic));
    }
    cLoadTGA reader;
    const bool loaded = reader.LoadTGAFromBytes(data, size);
    fuzz::require(loaded == decoded);
    fuzz::require(loaded == (CBitmap::hBitmap() != 0));
    fuzz::require(!loaded || reader.IsTGA());
    CBitmap::ClearDecodedBitmap();
    return 0;
}
