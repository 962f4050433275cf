#include "platform/core/NearestEntryTable.h"

#include "platform/core/Gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vorlet;

// The grid search answers what the full search answers at every point of
// the grid: palettes of every size, coarse values that make many ties and
// repeated entries, clusters, and grids of other sizes and steps. Each answer
// is also worked out here entry by entry, and the palettes must really make
// the ties they are there for: points where two or more entries are nearest,
// which only the lowest index may answer.
TEST(NearestEntryTable, NearestOnTheGridIsTheNearestAtEveryPoint) {
    std::uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return std::uint8_t(seed >> 24);
    };
    const struct {
        std::int32_t levels, step;
    } grids[] = {{16, 17}, {6, 51}, {5, 60}, {1, 0}, {16, 1}, {9, 31}};
    // Per kind of palette, the points where entries of different colours are
    // equally nearest, and those where the nearest colour is held by more than
    // one entry.
    int distinctTies[4] = {}, repeatedTies[4] = {};
    for (int count : {0, 1, 2, 3, 8, 37, 100, 200, 255, 256})
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<PaletteEntry> e(256);
            for (PaletteEntry& p : e) {
                switch (kind) {
                case 0: p = {next(), next(), next(), 0}; break;  // anywhere
                case 1:  // coarse: many entries equally near
                    p = {std::uint8_t(next() & 0xC0), std::uint8_t(next() & 0xC0), std::uint8_t(next() & 0xC0), 0};
                    break;
                case 2:  // the grid's own values, so points lie on entries and half-way between them
                    p = {std::uint8_t(17 * (next() % 16)), std::uint8_t(17 * (next() % 16)),
                         std::uint8_t(17 * (next() % 16)), 0};
                    break;
                default:  // one tight cluster: most boxes search many entries
                    p = {std::uint8_t(120 + next() % 8), std::uint8_t(60 + next() % 8), std::uint8_t(200 + next() % 8), 0};
                }
            }
            NearestEntryTable table;
            table.assign(e.data(), count);
            for (const auto& g : grids) {
                std::vector<std::uint8_t> out(std::size_t(g.levels) * g.levels * g.levels, 0xEE);
                table.nearestOnGrid(g.levels, g.step, out.data());
                for (int r = 0; r < g.levels; ++r)
                    for (int gr = 0; gr < g.levels; ++gr)
                        for (int b = 0; b < g.levels; ++b) {
                            const int pr = r * g.step, pg = gr * g.step, pb = b * g.step;
                            // Entry by entry: the lowest of the nearest, and how many share its distance.
                            int want = 0, least = INT32_MAX, sameColour = 0, nearestCount = 0;
                            for (int i = 0; i < count; ++i) {
                                const int dr = e[i].red - pr, dg = e[i].green - pg, db = e[i].blue - pb;
                                const int d = dr * dr + dg * dg + db * db;
                                if (d < least) {
                                    least = d;
                                    want = i;
                                    nearestCount = 0;
                                    sameColour = 0;
                                }
                                if (d == least) {
                                    ++nearestCount;
                                    sameColour += e[i].red == e[want].red && e[i].green == e[want].green &&
                                                  e[i].blue == e[want].blue;
                                }
                            }
                            distinctTies[kind] += nearestCount > sameColour;
                            repeatedTies[kind] += sameColour > 1;
                            ASSERT_EQ(table.nearest(std::uint8_t(pr), std::uint8_t(pg), std::uint8_t(pb)), want)
                                << count << " entries, kind " << kind << " at " << pr << "," << pg << "," << pb;
                            ASSERT_EQ(out[(std::size_t(r) * g.levels + gr) * g.levels + b], want)
                                << count << " entries, kind " << kind << ", grid " << g.levels << " at " << r << ","
                                << gr << "," << b;
                        }
            }
        }
    // The coarse palettes hold repeated entries and entries of other colours
    // equally near; the grid's own values put points half-way between entries.
    EXPECT_GT(repeatedTies[1], 0);
    EXPECT_GT(distinctTies[1], 0);
    EXPECT_GT(distinctTies[2], 0);
}
