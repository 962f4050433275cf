#pragma once
// Texts the main window's labels show for a sprite, shared by the windows
// that set them: New and an import that sets the sprite to the pictures'
// size.

#include <string>

namespace vorlet::windows {

// The origin label's text for a new sprite of this size: "-", half the
// width, ", ", half the height (for 33 x 48: -16.5, 24).
std::string NewOriginCaption(double width, double height);
// Half of a value as the origin label shows it: shortest decimal form, "."
// as the point, no blanks (16, 16.5, 16.25), never "-0".
std::string HalfText(double value);

}  // namespace vorlet::windows
