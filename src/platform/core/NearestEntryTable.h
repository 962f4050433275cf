#pragma once
// The nearest entry of a logical palette to a colour: one colour at a time,
// or for every point of an evenly spaced grid of colours at once (the table a
// reduction to the palette looks its colours up in).

#include <cstdint>

namespace vorlet {

struct PaletteEntry;

// The colours of a palette laid out for the nearest-entry search: one array
// per channel, so the distances to all 256 places are computed side by side.
// Places past the palette's entries never win.
class NearestEntryTable {
public:
    NearestEntryTable() { assign(nullptr, 0); }
    // Takes `count` (0..256) entries; red, green and blue as they are given.
    void assign(const PaletteEntry* entries, std::int32_t count);
    std::int32_t count() const { return count_; }
    // Smallest squared RGB distance, lowest index on ties; 0 when empty.
    std::int32_t nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
    // nearest(step r, step g, step b) for r, g and b from 0 to levels - 1,
    // into out[(r * levels + g) * levels + b]: the same answers, each searched
    // among the few entries that can be nearest anywhere in its part of the
    // grid. Writes nothing unless levels is 1 to 16 and step * (levels - 1)
    // 0 to 255.
    void nearestOnGrid(std::int32_t levels, std::int32_t step, std::uint8_t* out) const;

private:
    alignas(64) std::int32_t red_[256];
    alignas(64) std::int32_t green_[256];
    alignas(64) std::int32_t blue_[256];
    std::int32_t count_ = 0;
};

}  // namespace vorlet
