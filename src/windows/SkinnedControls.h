#pragma once
// Makes the skinned controls available to window designs under their class
// names ("elboton", "ellabel", "eltexto", "elpanel", "elframe"...). A design
// row's entries become the control's stored properties, and its geometry,
// given in pixels, becomes the control's extent in twips.

#include "platform/qt/WindowDesign.h"

#include <QWidget>

#include <cstdint>

namespace vorlet::windows {

void registerSkinnedControls();

// Paints the window's own background in a design colour, in every state.
void fillBackground(QWidget& window, std::uint32_t designColor);

// The same row with its caption in Tahoma 9.75 points, as the small buttons
// that open something ("...", Pick) store it.
qt::ControlRow withLargeCaption(qt::ControlRow row);

}  // namespace vorlet::windows
