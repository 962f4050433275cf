/*
 * Reads up to count bytes from a file's start and trims the buffer to the bytes read; out stays
 * empty on failure.
 */
#include "imaging/formats/FileStart.h"

namespace vorlet {

bool readFileStart(const std::string& path, std::size_t count, Bytes& out) {
    out.clear();
    InputFile file;
    if (!file.open(path)) return false;
    Bytes buf(count);
    std::size_t got = 0;
    if (!file.read(buf.data(), count, got)) return false;
    buf.resize(got);
    out = std::move(buf);
    return true;
}

}  // namespace vorlet
