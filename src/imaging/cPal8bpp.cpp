#include "imaging/cPal8bpp.h"

#include "imaging/cDIB.h"
#include "platform/core/Convert.h"
#include "platform/core/Gdi.h"

#include <algorithm>
#include <cstring>

namespace vorlet {

namespace {

constexpr int kMaxEntries = 256;

// The eight dark and eight bright system colours, red, green, blue.
constexpr std::uint8_t kDarkSystem[8][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
};
constexpr std::uint8_t kBrightSystem[8][3] = {
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

std::uint8_t toByteHalfEven(double v) {
    return static_cast<std::uint8_t>(std::clamp(CLng(v), 0, 255));
}

}  // namespace

cPal8bpp::cPal8bpp() = default;

cPal8bpp::~cPal8bpp() { Destroy(); }

void cPal8bpp::Initialize(std::int16_t entries) {
    Destroy();
    m_Entries = static_cast<std::int16_t>(std::clamp<int>(entries, 0, kMaxEntries));
    m_Pal = std::make_unique<std::array<std::uint8_t, 1024>>();
    m_Pal->fill(0);
}

void cPal8bpp::BuildLogicalPalette() { CreateLogicalPalette(); }

void cPal8bpp::Destroy() {
    m_Entries = 0;
    m_Pal.reset();
    if (m_hPal != 0) {
        deleteObject(m_hPal);
        m_hPal = 0;
    }
}

void cPal8bpp::CreateLogicalPalette() {
    if (m_hPal != 0) {
        deleteObject(m_hPal);
        m_hPal = 0;
    }
    if (!m_Pal) return;
    // The table is blue, green, red and a platform entry red, green, blue: the
    // logical palette therefore holds every colour with red and blue exchanged,
    // which ClosestIndex undoes by exchanging them in the colour it looks up.
    std::array<PaletteEntry, 256> entries{};
    for (int i = 0; i < kMaxEntries; ++i) {
        entries[i].red = (*m_Pal)[4 * i + 0];
        entries[i].green = (*m_Pal)[4 * i + 1];
        entries[i].blue = (*m_Pal)[4 * i + 2];
        entries[i].flags = 0;
    }
    m_hPal = createPalette(entries.data(), m_Entries);
    m_Lookup.assign(entries.data(), m_hPal != 0 ? m_Entries : 0);
}

std::uint8_t cPal8bpp::ClosestIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    // An empty palette has no nearest entry; answer the first one.
    if (m_hPal == 0) return 0;
    // The logical palette holds red and blue exchanged: so does the colour.
    return static_cast<std::uint8_t>(m_Lookup.nearest(blue, green, red));
}

void cPal8bpp::ClosestIndexGrid16(std::int32_t step, std::uint8_t (&out)[16][16][16]) const {
    if (m_hPal == 0) {
        std::memset(out, 0, sizeof out);
        return;
    }
    // The logical palette holds red and blue exchanged: its grid runs blue,
    // green, red.
    std::uint8_t byBlue[16][16][16];
    m_Lookup.nearestOnGrid(16, step, &byBlue[0][0][0]);
    for (int r = 0; r < 16; ++r)
        for (int g = 0; g < 16; ++g)
            for (int b = 0; b < 16; ++b) out[r][g][b] = byBlue[b][g][r];
}

void cPal8bpp::ClosestColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t& outRed, std::uint8_t& outGreen, std::uint8_t& outBlue) const {
    const std::uint8_t index = ClosestIndex(red, green, blue);
    if (!m_Pal || m_hPal == 0) {
        outRed = outGreen = outBlue = 0;
        return;
    }
    outRed = rgbR(index);
    outGreen = rgbG(index);
    outBlue = rgbB(index);
}

bool cPal8bpp::IsGreyScale() const {
    if (!m_Pal || m_Entries < 1) return false;
    for (int i = 0; i < m_Entries; ++i) {
        const std::uint8_t* e = m_Pal->data() + 4 * i;
        if (e[0] != e[1] || e[1] != e[2]) return false;
    }
    return true;
}

