#pragma once
// The skin's colours as the window designs use them: the palette the skinned
// controls draw with, plus the grey of disabled captions and field names.

#include "controls/SkinCommon.h"

#include <cstdint>

namespace vorlet::windows {

inline constexpr std::uint32_t kWhite = controls::SkinWhite;
inline constexpr std::uint32_t kGrey = 0x808080;
inline constexpr std::uint32_t kFace = controls::SkinFaceColor;
inline constexpr std::uint32_t kWell = controls::SkinWellColor;
inline constexpr std::uint32_t kLight = controls::SkinLightColor;
inline constexpr std::uint32_t kDark = controls::SkinDarkColor;
inline constexpr std::uint32_t kFrameLight = controls::SkinFrameLightColor;
inline constexpr std::uint32_t kText = controls::SkinTextColor;
inline constexpr std::uint32_t kAccent = controls::SkinAccentColor;

}  // namespace vorlet::windows
