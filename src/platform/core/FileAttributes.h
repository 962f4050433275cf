#pragma once
// Carrying a file's extended attributes, its ACL among them, over to the new
// file that takes its place.
//
// Every attribute goes over but those that speak for the old bytes only: a
// program's capabilities (rights, like the set-ID bits) and the hash that
// IMA and EVM measured. The new file ends with exactly the attributes carried,
// none it brought of its own (such as an ACL from its folder's default one).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlet {

// Attributes by name, with their values.
using Attributes = std::vector<std::pair<std::string, std::vector<char>>>;

// What of the attributes of `fd` a new file is to carry; none when any of
// them cannot be read (a user.* attribute of a file the user may not read).
std::optional<Attributes> attributesToKeep(int fd);

// Gives `fd` exactly `attributes`. False when any cannot be set or removed.
bool giveAttributes(int fd, const Attributes& attributes);

}  // namespace vorlet