void cPal8bpp::setEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::uint8_t* e = m_Pal->data() + 4 * index;
    e[0] = blue;
    e[1] = green;
    e[2] = red;
    e[3] = 0;
}

std::uint8_t cPal8bpp::channel(std::uint8_t index, int offset) const {
    if (!m_Pal) return 0;
    return (*m_Pal)[4 * index + offset];
}

void cPal8bpp::setChannel(std::uint8_t index, int offset, std::uint8_t value) {
    if (!m_Pal) return;
    (*m_Pal)[4 * index + offset] = value;
}

void cPal8bpp::setEntries(std::int16_t entries) {
    m_Entries = static_cast<std::int16_t>(std::clamp<int>(entries, 0, kMaxEntries));
}

const std::uint8_t* cPal8bpp::lpPalette() const { return m_Pal ? m_Pal->data() : nullptr; }

void cPal8bpp::CreateGreyScale(std::int32_t level) {
    int count = 0;
    int step = 0;
    switch (level) {
        case 0: count = 2; step = 255; break;
        case 1: count = 16; step = 17; break;
        case 2: count = 256; step = 1; break;
        default: return;  // no such level: keep the palette
    }
    Initialize(0);
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint8_t>(i * step);
        setEntry(i, v, v, v);
    }
    m_Entries = static_cast<std::int16_t>(count);
    CreateLogicalPalette();
}

void cPal8bpp::SetDarkSystemColors(int start) {
    for (int i = 0; i < 8; ++i)
        setEntry(start + i, kDarkSystem[i][0], kDarkSystem[i][1], kDarkSystem[i][2]);
}

void cPal8bpp::SetBrightSystemColors(int start) {
    for (int i = 0; i < 8; ++i)
        setEntry(start + i, kBrightSystem[i][0], kBrightSystem[i][1], kBrightSystem[i][2]);
}

void cPal8bpp::CreateEGA() {
    Initialize(0);
    SetDarkSystemColors(0);
    SetBrightSystemColors(8);
    m_Entries = 16;
    CreateLogicalPalette();
}

void cPal8bpp::CreateHalftone(std::int32_t level) {
    static constexpr int kSteps[5] = {256, 128, 85, 64, 51};
    if (level < 0 || level > 4) return;  // no such level: keep the palette
    const int step = kSteps[level];
    // Channel values 0, step, 2 step ... up to 256, where 256 is kept as 255.
    std::uint8_t values[8];
    int n = 0;
    for (int v = 0; v <= 256; v += step) values[n++] = static_cast<std::uint8_t>(std::min(v, 255));
    Initialize(0);
    for (int bi = 0; bi < n; ++bi)
        for (int gi = 0; gi < n; ++gi)
            for (int ri = 0; ri < n; ++ri)
                setEntry(ri + n * gi + n * n * bi, values[ri], values[gi], values[bi]);
    m_Entries = static_cast<std::int16_t>(n * n * n);
    CreateLogicalPalette();
}

void cPal8bpp::CreateWebsafe() {
    Initialize(0);
    SetDarkSystemColors(0);
    int index = 8;
    for (int b = 0; b <= 255; b += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int r = 0; r <= 255; r += 51) {
                // The cube's eight corners are already among the system colours.
                const bool corner = (r == 0 || r == 255) && (g == 0 || g == 255) && (b == 0 || b == 255);
                if (corner) continue;
                setEntry(index++, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                         static_cast<std::uint8_t>(b));
            }
    // Entry 216 stays black; then the greys 8 to 248.
    for (int k = 1; k <= 31; ++k) {
        const auto v = static_cast<std::uint8_t>(8 * k);
        setEntry(216 + k, v, v, v);
    }
    SetBrightSystemColors(248);
    m_Entries = 256;
    CreateLogicalPalette();
}

