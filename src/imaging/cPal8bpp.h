#pragma once
// A palette of up to 256 colours, the platform logical palette made from it,
// and the operations around it: fixed palettes, nearest-colour lookup, entry
// access and the hand-over of the whole table as 1024 bytes (entries in index
// order, each blue, green, red, 0). It also holds the octree quantiser that
// builds an optimal palette from the pixels of a 32-bit bitmap.

#include "platform/core/Gdi.h"
#include "platform/core/NearestEntryTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorlet {

class cDIB;

class cPal8bpp {
public:
    cPal8bpp();
    ~cPal8bpp();
    cPal8bpp(const cPal8bpp&) = delete;
    cPal8bpp& operator=(const cPal8bpp&) = delete;

    // Drops the old palette and starts a table of 256 black entries of which
    // the first n (clamped to 0..256) count as used.
    void Initialize(std::int16_t entries);
    void BuildLogicalPalette();
    void Destroy();

    void ClosestColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      std::uint8_t& outRed, std::uint8_t& outGreen, std::uint8_t& outBlue) const;
    std::uint8_t ClosestIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
    // ClosestIndex(step r, step g, step b) into out[r][g][b] for r, g and b
    // from 0 to 15, where 15 step <= 255: the same answers, found without
    // searching the whole palette for each.
    void ClosestIndexGrid16(std::int32_t step, std::uint8_t (&out)[16][16][16]) const;
    bool IsGreyScale() const;

    void CreateGreyScale(std::int32_t level);
    void CreateEGA();
    void CreateHalftone(std::int32_t level);
    void CreateWebsafe();

    // Octree palette of at most maxColors colours from a 32-bit bitmap; any
    // other depth leaves the palette as it was.
    void CreateOptimal(const cDIB& dib, std::int32_t maxColors, std::int32_t maxLevel,
                       float weightR, float weightG, float weightB);
    // The same on raw 32-bit pixel memory: rows of 4 x width bytes (blue,
    // green, red, fourth byte), memory row 0 first.
    void CreateOptimal(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                       std::int32_t maxColors, std::int32_t maxLevel,
                       float weightR, float weightG, float weightB);

    // Address of entry 0 of the 1024-byte table; nullptr while there is none.
    const std::uint8_t* lpPalette() const;
    std::int32_t hPal() const { return m_hPal; }
    std::int16_t Entries() const { return m_Entries; }
    void setEntries(std::int16_t entries);

    std::uint8_t rgbR(std::uint8_t index) const { return channel(index, 2); }
    std::uint8_t rgbG(std::uint8_t index) const { return channel(index, 1); }
    std::uint8_t rgbB(std::uint8_t index) const { return channel(index, 0); }
    void setRgbR(std::uint8_t index, std::uint8_t value) { setChannel(index, 2, value); }
    void setRgbG(std::uint8_t index, std::uint8_t value) { setChannel(index, 1, value); }
    void setRgbB(std::uint8_t index, std::uint8_t value) { setChannel(index, 0, value); }

private:
    struct OctreeNode {
        bool IsLeaf = false;
        bool InReducibleList = false;
        // 64-bit so that a large picture cannot overflow the sums.
        std::int64_t SumR = 0, SumG = 0, SumB = 0;
        std::int64_t Count = 0;
        std::int32_t Child[8] = {};
        std::int32_t NextNode = 0;
    };

    // A 32-bit pixel view over memory the caller owns: pixel (x, y) is x of
    // memory row y.
    struct Dib32View {
        const std::uint8_t* bits = nullptr;
        std::int32_t width = 0;
        std::int32_t height = 0;
        const std::uint8_t* pixel(std::int32_t x, std::int32_t y) const {
            return bits + 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x));
        }
    };

    // Works out, for the weights and depth of this palette, which side of
    // each level's split every channel value takes.
    void PrepareChannelPaths();
    // Counts the colour in the leaf its sides lead to from the root.
    void AddColorToTree(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    bool ReduceTree();
    void FreeNode(std::int32_t i);
    std::int32_t AllocateNode();

    void SetDarkSystemColors(int start);
    void SetBrightSystemColors(int start);
    void CreateLogicalPalette();
    static Dib32View MapDib32Pixels(const cDIB& dib);

    void setEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    std::uint8_t channel(std::uint8_t index, int offset) const;
    void setChannel(std::uint8_t index, int offset, std::uint8_t value);

    std::int16_t m_Entries = 0;
    std::int32_t m_hPal = 0;
    std::unique_ptr<std::array<std::uint8_t, 1024>> m_Pal;
    // The logical palette's colours, searched directly by ClosestIndex
    // (thousands of lookups per reduction).
    NearestEntryTable m_Lookup;

    // Octree storage; node numbers count from 1 (element 0 is never used).
    std::vector<OctreeNode> m_Node;
    std::int32_t m_NodeCount = 0;
    std::int32_t m_FreeHead = 0;
    std::int32_t m_LeafCount = 0;
    std::array<std::int32_t, 9> m_ReducibleHead{};  // levels 1..8
    std::uint8_t m_MaxLevel = 0;
    float m_WeightR = 1.0f, m_WeightG = 1.0f, m_WeightB = 1.0f;
    // Per channel (red, green, blue) and value: the side taken at every level.
    std::array<std::array<std::uint32_t, 256>, 3> m_ChannelPath{};
};

}  // namespace vorlet
