/*
 * Reads an open file's attribute names and the values of all but three security attributes tied to
 * its bytes, then makes a second file's attribute set equal to that list. attributesToKeep is
 * meant for the old file and giveAttributes for the new one. Each stops and fails at the first
 * call that fails.
 */
#include "platform/core/FileAttributes.h"
#include "platform/core/ReadWhole.h"

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>

namespace vorlet {

namespace {

// Names of the attributes `fd` has; none where the file system keeps none.
std::optional<std::vector<std::string>> attributeNames(int fd) {
    // flistxattr fills the buffer with names, each ended by a NUL; readWhole gives nothing on
    // failure and errno tells why.
    const auto list = readWhole([fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); });
    if (!list) {
        // A file system without attributes counts as having none, so the pair then copies and
        // removes nothing.
        if (errno == ENOTSUP) return std::vector<std::string>{};
        return std::nullopt;
    }
    std::vector<std::string> names;
    // Each name starts right after the previous one's NUL: "a\0bc\0" gives "a" at 0 and "bc" at 2.
    for (std::size_t at = 0; at < list->size();) {
        names.emplace_back(list->data() + at);
        at += names.back().size() + 1;
    }
    return names;
}

bool describesTheOldBytes(const std::string& name) {
    return name == "security.capability" || name == "security.ima" || name == "security.evm";
}

}  // namespace

std::optional<Attributes> attributesToKeep(int fd) {
    const std::optional<std::vector<std::string>> names = attributeNames(fd);
    if (!names) return std::nullopt;
    Attributes kept;
    for (const std::string& name : *names) {
        if (describesTheOldBytes(name)) continue;
        auto value = readWhole([&](char* buffer, std::size_t size) {
            return ::fgetxattr(fd, name.c_str(), buffer, size);
        });
        if (!value) return std::nullopt;
        kept.emplace_back(name, std::move(*value));
    }
    return kept;
}

bool giveAttributes(int fd, const Attributes& attributes) {
    const std::optional<std::vector<std::string>> names = attributeNames(fd);
    if (!names) return false;
    for (const std::string& name : *names) {
        const bool kept = std::any_of(attributes.begin(), attributes.end(),
                                      [&](const auto& a) { return a.first == name; });
        // Names that are also in the list are left for fsetxattr, whose flags of 0 create or
        // replace.
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0) return false;
    }
    for (const auto& [name, value] : attributes)
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    return true;
}

}  // namespace vorlet