// ---------------------------------------------------------------------------
// Octree quantiser

cPal8bpp::Dib32View cPal8bpp::MapDib32Pixels(const cDIB& dib) {
    Dib32View view;
    view.bits = dib.lpBits();
    view.width = dib.Width();
    view.height = dib.Height();
    return view;
}

void cPal8bpp::CreateOptimal(const cDIB& dib, std::int32_t maxColors, std::int32_t maxLevel,
                             float weightR, float weightG, float weightB) {
    if (dib.Bpp() != 32 || dib.lpBits() == nullptr) return;
    const Dib32View view = MapDib32Pixels(dib);
    CreateOptimal(view.bits, view.width, view.height, maxColors, maxLevel, weightR, weightG, weightB);
}

void cPal8bpp::CreateOptimal(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                             std::int32_t maxColors, std::int32_t maxLevel,
                             float weightR, float weightG, float weightB) {
    m_WeightR = weightR;
    m_WeightG = weightG;
    m_WeightB = weightB;

    Dib32View view;
    if (bits != nullptr && width > 0 && height > 0) {
        view.bits = bits;
        view.width = width;
        view.height = height;
    }

    // The level lists hold 8 levels and the table 256 entries.
    const std::int32_t colors = std::clamp(maxColors, 1, kMaxEntries);
    m_Node.assign(51, OctreeNode{});
    m_ReducibleHead.fill(0);
    m_MaxLevel = static_cast<std::uint8_t>(std::clamp(maxLevel, 1, 8));
    m_NodeCount = 1;
    m_FreeHead = 0;
    m_LeafCount = 0;
    PrepareChannelPaths();

    for (std::int32_t y = 0; y < view.height; ++y) {
        for (std::int32_t x = 0; x < view.width; ++x) {
            const std::uint8_t* p = view.pixel(x, y);
            AddColorToTree(p[2], p[1], p[0]);
            while (m_LeafCount > colors) {
                if (!ReduceTree()) break;
            }
        }
    }

    Initialize(0);
    int n = 0;
    const std::int32_t upper = static_cast<std::int32_t>(m_Node.size()) - 1;
    for (std::int32_t i = 1; i <= upper && n < kMaxEntries; ++i) {
        const OctreeNode& node = m_Node[i];
        if (!node.IsLeaf || node.Count <= 0) continue;
        const double count = static_cast<double>(node.Count);
        setEntry(n, toByteHalfEven(static_cast<double>(node.SumR) / count),
                 toByteHalfEven(static_cast<double>(node.SumG) / count),
                 toByteHalfEven(static_cast<double>(node.SumB) / count));
        ++n;
    }
    m_Entries = static_cast<std::int16_t>(n);
    CreateLogicalPalette();
}

void cPal8bpp::PrepareChannelPaths() {
    // Split each channel's range at its mid-point; the weighted value decides
    // the side, and the range narrows to that side. A weight of 1 leaves the
    // value as it is, so the comparison can stay in integers. A channel's
    // sides depend on its own value alone, so every value's sides, level by
    // level, are worked out once for the whole picture: side k of a level
    // lands at bit 3 (level - 1) + channel.
    auto split = [](std::uint8_t value, float weight, std::uint8_t& lo, std::uint8_t& hi) -> std::uint32_t {
        // (lo + hi) / 2 rounded half to even, in integers: a half rounds up
        // only from an odd floor.
        const unsigned sum = unsigned(lo) + unsigned(hi);
        const unsigned floor = sum >> 1;
        const auto mid = static_cast<std::uint8_t>(floor + (sum & floor & 1u));
        const bool low = weight == 1.0f ? value <= mid
                                        : static_cast<float>(value) * weight <= static_cast<float>(mid);
        if (low) {
            hi = mid;
            return 0;
        }
        lo = mid;
        return 1;
    };
    const float weights[3] = {m_WeightR, m_WeightG, m_WeightB};
    for (int channel = 0; channel < 3; ++channel) {
        for (int v = 0; v < 256; ++v) {
            std::uint8_t lo = 0, hi = 255;
            std::uint32_t sides = 0;
            for (int level = 1; level <= m_MaxLevel; ++level)
                sides |= split(static_cast<std::uint8_t>(v), weights[channel], lo, hi) << (3 * (level - 1) + channel);
            m_ChannelPath[channel][v] = sides;
        }
    }
}

