#pragma once
// Small pictures built in code for the sprite tests.

#include "platform/core/Surface.h"
#include "sprite/mixpals.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorlet::test {

constexpr std::uint32_t rgb(int r, int g, int b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

inline constexpr std::uint32_t kRed = rgb(255, 0, 0);
inline constexpr std::uint32_t kGreen = rgb(0, 255, 0);
inline constexpr std::uint32_t kBlue = rgb(0, 0, 255);
inline constexpr std::uint32_t kBlack = rgb(0, 0, 0);
inline constexpr std::uint32_t kWhite = rgb(255, 255, 255);
inline constexpr std::uint32_t kMagenta = rgb(255, 0, 255);
inline constexpr std::uint32_t kGrey = rgb(128, 128, 128);

// A width x height picture whose pixels, in scan order, are `colors`; black
// where the list runs out.
inline std::unique_ptr<Surface> picture(std::int32_t width, std::int32_t height,
                                        const std::vector<std::uint32_t>& colors) {
    auto s = std::make_unique<Surface>(width, height);
    s->setBackColor(kBlack);
    for (std::int32_t i = 0; i < width * height && i < std::int32_t(colors.size()); ++i)
        s->PSet(float(i % width), float(i / width), colors[std::size_t(i)]);
    return s;
}

// The `n` distinct, non-black colours first + 0 .. first + n - 1.
inline std::vector<std::uint32_t> distinctColors(std::uint32_t first, std::uint32_t n) {
    std::vector<std::uint32_t> out(n);
    for (std::uint32_t i = 0; i < n; ++i) out[i] = first + i;
    return out;
}

inline std::uint32_t quadColor(const PalQuad& q) { return rgb(q.Red, q.Green, q.Blue); }

inline PalQuad quad(std::uint32_t c) {
    PalQuad q;
    q.Red = std::uint8_t(c);
    q.Green = std::uint8_t(c >> 8);
    q.Blue = std::uint8_t(c >> 16);
    return q;
}

}  // namespace vorlet::test
