/*
 * Reads PCX files into the shared decoded bitmap. GetInfoPCX parses only the header. LoadPCX and
 * LoadPCXFromBytes store the header, pixel size and twips size in members, then decode into a
 * local picture that CBitmap takes over. DrawPCX and the size getters use those members, so they
 * describe the last load even when its decoding failed.
 */
#include "imaging/formats/LoadPCX.h"

#include "imaging/formats/FileStart.h"

namespace vorlet {

bool cLoadPCX::GetInfoPCX(const std::string& FileName, std::int32_t& Width, std::int32_t& Height,
                          std::int16_t& Bpp) {
    Bytes head;
    PCXHeader h;
    if (!readFileStart(FileName, kPcxHeaderSize, head) || !readPcxHeader(head.data(), head.size(), h)) {
        return false;
    }
    Bpp = h.BitsPerPixel;
    std::int32_t w = 0, hh = 0;
    if (!pcxPictureSize(h, w, hh)) return false;
    Width = w;
    Height = hh;
    return pcxHeaderAccepted(h);
}

bool cLoadPCX::LoadPCX(const std::string& FileName) {
    CBitmap::ClearDecodedBitmap();
    Bytes file;
    // A failed read becomes zero bytes, which readPcxHeader refuses, so the load fails the same
    // way a short file does.
    if (!readFileBytes(FileName, file, kMaxPictureFileBytes)) {
        file.clear();
    }
    return LoadPCXFromBytes(file.data(), file.size());
}

bool cLoadPCX::LoadPCXFromBytes(const std::uint8_t* data, std::size_t size) {
    CBitmap::ClearDecodedBitmap();
    m_Header = PCXHeader{};
    m_Width = m_Height = 0;
    if (!readPcxHeader(data, size, m_Header)) {
        m_Header = PCXHeader{};
    } else if (!pcxPictureSize(m_Header, m_Width, m_Height)) {
        m_Width = m_Height = 0;
    }
    // Computed even for a refused header, whose size is then 0 x 0.
    m_Twips = CBitmap::PixelsToTwips(m_Width, m_Height);

    DecodedPicture picture;
    if (!decodePcx(data, size, picture)) return false;
    return CBitmap::CreateFromDecoded(picture);
}

void cLoadPCX::DrawPCX(Surface& Target) { CBitmap::DrawDIB(m_Width, m_Height, Target, m_Autoscale); }

// Scale mode 0 gives pixels and 1 gives twips; a negative mode stored by setScaleMode gives 0.
std::int32_t cLoadPCX::PCXWidth() const {
    if (m_ScaleMode == 0) return m_Width;
    if (m_ScaleMode == 1) return m_Twips.X;
    return 0;
}

std::int32_t cLoadPCX::PCXHeight() const {
    if (m_ScaleMode == 0) return m_Height;
    if (m_ScaleMode == 1) return m_Twips.Y;
    return 0;
}

}  // namespace vorlet
