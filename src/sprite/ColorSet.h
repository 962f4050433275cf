#pragma once
// Membership of 24-bit colours in constant time: one bit per colour (2 MiB,
// allocated on first use and touched only where colours fall). Clearing is
// done colour by colour by the owner, which knows what it put in, so a reset
// costs what was collected.

#include "platform/core/ZeroedArray.h"

#include <cstdint>

namespace vorlet {

class ColorSet {
public:
    static std::uint32_t key(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
    }
    bool contains(std::uint32_t k) const {
        const std::uint64_t* words = words_.find();
        return words && (words[k >> 6] >> (k & 63)) & 1u;
    }
    void insert(std::uint32_t k) { words_.get()[k >> 6] |= std::uint64_t(1) << (k & 63); }
    void erase(std::uint32_t k) {
        if (words_.allocated()) words_.get()[k >> 6] &= ~(std::uint64_t(1) << (k & 63));
    }

private:
    ZeroedArray<std::uint64_t, (std::size_t(1) << 24) / 64> words_;
};

}  // namespace vorlet
