#pragma once
// Membership of 24-bit colours in constant time: one bit per colour (2 MiB,
// allocated on first use). Clearing is done colour by colour by the owner,
// which knows what it put in, so a reset costs what was collected.

#include <cstdint>
#include <vector>

namespace vorlet {

class ColorSet {
public:
    static std::uint32_t key(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
    }
    bool contains(std::uint32_t k) const {
        return !words_.empty() && (words_[k >> 6] >> (k & 63)) & 1u;
    }
    void insert(std::uint32_t k) {
        if (words_.empty()) words_.assign(kWords, 0);
        words_[k >> 6] |= std::uint64_t(1) << (k & 63);
    }
    void erase(std::uint32_t k) {
        if (!words_.empty()) words_[k >> 6] &= ~(std::uint64_t(1) << (k & 63));
    }

private:
    static constexpr std::size_t kWords = (std::size_t(1) << 24) / 64;
    std::vector<std::uint64_t> words_;
};

}  // namespace vorlet
