#pragma once
// Helpers shared by the tests: the sample-file folder beside the project,
// scratch folders, and scripted platform services.

#include "platform/core/Bytes.h"
#include "platform/core/IndexedPicture.h"
#include "platform/core/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace vorlet::test {

// Folder of real files made by other programs; empty when it is absent.
std::string corpusDir(const std::string& sub = "");

// Files the tests keep in tests/fixtures, such as other programs' output.
std::string fixtureDir(const std::string& sub = "");

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return joinPath(path_, name); }

private:
    std::string path_;
};

// Installs a recording message service for the lifetime of the object.
class ScopedMessages {
public:
    ScopedMessages();
    ~ScopedMessages();
    RecordingMessages& service() { return service_; }
    const std::vector<std::string>& shown() const { return service_.shown; }
    void answer(bool yes) { service_.answers.push_back(yes); }

private:
    RecordingMessages service_;
    MessageService* previous_;
};

// Success when `kept` is a width x height picture whose every index names the
// pixel's colour (0x00BBGGRR) and whose colours come in the order their
// pixels first show them, top row first.
::testing::AssertionResult showsPicture(const IndexedPicture& kept, int width, int height,
                                        const std::function<std::uint32_t(int x, int y)>& pixel);

// Counts yields for the lifetime of the object.
class ScopedYieldCounter {
public:
    ScopedYieldCounter();
    ~ScopedYieldCounter();
    long count() const { return *count_; }

private:
    std::shared_ptr<long> count_;
    std::function<void()> previous_;
};

bool writeFile(const std::string& path, const Bytes& data);

// Makes a FIFO (named pipe) at `path`.
bool makeFifo(const std::string& path);

// Runs `call` while nothing writes to the FIFO `fifo`; true when it returned by
// itself. A call still waiting after several seconds has hung: the FIFO then
// gets a writer so the call, and the test, can end, and the answer is false.
bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call);

// Runs `body` in a child process. Answers what `body` returns, or 98 when
// the child did not finish.
int inChild(const std::function<int()>& body);

// Runs `body` in a child process, as root, with a mount namespace of its own
// that goes with it. Answers what `body` returns (0 to 98), or
// kNoScratchFileSystem when the child cannot have one here.
inline constexpr int kNoScratchFileSystem = -1;
int inMountNamespace(const std::function<int()>& body);

// Runs `body` in a child process with a file system of its own mounted at
// the existing folder `at`: "tmpfs" of `bytes`, or "ext2" or "ext4" with
// 1 KiB blocks, or "btrfs" (16 MiB at least), on an image of `bytes` made
// beside the folder. Answers what
// `body` returns (0 to 98), or kNoScratchFileSystem when none can be mounted
// here (mounting takes root).
int onScratchFileSystem(const std::string& at, const std::string& type, std::size_t bytes,
                        const std::function<int()>& body);

// Checks what a child that tells its faults as bits found: bit k set means
// faults[k] happened, each a failure in those words. 90 and above mean the
// child could not lay out its files (90 to 97) or did not finish (98).
void expectNoFaults(int bits, const std::vector<std::string>& faults);

// Fills the file system that holds `folder` to the last byte: files of
// `piece` bytes in folder/filler, named 0, 1, 2..., then one more written a
// byte at a time. Answers how many whole pieces were written; removing k of
// them frees exactly k pieces of room.
std::size_t fill(const std::string& folder, std::size_t piece = 4096);

// Fills the file system that holds `folder` but for `bytes`, for one that
// refuses new files well before its data is full (btrfs): a file of `bytes`
// is written first, then the file "filler" as far as it goes, then the first
// is removed. False when the room could not be laid out.
bool leaveRoom(const std::string& folder, std::size_t bytes);

// From now on, every write of this process (and of the children it starts)
// at `offset` of any file, by pwrite or pwritev, fails with EIO as a failing
// disk's would; nothing else changes. It cannot be undone: for a child
// process only. False when it cannot be set up here.
bool failWritesAt(std::uint64_t offset);

// 64-bit FNV-1a of `n` bytes, going on from `h`: the hash the pinned
// outputs are written in.
inline constexpr std::uint64_t kFnvStart = 14695981039346656037ull;
inline std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n, std::uint64_t h = kFnvStart) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace vorlet::test
