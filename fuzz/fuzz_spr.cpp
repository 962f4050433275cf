// Sprite reader on arbitrary bytes. A file it accepts must save back to its
// own bytes (anything after the last frame aside), and survive being written
// and read again unchanged.
#include "platform/core/Messages.h"
#include "sprite/hlspr.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlet;
    static RecordingMessages messages;
    static bool installed = (setMessageService(&messages), true);
    (void)installed;
    messages.shown.clear();

    SpriteDocument doc;
    const Bytes input(data, data + size);
    if (!LoadSprite(doc, input, "fuzz.spr")) return 0;
    Bytes first;
    if (!EncodeSprite(doc, first)) return 0;
    if (first.size() > size || !std::equal(first.begin(), first.end(), data)) std::abort();
    SpriteDocument again;
    if (!LoadSprite(again, first, "again.spr")) std::abort();
    Bytes second;
    if (!EncodeSprite(again, second) || second != first) std::abort();
    return 0;
}
