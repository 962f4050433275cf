#pragma once
// PCX reader. One instance reads one file: GetInfoPCX reads only the header for
// the picture's size, LoadPCX decodes the whole file into the shared decoded
// bitmap (CBitmap) and DrawPCX draws it into a picture surface. The properties
// describe the file last loaded.

#include "imaging/CBitmap.h"
#include "imaging/formats/PcxFormat.h"

#include <cstdint>
#include <string>

namespace vorlet {

class cLoadPCX {
public:
    // True when the header is one this reader decodes. Width, Height and Bpp
    // are written before the checks, so a refused header still reports them
    // (Width and Height only when they fit 16 bits).
    bool GetInfoPCX(const std::string& FileName, std::int32_t& Width, std::int32_t& Height,
                    std::int16_t& Bpp);
    // Clears the decoded bitmap, then decodes the file into it. True only when
    // a picture was decoded; a file that is missing, short, refused by its
    // header or cut short leaves no decoded bitmap.
    bool LoadPCX(const std::string& FileName);
    // The same for a file already in memory.
    bool LoadPCXFromBytes(const std::uint8_t* data, std::size_t size);
    void DrawPCX(Surface& Target);

    std::int16_t ScaleMode() const { return m_ScaleMode; }
    void setScaleMode(std::int16_t mode) { if (mode > 0) m_ScaleMode = 1; else m_ScaleMode = mode; }
    std::int32_t PCXWidth() const;
    std::int32_t PCXHeight() const;
    bool Compressed() const { return m_Header.Encoding == 1; }
    std::int16_t Bpp() const { return m_Header.BitsPerPixel; }
    bool IsPCX() const { return pcxHeaderAccepted(m_Header); }
    bool Autoscale() const { return m_Autoscale; }
    void setAutoscale(bool on) { m_Autoscale = on; }
    const PCXHeader& Header() const { return m_Header; }

private:
    PCXHeader m_Header;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int16_t m_ScaleMode = 1;
    bool m_Autoscale = true;
    LongPair m_Twips;
};

}  // namespace vorlet
