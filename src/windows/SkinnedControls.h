#pragma once
// Makes the skinned controls available to window designs under their class
// names ("elboton", "ellabel", "eltexto", "elpanel", "elframe"...). A design
// row's entries become the control's stored properties, and its geometry,
// given in pixels, becomes the control's extent in twips.

namespace vorlet::windows {

void registerSkinnedControls();

}  // namespace vorlet::windows
