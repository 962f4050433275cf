#pragma once
// Colour values of the controls (0x00BBGGRR, system colours 0x80000000 + n)
// as Qt colours.

#include <QColor>

#include <cstdint>

namespace vorlet::qt {

QColor toQColor(std::uint32_t color);
// 0x00BBGGRR of a QRgb pixel (what the tests compare against).
std::uint32_t fromQRgb(unsigned int rgb);

}  // namespace vorlet::qt
