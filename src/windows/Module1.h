#pragma once
// Program-wide state the windows share about the work in progress, and the
// two file-name functions that turn the document's file name into the base
// name of extracted frame files.

#include <string>

namespace vorlet {

// The folder last confirmed in the extraction's folder picker.
inline std::string ExtractFolder;
// The document was made by New and has no file yet: Save asks for a name.
inline bool IsNewSprite = false;
// The document has changes not yet saved.
inline bool IsModified = false;

// The name without its extension: the text before the first "." that is not
// the very first character; "" when the only dots lead the name.
std::string StripExtension(const std::string& s);

// The last non-empty component of a path. Both "\" and "/" separate
// components, so the result never holds a folder before the name.
std::string FileNameOfPath(const std::string& s);

}  // namespace vorlet
