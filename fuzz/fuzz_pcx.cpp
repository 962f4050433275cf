// PCX header check and decoder on arbitrary bytes.
#include "FuzzCheck.h"
#include "imaging/formats/PcxFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlet;
    PCXHeader h;
    bool accepted = readPcxHeader(data, size, h) && pcxHeaderAccepted(h);
    DecodedPicture pic;
    bool decoded = decodePcx(data, size, pic);
    fuzz::require(!decoded || accepted);
    if (decoded) fuzz::checkDecoded(pic);
    return 0;
}
