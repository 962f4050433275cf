#pragma once
// Reading the first bytes of a picture file, for the readers that look at a
// header only.

#include "platform/core/Bytes.h"

#include <string>

namespace vorlet {

// Reads at most `count` bytes from the start of a regular file. A shorter file
// gives fewer bytes; false only when the file cannot be read at all.
bool readFileStart(const std::string& path, std::size_t count, Bytes& out);

// Files a picture reader loads whole are refused beyond this size.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t(256) << 20;

}  // namespace vorlet
