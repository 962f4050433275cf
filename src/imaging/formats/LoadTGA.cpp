/*
 * Reads TGA files into the shared decoded bitmap. GetInfoTGA parses only the header. LoadTGA and
 * LoadTGAFromBytes store the header, pixel size and twips size, then decode into CBitmap's own row
 * buffer before CreateFromDecoded. DrawTGA and the size getters use those members from the last
 * load.
 */
#include "imaging/formats/LoadTGA.h"

#include "imaging/formats/FileStart.h"

namespace vorlet {

bool cLoadTGA::GetInfoTGA(const std::string& FileName, std::int32_t& Width, std::int32_t& Height,
                          std::int16_t& Bpp) {
    Bytes head;
    TGAHeader h;
    if (!readFileStart(FileName, kTgaHeaderSize, head) || !readTgaHeader(head.data(), head.size(), h)) {
        return false;
    }
    Width = h.Width;
    Height = h.Height;
    Bpp = h.PixelDepth;
    return tgaHeaderAccepted(h);
}

bool cLoadTGA::LoadTGA(const std::string& FileName) {
    CBitmap::ClearDecodedBitmap();
    Bytes file;
    if (!readFileBytes(FileName, file, kMaxPictureFileBytes)) {
        file.clear();
    }
    return LoadTGAFromBytes(file.data(), file.size());
}

bool cLoadTGA::LoadTGAFromBytes(const std::uint8_t* data, std::size_t size) {
    CBitmap::ClearDecodedBitmap();
    m_Header = TGAHeader{};
    if (!readTgaHeader(data, size, m_Header)) m_Header = TGAHeader{};
    // Taken from the header even when tgaHeaderAccepted refuses it; only a header shorter than its
    // fixed size leaves 0 x 0.
    m_Width = m_Header.Width;
    m_Height = m_Header.Height;
    m_Twips = CBitmap::PixelsToTwips(m_Width, m_Height);

    // decodeTga takes over the memory of these shared rows and refills it, so the buffer is reused
    // across loads.
    DecodedPicture& picture = CBitmap::DecodedRows();
    if (!decodeTga(data, size, picture)) return false;
    return CBitmap::CreateFromDecoded(picture);
}

void cLoadTGA::DrawTGA(Surface& Target) { CBitmap::DrawDIB(m_Width, m_Height, Target, m_Autoscale); }

// Mode 0 gives pixels, 1 gives twips, and any other value gives 0.
std::int32_t cLoadTGA::TGAWidth() const {
    if (m_ScaleMode == 0) return m_Width;
    if (m_ScaleMode == 1) return m_Twips.X;
    return 0;
}

std::int32_t cLoadTGA::TGAHeight() const {
    if (m_ScaleMode == 0) return m_Height;
    if (m_ScaleMode == 1) return m_Twips.Y;
    return 0;
}

}  // namespace vorlet
