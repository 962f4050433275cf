#include "platform/core/Convert.h"

#include <cmath>
#include <limits>

namespace vorlet {

static double roundHalfEven(double v) {
    // nearbyint uses the current rounding mode, which is round-to-nearest-even
    // unless something changed it; do it by hand to be independent of that.
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1.0;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

bool tryRoundToInt32(double v, std::int32_t& out) {
    if (std::isnan(v)) return false;
    double r = roundHalfEven(v);
    if (r < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return false;
    out = static_cast<std::int32_t>(r);
    return true;
}

std::int32_t CLng(double v) {
    std::int32_t out = 0;
    if (tryRoundToInt32(v, out)) return out;
    if (std::isnan(v)) return 0;
    return v < 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
}

std::int16_t CInt(double v) {
    std::int32_t r = CLng(v);
    if (r < -32768) return -32768;
    if (r > 32767) return 32767;
    return static_cast<std::int16_t>(r);
}

float CSng(double v) { return static_cast<float>(v); }

}  // namespace vorlet
