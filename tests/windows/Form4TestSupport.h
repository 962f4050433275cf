#pragma once
// Pictures made in code for the Add Frame/s window and the import run, and a
// fixture that opens the window from the main window on a folder of them.

#include "controls/elboton.h"
#include "controls/elcombo.h"
#include "controls/ellabel.h"
#include "controls/elradio.h"
#include "imaging/formats/SavePCX.h"
#include "imaging/formats/SaveTGA.h"
#include "platform/core/Bytes.h"
#include "platform/core/Surface.h"
#include "platform/core/Yield.h"
#include "platform/qt/FileSystemLists.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "support/OutsidePictures.h"
#include "support/TestSupport.h"
#include "windows/Form1.h"
#include "windows/Form4.h"
#include "windows/Module1.h"

#include "support/QtTestEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorlet::test {

// 0x00BBGGRR of pixel (x, y).
using PixelFn = std::function<std::uint32_t(int x, int y)>;

// An uncompressed bottom-up BMP with a 40-byte info header: 24 bits, or 8
// bits with a colour table of the picture's colours (at most 256).
inline Bytes makeBmp(int w, int h, const PixelFn& px, int bits = 24) {
    std::vector<std::uint32_t> table;
    auto indexOf = [&](std::uint32_t c) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i] == c) return int(i);
        table.push_back(c);
        return int(table.size() - 1);
    };
    const int rowBytes = ((w * bits + 31) / 32) * 4;
    Bytes pixels;
    for (int y = h - 1; y >= 0; --y) {
        const std::size_t start = pixels.size();
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = px(x, y);
            if (bits == 24) {
                pixels.push_back(std::uint8_t(c >> 16));
                pixels.push_back(std::uint8_t(c >> 8));
                pixels.push_back(std::uint8_t(c));
            } else {
                pixels.push_back(std::uint8_t(indexOf(c)));
            }
        }
        while (pixels.size() - start < std::size_t(rowBytes)) pixels.push_back(0);
    }
    // The table holds 0xRRGGBB colours, all 256 entries for 8 bits.
    if (bits == 8) table.resize(256, 0);
    for (std::uint32_t& c : table) c = (c & 0xFF) << 16 | (c & 0xFF00) | c >> 16;
    return bmpFile(w, h, bits, 0, table, pixels);
}

inline void paint(Surface& s, int w, int h, const PixelFn& px) {
    s.setSizePixels(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.PSet(float(x), float(y), px(x, y));
    s.setPictureFromImage();
}

inline bool writeBmp(const std::string& path, int w, int h, const PixelFn& px, int bits = 24) {
    return writeFile(path, makeBmp(w, h, px, bits));
}

inline bool writeTga(const std::string& path, int w, int h, const PixelFn& px) {
    Surface s;
    paint(s, w, h, px);
    SaveTGA writer;
    return writer.SaveTGAinFile(path, s, false);
}

inline bool writePcx(const std::string& path, int w, int h, const PixelFn& px) {
    Surface s;
    paint(s, w, h, px);
    SavePCX writer;
    return writer.SavePCXinFile(path, s, true);
}

inline PixelFn solid(std::uint32_t c) {
    return [c](int, int) { return c; };
}

// Four quadrants of four colours.
inline PixelFn quadrants(int w, int h, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                         std::uint32_t d) {
    return [=](int x, int y) { return y < h / 2 ? (x < w / 2 ? a : b) : (x < w / 2 ? c : d); };
}

// The main window with a new sprite, and the Add Frame/s window opened by its
// Import on a scratch folder of pictures.
struct Form4Fixture : ::testing::Test {
    void SetUp() override {
        spriteDocument() = SpriteDocument{};
        IsModified = false;
        main = &qt::Forms::get<windows::Form1>();
    }
    void TearDown() override {
        if (yieldHookSet) setYieldHook(previousYield);
        qt::Forms::unloadAll();
        runDeferredDeletes();
    }

    // A new sprite as the New Sprite window leaves it, then Import.
    windows::Form4& open(int w = 32, int h = 32, int format = 0, int type = 2) {
        NewSprite(w, h, type, format);
        main->ellabel10->setCaption(TexFormatName(format));
        main->ellabel7->setCaption(std::to_string(w) + " x " + std::to_string(h));
        windows::Form1::SetButtonState(main->elboton4, true);
        main->elboton4_Click();
        form = qt::Forms::find<windows::Form4>();
        EXPECT_NE(form, nullptr);
        showFolder();
        return *form;
    }

    void showFolder() {
        form->Dir1->setPath(QString::fromStdString(dir.path()));
        form->Dir1_Change();
    }

    void fileType(int position) {
        form->Combo1->SetListIndex(static_cast<std::int16_t>(position));
        form->Combo1_Click();
    }

    int position(const std::string& name) const {
        for (int i = 0; i < form->File1->ListCount(); ++i)
            if (form->File1->List(i).toStdString() == name) return i;
        ADD_FAILURE() << name << " is not listed";
        return -1;
    }

    // Selects exactly these entries, the last one current, as the user's
    // clicks leave the list, and runs the list's click handler.
    void select(const std::vector<std::string>& names) {
        for (int i = 0; i < form->File1->ListCount(); ++i) form->File1->setSelected(i, false);
        int last = -1;
        for (const std::string& n : names) {
            last = position(n);
            form->File1->setSelected(last, true);
        }
        form->File1->setListIndex(last);
        form->File1_Click();
    }
    void select(std::initializer_list<const char*> names) {
        select(std::vector<std::string>(names.begin(), names.end()));
    }

    bool selected(const std::string& name) const { return form->File1->Selected(position(name)); }

    void onYield(std::function<void()> hook) {
        auto previous = setYieldHook(std::move(hook));
        if (!yieldHookSet) previousYield = previous;
        yieldHookSet = true;
    }

    TempDir dir;
    ScopedMessages messages;
    windows::Form1* main = nullptr;
    windows::Form4* form = nullptr;
    std::function<void()> previousYield;
    bool yieldHookSet = false;
};

}  // namespace vorlet::test
