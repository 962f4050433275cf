#include "support/TestSupport.h"

#include "platform/core/Yield.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlet::test {

std::string corpusDir(const std::string& sub) {
    std::filesystem::path dir = VORLET_CORPUS_DIR;
    if (!sub.empty()) dir /= sub;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return {};
    return dir.string();
}

std::string fixtureDir(const std::string& sub) {
    std::filesystem::path dir = VORLET_FIXTURE_DIR;
    if (!sub.empty()) dir /= sub;
    return dir.string();
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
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
    std::filesystem::remove_all(path_, ec);
}

ScopedMessages::ScopedMessages() { previous_ = setMessageService(&service_); }
ScopedMessages::~ScopedMessages() { setMessageService(previous_); }

ScopedYieldCounter::ScopedYieldCounter() : count_(std::make_shared<long>(0)) {
    auto counter = count_;
    previous_ = setYieldHook([counter] { ++*counter; });
}
ScopedYieldCounter::~ScopedYieldCounter() { setYieldHook(previous_); }

::testing::AssertionResult showsPicture(const IndexedPicture& kept, int width, int height,
                                        const std::function<std::uint32_t(int x, int y)>& pixel) {
    if (kept.width != width || kept.height != height ||
        kept.indices.size() != std::size_t(width) * std::size_t(height))
        return ::testing::AssertionFailure() << "a picture of " << kept.width << " x " << kept.height
                                             << " with " << kept.indices.size() << " indices";
    std::size_t seen = 0;  // colours shown so far
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t i = kept.indices[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (i >= kept.colors.size() || i > seen)
                return ::testing::AssertionFailure() << "index " << int(i) << " at " << x << "," << y
                                                     << " after " << seen << " colours shown";
            if (i == seen) ++seen;
            const RgbQuad& q = kept.colors[i];
            const std::uint32_t colour = std::uint32_t(q.red) | (std::uint32_t(q.green) << 8) |
                                         (std::uint32_t(q.blue) << 16);
            if (colour != pixel(x, y))
                return ::testing::AssertionFailure() << std::hex << "colour " << colour << " at " << std::dec << x
                                                     << "," << y << " for " << std::hex << pixel(x, y);
        }
    if (seen != kept.colors.size())
        return ::testing::AssertionFailure() << kept.colors.size() << " colours, " << seen << " shown";
    return ::testing::AssertionSuccess();
}

bool writeFile(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call) {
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
    done.get();
    return false;
}

}  // namespace vorlet::test
