#include "imaging/formats/SaveTGA.h"

#include "imaging/formats/TgaFormat.h"
#include "imaging/formats/SurfaceCapture.h"

namespace vorlet {

bool SaveTGA::SaveTGAinFile(const std::string& FileName, Surface& Pic, bool Compressed) {
    m_Compressed = Compressed;
    captureSurfaceSize(Pic, m_Width, m_Height);
    Bytes rows, file;
    if (!captureSurfaceRows(Pic, m_Width, m_Height, false, rows)) return false;
    if (!buildTgaFile(rows.data(), m_Width, m_Height, m_Compressed, file)) return false;
    // Written beside the target and renamed over it: a failed write never
    // leaves a partial file, and the old one stays until the new one is whole.
    return replaceFileAtomically(FileName, file);
}

}  // namespace vorlet
