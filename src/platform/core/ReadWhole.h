#pragma once
// Reading a value whose size the system tells first, such as an extended
// attribute or the list of their names, when another process may change it
// in between.

#include <cerrno>
#include <cstddef>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace vorlet {

// What `call(buffer, size)` answers: it fills the buffer and answers the
// bytes it put there, or, given no buffer and size 0, answers the size it
// needs; ERANGE when the buffer is too small. Asked again when the value grew
// in between; none on any other error, with errno set.
template <class Call>
std::optional<std::vector<char>> readWhole(Call call) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return std::nullopt;
        // One byte more than asked, so that the read never passes a size of
        // 0, which only asks the size again: a value that grew from empty
        // meanwhile is read, or answers ERANGE, not taken as zero bytes.
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE) return std::nullopt;
    }
}

}  // namespace vorlet
