// TGA header check and decoder on arbitrary bytes.
#include "FuzzCheck.h"
#include "imaging/formats/TgaFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlet;
    TGAHeader h;
    bool accepted = readTgaHeader(data, size, h) && tgaHeaderAccepted(h);
    // A tiny file may ask for the largest picture allowed, which decodes to
    // black; such pictures run the same code as small ones, only slower.
    if (accepted && std::int64_t(h.Width) * h.Height > (1 << 20)) return 0;
    DecodedPicture pic;
    bool decoded = decodeTga(data, size, pic);
    fuzz::require(!decoded || accepted);
    if (decoded) fuzz::checkDecoded(pic);
    return 0;
}
