#pragma once
// TGA reader. One instance reads one file: GetInfoTGA reads only the header for
// the picture's size, LoadTGA decodes the whole file into the shared decoded
// bitmap (CBitmap) and DrawTGA draws it into a picture surface. The properties
// describe the file last loaded.

#include "imaging/CBitmap.h"
#include "imaging/formats/TgaFormat.h"

#include <cstdint>
#include <string>

namespace vorlet {

class cLoadTGA {
public:
    // True when the header is one this reader decodes. Width, Height and Bpp
    // are written before the checks, so a refused header still reports them.
    bool GetInfoTGA(const std::string& FileName, std::int32_t& Width, std::int32_t& Height,
                    std::int16_t& Bpp);
    // Clears the decoded bitmap, then decodes the file into it. True only when
    // a picture was decoded; a file that is missing, refused by its header, or
    // cut short before its pixels leaves no decoded bitmap. Pixels missing at
    // the end of the file are black.
    bool LoadTGA(const std::string& FileName);
    // The same for a file already in memory.
    bool LoadTGAFromBytes(const std::uint8_t* data, std::size_t size);
    void DrawTGA(Surface& Target);

    std::int16_t ScaleMode() const { return m_ScaleMode; }
    void setScaleMode(std::int16_t mode) { if (mode > 0) m_ScaleMode = 1; else m_ScaleMode = mode; }
    std::int32_t TGAWidth() const;
    std::int32_t TGAHeight() const;
    bool Compressed() const { return m_Header.ImageType == 9 || m_Header.ImageType == 10; }
    std::int16_t Bpp() const { return m_Header.PixelDepth; }
    bool IsTGA() const { return tgaHeaderAccepted(m_Header); }
    bool Autoscale() const { return m_Autoscale; }
    void setAutoscale(bool on) { m_Autoscale = on; }
    const TGAHeader& Header() const { return m_Header; }

private:
    TGAHeader m_Header;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int16_t m_ScaleMode = 1;
    bool m_Autoscale = true;
    LongPair m_Twips;
};

}  // namespace vorlet
