#pragma once
// Makes the skinned controls available to window designs under their class
// names ("elboton", "ellabel", "eltexto", "elpanel", "elframe"...). A design
// row's entries become the control's stored properties, and its geometry,
// given in pixels, becomes the control's extent in twips.

#include <QWidget>

#include <cstdint>

namespace vorlet::windows {

void registerSkinnedControls();

// Paints the window's own background in a design colour, in every state.
void fillBackground(QWidget& window, std::uint32_t designColor);

}  // namespace vorlet::windows
