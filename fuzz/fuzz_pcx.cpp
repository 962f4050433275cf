// PCX reader on arbitrary bytes: the header check, the decoder, the hand-over
// to the decoded bitmap and the reader class that ties them together.
#include "FuzzCheck.h"
#include "imaging/CBitmap.h"
#include "imaging/formats/LoadPCX.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlet;
    PCXHeader h;
    const bool accepted = readPcxHeader(data, size, h) && pcxHeaderAccepted(h);
    DecodedPicture pic;
    const bool decoded = decodePcx(data, size, pic);
    fuzz::require(!decoded || accepted);
    if (decoded) {
        fuzz::checkDecoded(pic);
        fuzz::require(CBitmap::CreateFromDecoded(pic));
    }
    cLoadPCX reader;
    const bool loaded = reader.LoadPCXFromBytes(data, size);
    fuzz::require(loaded == decoded);
    fuzz::require(loaded == (CBitmap::hBitmap() != 0));
    fuzz::require(!loaded || reader.IsPCX());
    CBitmap::ClearDecodedBitmap();
    return 0;
}
