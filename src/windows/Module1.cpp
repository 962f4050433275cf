#include "windows/Module1.h"

namespace vorlet {

std::string StripExtension(const std::string& s) {
    if (s.find('.') == std::string::npos) return s;
    // A dot in front is part of the name (".fire.spr" is ".fire").
    const auto dot = s.find('.', 1);
    if (dot == std::string::npos) return "";
    return s.substr(0, dot);
}

std::string FileNameOfPath(const std::string& s) {
    const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    bool anySeparator = false;
    // From the last separator backwards, the first one followed by something
    // gives everything after it ("C:\sprites\" gives "sprites\").
    for (std::size_t i = s.size(); i-- > 0;) {
        if (!isSeparator(s[i])) continue;
        anySeparator = true;
        if (i + 1 < s.size()) return s.substr(i + 1);
    }
    return anySeparator ? "" : s;
}

}  // namespace vorlet
