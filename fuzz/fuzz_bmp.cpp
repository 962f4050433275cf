// BMP header reader on arbitrary bytes.
#include "imaging/formats/BmpMod.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t w, h;
    std::int16_t bits, compression;
    bool ok = vorlet::GetBmpInfoFromBytes(data, size, w, h, bits, compression);
    // An accepted header must give positive sides; a rejected one must set all four outputs to -1.
    if (ok && (w <= 0 || h <= 0)) std::abort();
    if (!ok && (w != -1 || h != -1 || bits != -1 || compression != -1)) std::abort();
    return 0;
}
