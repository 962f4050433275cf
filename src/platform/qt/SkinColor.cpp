/*
 * Turns the controls' 0x00BBGGRR colours into Qt colours and back by swapping red and blue: QRgb
 * 0x112233 gives 0x332211.
 */
#include "platform/qt/SkinColor.h"

#include "platform/core/Gdi.h"

namespace vorlet::qt {

QColor toQColor(std::uint32_t color) {
    const std::uint32_t c = resolveColor(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::uint32_t fromQRgb(unsigned int rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace vorlet::qt
