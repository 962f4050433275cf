#include "windows/Captions.h"

#include <charconv>

namespace vorlet::windows {

std::string HalfText(double value) {
    double half = value / 2;
    if (half == 0) half = 0;  // no "-0" from a negative zero
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, half);
    return std::string(buffer, result.ptr);
}

std::string NewOriginCaption(double width, double height) {
    // Appended: `"-" + a temporary string` sets off a false -Wrestrict in GCC 12 at -O3.
    std::string caption = "-";
    caption += HalfText(width) + ", " + HalfText(height);
    return caption;
}

}  // namespace vorlet::windows
