#include "imaging/formats/SavePCX.h"

#include "imaging/formats/PcxFormat.h"
#include "imaging/formats/SurfaceCapture.h"
#include "platform/core/SaveFile.h"

namespace vorlet {

bool SavePCX::SavePCXinFile(const std::string& FileName, Surface& Pic, bool Compressed) {
    m_Compressed = Compressed;
    captureSurfaceSize(Pic, m_Width, m_Height);
    Bytes rows, file;
    if (!captureSurfaceRows(Pic, m_Width, m_Height, true, rows)) return false;
    if (!buildPcxFile(rows.data(), m_Width, m_Height, m_Compressed, file)) return false;
    // A failed write never leaves a partial file: the old one stays whole.
    return saveFileBytes(FileName, file);
}

}  // namespace vorlet
