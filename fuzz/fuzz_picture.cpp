// BMP and JPEG pictures as the import reaches them: the header check, then
// the platform's decoder, then drawing into a surface and stretching that to
// a frame. A picture that decodes must have the checked size and come out
// the same on a second decoding. Qt's decoders are not instrumented, so a
// pixel they leave unwritten rarely shows here: running the corpus this
// target grows through valgrind finds those.
#include "imaging/formats/BmpMod.h"
#include "imaging/formats/JpgMod.h"
#include "platform/core/Gdi.h"
#include "platform/core/Surface.h"
#include "platform/qt/PictureLoader.h"

#include "FuzzCheck.h"

#include <QtGlobal>

#include <vector>

namespace {

// Pictures pass the window's check only up to 256 x 256; larger inputs add
// nothing but time and memory.
constexpr std::size_t kMaxInput = std::size_t(64) << 10;
constexpr std::int32_t kMaxSide = 256;

std::vector<std::int32_t> drawn(const vorlet::PicturePtr& picture, std::int32_t w, std::int32_t h) {
    vorlet::Surface s(1, 1);
    s.setAutoSize(true);
    s.setPicture(picture);
    vorlet::fuzz::require(s.widthPixels() == w && s.heightPixels() == h);
    std::vector<std::int32_t> out;
    out.reserve(std::size_t(w) * std::size_t(h));
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) out.push_back(s.Point(float(x), float(y)));
    // Stretched onto a frame of another size, as the import does.
    vorlet::Surface frame(w / 2 + 1, h + 3);
    vorlet::stretchBlt(frame.hDC(), 0, 0, frame.widthPixels(), frame.heightPixels(), s.hDC(), 0, 0, w,
                       h, vorlet::kSrcCopy);
    return out;
}

}  // namespace

// The decoders' warnings about each damaged input would drown the fuzzer's
// own report.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    std::int32_t w = -1, h = -1;
    std::int16_t bits = 0, compression = 0;
    if (!vorlet::GetBmpInfoFromBytes(data, size, w, h, bits, compression) &&
        !vorlet::GetJpgSizeFromBytes(data, size, w, h))
        return 0;
    if (w > kMaxSide || h > kMaxSide) return 0;

    const vorlet::PicturePtr first = vorlet::qt::LoadPictureFromBytes(data, size, w, h);
    if (!first) return 0;
    vorlet::fuzz::require(first->widthPixels() == w && first->heightPixels() == h);
    const vorlet::PicturePtr second = vorlet::qt::LoadPictureFromBytes(data, size, w, h);
    vorlet::fuzz::require(second != nullptr);
    vorlet::fuzz::require(drawn(first, w, h) == drawn(second, w, h));
    return 0;
}
