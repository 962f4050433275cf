#pragma once
// A font as the controls describe it: a family name, a size in points and the
// style flags. Controls keep and persist fonts in this form; the Qt side turns
// it into a QFont sized the way the original display measured it.

#include <string>

namespace vorlet::qt {

struct StdFont {
    std::string Name = "Tahoma";
    float Size = 8.25f;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;

    bool operator==(const StdFont&) const = default;
};

}  // namespace vorlet::qt
