// JPEG size scan on arbitrary bytes.
#include "imaging/formats/JpgMod.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The sentinels check that a failed scan leaves both sides untouched, and that an accepted one
    // gives sides of 1 to 65535.
    std::int32_t w = -7, h = -7;
    bool ok = vorlet::GetJpgSizeFromBytes(data, size, w, h);
    if (ok && (w <= 0 || h <= 0 || w > 65535 || h > 65535)) std::abort();
    if (!ok && (w != -7 || h != -7)) std::abort();
    return 0;
}