void cPal8bpp::AddColorToTree(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Each level's child is the three channels' sides at that level.
    const std::uint32_t path = m_ChannelPath[0][red] | m_ChannelPath[1][green] | m_ChannelPath[2][blue];
    std::int32_t node = 1;
    // One level per step, from the root down to the leaf that counts the colour.
    for (std::int32_t level = 1;; ++level) {
        const int k = static_cast<int>((path >> (3 * (level - 1))) & 7u);

        std::int32_t child = m_Node[node].Child[k];
        if (child == 0) {
            child = AllocateNode();
            m_Node[node].Child[k] = child;
            OctreeNode& c = m_Node[child];
            c.NextNode = 0;
            c.IsLeaf = (level == m_MaxLevel);
            c.Count = 0;
            c.SumR = c.SumG = c.SumB = 0;
        }

        OctreeNode& c = m_Node[child];
        if (c.IsLeaf) {
            if (c.Count == 0) ++m_LeafCount;
            ++c.Count;
            c.SumR += red;
            c.SumG += green;
            c.SumB += blue;
            return;
        }
        if (!c.InReducibleList) {
            c.NextNode = m_ReducibleHead[level];
            m_ReducibleHead[level] = child;
            c.InReducibleList = true;
        }
        node = child;
    }
}

bool cPal8bpp::ReduceTree() {
    int level = m_MaxLevel;
    while (level >= 1 && m_ReducibleHead[level] == 0) --level;
    if (level < 1) return false;

    // The node listed last at the deepest listed level is merged first.
    const std::int32_t n = m_ReducibleHead[level];
    m_ReducibleHead[level] = m_Node[n].NextNode;

    std::int64_t sumR = 0, sumG = 0, sumB = 0, count = 0;
    for (int k = 0; k < 8; ++k) {
        const std::int32_t child = m_Node[n].Child[k];
        if (child == 0) continue;
        sumR += m_Node[child].SumR;
        sumG += m_Node[child].SumG;
        sumB += m_Node[child].SumB;
        count += m_Node[child].Count;
        FreeNode(child);
        --m_LeafCount;
        m_Node[n].Child[k] = 0;
    }
    ++m_LeafCount;
    OctreeNode& node = m_Node[n];
    node.Count = count;
    node.SumR = sumR;
    node.SumG = sumG;
    node.SumB = sumB;
    node.IsLeaf = true;
    return true;
}

void cPal8bpp::FreeNode(std::int32_t i) {
    OctreeNode& node = m_Node[i];
    node.NextNode = m_FreeHead;
    m_FreeHead = i;
    node.IsLeaf = false;
    node.InReducibleList = false;
    --m_NodeCount;
}

std::int32_t cPal8bpp::AllocateNode() {
    const std::int32_t i = m_FreeHead;
    ++m_NodeCount;
    if (i == 0) {
        const std::int32_t upper = static_cast<std::int32_t>(m_Node.size()) - 1;
        if (m_NodeCount > upper) {
            // Grow by a tenth, keeping the records; new ones are all zero.
            const std::int32_t newUpper = CLng(static_cast<double>(m_NodeCount) * 1.1);
            m_Node.resize(static_cast<std::size_t>(newUpper) + 1);
        }
        return m_NodeCount;
    }
    m_FreeHead = m_Node[i].NextNode;
    for (std::int32_t& c : m_Node[i].Child) c = 0;
    return i;
}

}  // namespace vorlet
