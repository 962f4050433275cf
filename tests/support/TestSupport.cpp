/*
 * Carries out general test helpers: corpus, fixture and temporary folders, scoped swaps of the
 * message service and yield hook, a check of indexed pictures, FIFOs, and child processes that
 * mount scratch file systems, fill them, or make writes at one offset fail. Child helpers report
 * through the exit status: 98 means the child did not finish normally and 99 that its setup
 * failed, which the mount helpers turn into kNoScratchFileSystem. expectNoFaults reads values
 * below 90 as one bit per named fault.
 */
#include "support/TestSupport.h"

#include "platform/core/Yield.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <random>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlet::test {

// Answers empty when the folder or its sub folder is absent, so a test can skip; an error from
// is_directory counts as absent.
std::string corpusDir(const std::string& sub) {
    std::filesystem::path dir = VORLET_CORPUS_DIR;
    if (!sub.empty()) dir /= sub;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return {};
    return dir.string();
}

// Unlike corpusDir, the path is given whether or not it exists.
std::string fixtureDir(const std::string& sub) {
    std::filesystem::path dir = VORLET_FIXTURE_DIR;
    if (!sub.empty()) dir /= sub;
    return dir.string();
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // Tries random names until create_directory makes a new folder; a name already taken answers
    // false and the loop draws again.
    for (;;) {
        auto candidate = base / ("vorlet-test-" + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate.string();
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Removes the whole tree and ignores errors.
    std::filesystem::remove_all(path_, ec);
}

// Restores the service it replaced, so nested instances must end in reverse order.
ScopedMessages::ScopedMessages() { previous_ = setMessageService(&service_); }
ScopedMessages::~ScopedMessages() { setMessageService(previous_); }

// The hook holds its own share of the count, so it never refers to a destroyed object.
ScopedYieldCounter::ScopedYieldCounter() : count_(std::make_shared<long>(0)) {
    auto counter = count_;
    previous_ = setYieldHook([counter] { ++*counter; });
}
ScopedYieldCounter::~ScopedYieldCounter() { setYieldHook(previous_); }

::testing::AssertionResult showsPicture(const IndexedPicture& kept, int width, int height,
                                        const std::function<std::uint32_t(int x, int y)>& pixel) {
    // A wrong size or an index list of the wrong length fails before any pixel is read.
    if (kept.width != width || kept.height != height ||
        kept.indices.size() != std::size_t(width) * std::size_t(height))
        return ::testing::AssertionFailure() << "a picture of " << kept.width << " x " << kept.height
                                             << " with " << kept.indices.size() << " indices";
    // Colours must first appear in table order, scanning rows top to bottom: indices 0 0 1 0 2
    // pass, while 0 2 fails at the 2 because only one colour has been shown.
    std::size_t seen = 0;  // colours shown so far
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t i = kept.indices[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (i >= kept.colors.size() || i > seen)
                return ::testing::AssertionFailure() << "index " << int(i) << " at " << x << "," << y
                                                     << " after " << seen << " colours shown";
            if (i == seen) ++seen;
            const RgbQuad& q = kept.colors[i];
            // The colour is built as 0x00BBGGRR, so `pixel` must answer with blue in the high
            // byte.
            const std::uint32_t colour = std::uint32_t(q.red) | (std::uint32_t(q.green) << 8) |
                                         (std::uint32_t(q.blue) << 16);
            if (colour != pixel(x, y))
                return ::testing::AssertionFailure() << std::hex << "colour " << colour << " at " << std::dec << x
                                                     << "," << y << " for " << std::hex << pixel(x, y);
        }
    // Every colour in the table must be used somewhere.
    if (seen != kept.colors.size())
        return ::testing::AssertionFailure() << kept.colors.size() << " colours, " << seen << " shown";
    return ::testing::AssertionSuccess();
}

bool writeFile(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// Mode 0644, reduced by the umask.
bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call) {
    // The call runs on its own thread; not returning within ten seconds counts as stuck on the
    // FIFO.
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // Opening both ends never waits; closing again gives the stuck reader its
    // end of file.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    // Rethrows anything the call threw.
    done.get();
    return false;
}

int inChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    // _exit skips atexit handlers and stdio flushing; only the low 8 bits of the body's result
    // reach the parent.
    if (child == 0) ::_exit(body());
    int status = 0;
    // 98 when the fork or the wait failed or the child ended by a signal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 98;
    return WEXITSTATUS(status);
}

int inMountNamespace(const std::function<int()>& body) {
    if (::geteuid() != 0) return kNoScratchFileSystem;
    // Making / recursively private keeps the child's mounts from spreading back to the parent's
    // namespace; 99 marks a failed setup.
    const int result = inChild([&] {
        // What the child mounts lives in its own namespace and goes with it.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return 99;
        return body();
    });
    // A 99 from setup, or from the body, reads as no scratch file system.
    return result == 99 ? kNoScratchFileSystem : result;
}

int onScratchFileSystem(const std::string& at, const std::string& type, std::size_t bytes,
                        const std::function<int()>& body) {
    // Mounting needs root.
    if (::geteuid() != 0) return kNoScratchFileSystem;
    std::string mountImage;
    if (type != "tmpfs") {
        const std::string image = at + ".img";
        // A sparse image of `bytes` length beside the mount point.
        if (!writeFile(image, {}) || ::truncate(image.c_str(), static_cast<off_t>(bytes)) != 0)
            return kNoScratchFileSystem;
        // A small btrfs keeps data and metadata in the same groups.
        const std::string options = type == "btrfs" ? " -q -f --mixed " : " -q -F -m 0 -b 1024 ";
        // btrfs gets -f to overwrite; the other types take mke2fs-style options: -F to work on a
        // plain file, -m 0 to reserve no blocks, -b 1024 for small blocks.
        const std::string make =
            "PATH=/usr/sbin:/sbin:$PATH mkfs." + type + options + "'" + image + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return kNoScratchFileSystem;
        // Only the command is built here; the loop mount runs inside the child's namespace.
        mountImage = "mount -o loop '" + image + "' '" + at + "' >/dev/null 2>&1";
    }
    const std::string size = "size=" + std::to_string(bytes);
    return inMountNamespace([&] {
        // Mounted inside the namespace, so the file system goes with the child.
        if (type == "tmpfs" ? ::mount("tmpfs", at.c_str(), "tmpfs", 0, size.c_str()) != 0
                            : std::system(mountImage.c_str()) != 0)
            return 99;
        return body();
    });
}

// With room for 2.5 pieces, files 0 and 1 are whole, file 2 is short and ends the loop with 2,
// then filler/rest takes single bytes until a write fails.
std::size_t fill(const std::string& folder, std::size_t piece) {
    const std::string filler = joinPath(folder, "filler");
    ::mkdir(filler.c_str(), 0755);
    const std::vector<char> block(piece, 'x');
    std::size_t whole = 0;
    for (;; ++whole) {
        const int fd = ::open(joinPath(filler, std::to_string(whole)).c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) break;
        const bool complete = ::write(fd, block.data(), piece) == static_cast<ssize_t>(piece);
        ::close(fd);
        if (!complete) break;
    }
    const int rest = ::open(joinPath(filler, "rest").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (rest >= 0) {
        while (::write(rest, "x", 1) == 1) {
        }
        ::close(rest);
    }
    return whole;
}

// Reserves `bytes` in a room file, fills everything else, then frees the room file.
bool leaveRoom(const std::string& folder, std::size_t bytes) {
    const std::string room = joinPath(folder, "room"), filler = joinPath(folder, "filler");
    if (!writeFile(room, Bytes(bytes, 'r'))) return false;
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Shrinking pieces fill the space down to a single byte without writing it byte by byte.
    for (const std::size_t piece : {std::size_t(64 * 1024), std::size_t(4096), std::size_t(512), std::size_t(1)}) {
        const std::vector<char> block(piece, 'x');
        while (::write(fd, block.data(), piece) == static_cast<ssize_t>(piece)) {
        }
    }
    ::close(fd);
    // sync makes the freed space count before the caller writes.
    const bool removed = ::unlink(room.c_str()) == 0;
    ::sync();
    return removed;
}

// Applies to the calling thread and the children it makes, and cannot be undone there.
bool failWritesAt(std::uint64_t offset) {
#if defined(__x86_64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
    constexpr std::uint32_t kArch = 0;
#endif
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the offset's low half is read first");
    // On an unknown architecture no filter is installed and the answer is false.
    if (kArch == 0) return false;
    // pwrite64, pwritev and pwritev2 all take the offset as their fourth
    // argument, whole on a 64-bit system.
    constexpr std::uint32_t kOffset = offsetof(seccomp_data, args) + 3 * sizeof(std::uint64_t);
    // The filter reads 32-bit words, so the offset is compared in two halves.
    const std::uint32_t low = std::uint32_t(offset), high = std::uint32_t(offset >> 32);
    // Wrong architecture allows the call; any call other than the three jumps to the final allow,
    // as does a mismatch of either half; only an exact offset returns EIO.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwrite64, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwritev, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwritev2, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOffset),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, low, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOffset + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, high, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // No-new-privileges must be set first, or an unprivileged process cannot install a filter.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

void expectNoFaults(int bits, const std::vector<std::string>& faults) {
    // 98 and 99 are the child statuses that the helpers above reserve.
    if (bits >= 90) {
        ADD_FAILURE() << (bits == 98 ? "the child did not finish" : "the child could not lay out its files") << " ("
                      << bits << ")";
        return;
    }
    // Bit k names faults[k]: bits 5 with two faults report both.
    for (std::size_t k = 0; k < faults.size(); ++k)
        if (bits & (1 << k)) ADD_FAILURE() << faults[k];
    // Any bit beyond the named faults is a failure of its own.
    if (bits >> faults.size()) ADD_FAILURE() << "a fault without a name (" << bits << ")";
}

}  // namespace vorlet::test
