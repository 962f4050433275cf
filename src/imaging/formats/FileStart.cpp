#include "imaging/formats/FileStart.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlet {

bool readFileStart(const std::string& path, std::size_t count, Bytes& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    Bytes buf(count);
    std::size_t got = 0;
    bool ok = true;
    while (got < count) {
        ssize_t n = ::read(fd, buf.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) return false;
    buf.resize(got);
    out = std::move(buf);
    return true;
}

}  // namespace vorlet
