/*
 * Finds the folder and name a save writes to by walking the path one part at a time through O_PATH
 * descriptors, beginning at "/" or the working folder. The unwalked parts wait in a deque, so a
 * link's text can be spliced in front of them and walked the same way. Each part is opened without
 * following links and then checked with fstat. A link is followed only when mayTrust allows it for
 * the folder that holds it. The walk ends with the held folder, its stat and the last name, or
 * with none.
 */
#include "platform/core/PathWalk.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vorlet {

namespace {

// Splits on "/" and drops empty parts. For example, "a//b/" gives "a" and "b", and both "/" and ""
// give nothing. An empty result is how a link to "/" is recognised below.
std::deque<std::string> partsOf(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// front() is read unguarded, so the path must not be empty. findPlace checks its own path, and
// linkText never returns empty text.
Descriptor openRoot(const std::string& path) {
    return Descriptor(::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// readlinkat with an empty name reads the link that the O_PATH descriptor itself refers to. Text
// that fills all 4096 bytes may have been cut short, so it is refused, as is empty text.
std::optional<std::string> linkText(int link) {
    std::string text(4096, '\0');
    const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
    text.resize(static_cast<std::size_t>(n));
    return text;
}

}  // namespace

bool sharedSticky(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & (S_IWGRP | S_IWOTH));
}

bool mayTrust(const struct stat& folder, uid_t owner) {
    return !sharedSticky(folder) || owner == ::geteuid() || owner == folder.st_uid;
}

std::optional<Place> findPlace(const std::string& path) {
    // A name that ends in "/" can only be a folder.
    if (path.empty() || path.back() == '/') return std::nullopt;
    Descriptor folder = openRoot(path);
    std::deque<std::string> parts = partsOf(path);
    // The same bound the system puts on the links of one path.
    constexpr int kMaxLinks = 40;
    int links = 0;
    // A failed openat leaves `folder` empty and ends the loop, which falls through to none.
    while (folder && !parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        if (part == "." || part == "..") {
            // "." or ".." at the end names a folder, never a file to save.
            if (last) return std::nullopt;
            // "." and ".." are opened relative to the folder actually held, so ".." steps up from
            // wherever links have led the walk.
            folder = Descriptor(::openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            continue;
        }
        // The folder is looked at before its entry, so mayTrust judges a link by the folder that
        // holds it.
        struct stat folderSeen {};
        if (::fstat(folder.get(), &folderSeen) != 0) return std::nullopt;
        Descriptor node(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node) {
            // Only a missing last part is accepted, as a place to create. Any other failure ends
            // the walk.
            if (last && errno == ENOENT) return Place{std::move(folder), folderSeen, part, false, {}};
            return std::nullopt;
        }
        struct stat seen {};
        if (::fstat(node.get(), &seen) != 0) return std::nullopt;
        if (S_ISLNK(seen.st_mode)) {
            // The count covers the whole walk, so a link loop ends after 40 links.
            if (++links > kMaxLinks || !mayTrust(folderSeen, seen.st_uid)) return std::nullopt;
            const std::optional<std::string> text = linkText(node.get());
            // A last link whose text ends in "/" can only lead to a folder.
            if (!text || (last && text->back() == '/')) return std::nullopt;
            const std::deque<std::string> more = partsOf(*text);
            // A last link to "/" leads to the root folder.
            if (last && more.empty()) return std::nullopt;
            // Relative link text continues from the current folder, while absolute text restarts
            // at the root.
            parts.insert(parts.begin(), more.begin(), more.end());
            if (text->front() == '/') folder = openRoot(*text);
            continue;
        }
        // A last part that is not a link is returned with its stat, so the caller can judge its
        // kind.
        if (last) return Place{std::move(folder), folderSeen, part, true, seen};
        if (!S_ISDIR(seen.st_mode)) return std::nullopt;
        folder = std::move(node);
    }
    return std::nullopt;
}

}  // namespace vorlet
