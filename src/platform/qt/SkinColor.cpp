#include "platform/qt/SkinColor.h"

namespace vorlet::qt {

namespace {
// Stand-in until the shared system-colour table is available.
std::uint32_t resolveColorLocal(std::uint32_t c) {
    if (c & 0x80000000u) return 0;
    return c & 0xFFFFFFu;
}
}  // namespace

QColor toQColor(std::uint32_t color) {
    const std::uint32_t c = resolveColorLocal(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::uint32_t fromQRgb(unsigned int rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace vorlet::qt
