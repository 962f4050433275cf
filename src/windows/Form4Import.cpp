// The import run, the Add Frame/s window's Ok: every selected picture becomes
// a frame of the sprite, with one palette of at most 256 colours built from
// all of them.
//
// Two passes over the selected entries, in list order. The first loads each
// picture, stretches it to the frame size, reduces it when it has more than
// 256 colours, collects its colours and keeps it as those colours (at most 256)
// and an index per pixel; the collected colours are then laid out as one
// picture, reduced the same way, and become the palette (the transparent
// colour moved to entry 255 for the alpha formats). The second pass appends
// each kept picture as a frame, its colours mapped to the palette: loading,
// stretching and reducing it again would only give the same pixels. The
// progress window shows where the run is; its Cancel is read between
// pictures and after each pass.
//
// A picture that passed the header check but does not decode (or a frame the
// document refuses) stops the run: the document and the main window's list
// are put back as they were before the run and the file is reported, so a
// bad file never leaves a half-made sprite behind. A Cancel before the first
// frame is added puts them back the same way; a later one keeps the frames
// added so far.

#include "windows/Form4.h"

#include "controls/elboton.h"
#include "controls/elcombo.h"
#include "controls/ellabel.h"
#include "controls/elprogress.h"
#include "controls/elradio.h"
#include "imaging/ProcessPicture1.h"
#include "imaging/formats/BmpMod.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/IndexedPicture.h"
#include "platform/core/Messages.h"
#include "platform/core/Yield.h"
#include "platform/qt/FileSystemLists.h"
#include "platform/qt/GlyphLabel.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/PictureBox.h"
#include "sprite/hlspr.h"
#include "sprite/mixpals.h"
#include "windows/Captions.h"
#include "windows/DialogProtocol.h"
#include "windows/Form1.h"
#include "windows/Form6.h"
#include "windows/Module1.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlet::windows {

namespace {

constexpr std::uint32_t kSrcCopy = 0xCC0020;

// What the run changes outside the progress window, kept so that a picture
// that fails to load can put everything back.
struct MainWindowState {
    SpriteDocument document;
    QStringList items;
    QList<int> selected;
    int current = -1;
    std::string sizeCaption;
    std::string originCaption;

    static MainWindowState take(Form1& main) {
        MainWindowState s{spriteDocument(), {}, {}, main.List1->ListIndex(),
                          main.ellabel7->Caption(), main.ellabel6->Caption()};
        for (int i = 0; i < main.List1->ListCount(); ++i) {
            s.items << main.List1->List(i);
            if (main.List1->Selected(i)) s.selected << i;
        }
        return s;
    }

    void restore(Form1& main) const {
        spriteDocument() = document;
        main.List1->Clear();
        for (const QString& item : items) main.List1->AddItem(item);
        for (int i : selected) main.List1->setSelected(i, true);
        main.List1->setListIndex(current);
        main.ellabel7->setCaption(sizeCaption);
        main.ellabel6->setCaption(originCaption);
    }
};

// The colour-count and dither objects of one run: each is made at its first
// use and serves every picture of the run, so its tables and buffers are set
// up once.
class Reduction {
public:
    bool moreThan256(Surface& s) {
        if (!count_) count_ = std::make_unique<ProcessPicture1>();
        return count_->is_more_than_256(s);
    }
    void reduce(Surface& s, mDither8bpp::PaletteSample sample, IndexedPicture* kept = nullptr) {
        if (!dither_) dither_ = std::make_unique<mDither8bpp>();
        dither_->transform_to_8bit(s, s, sample, kept);
    }

private:
    std::unique_ptr<ProcessPicture1> count_;
    std::unique_ptr<mDither8bpp> dither_;
};

// The progress window as the run drives it. The run holds it only weakly:
// should the window be gone, the run reads that as a request to stop.
class Progress {
public:
    Progress() : form_(&qt::Forms::get<Form6>()) {}

    bool aborted() const { return !form_ || form_->Label3->Caption() != "0"; }
    void phase(const std::string& text) {
        if (form_) form_->Label1->setCaption(text);
    }
    void step(const std::string& text) {
        if (form_) form_->Label2->setCaption(text);
    }
    void advance() {
        if (form_) form_->Progressbar1->setValue(form_->Progressbar1->Value() + 1);
    }
    Form6* form() const { return form_; }
    void unload() {
        if (form_) qt::Forms::Unload(form_);
    }

private:
    QPointer<Form6> form_;
};

}  // namespace

void Form4::elboton2_Click() {
    // 1. Something must be selected.
    std::vector<int> selected;
    for (int i = 0; i <= File1->ListCount() - 1; ++i)
        if (File1->Selected(i)) selected.push_back(i);
    const int n = static_cast<int>(selected.size());
    if (n == 0) {
        MsgBox("Select Picture/s To Add.");
        return;
    }

    // 2. The selection check.
    if (!ValidateSelection()) return;

    // 3. The progress window; from here on it is the only window taking input.
    Progress progress;
    progress.phase("Building Palette...");
    progress.form()->Progressbar1->setValue(0);
    progress.form()->Progressbar1->setMax(2 * n + 1);
    progress.form()->Show(this);
    setEnabled(false);

    Form1& main = qt::Forms::get<Form1>();
    const MainWindowState before = MainWindowState::take(main);

    // 4. The import replaces every frame.
    ResetFrames();
    main.List1->Clear();

    // 5. The frame size.
    SpriteDocument& doc = spriteDocument();
    if (elradio1[0]->Enabled() && elradio1[0]->Value()) {
        NewSprite(m_PicWidth, m_PicHeight, doc.SprHeader.SpriteType, doc.SprHeader.TexFormat);
        main.ellabel7->setCaption(std::to_string(m_PicWidth) + " x " + std::to_string(m_PicHeight));
        main.ellabel6->setCaption(NewOriginCaption(m_PicWidth, m_PicHeight));
    }
    // Every frame must have the sprite's size. That is the pictures' size
    // whenever they keep it or the sprite takes it, and the sprite's own when
    // the pictures are resized; the preview may show an entry that is no
    // longer selected, so its size is not trusted for this.
    Surface& buffer1 = Buffer1->surface();
    Surface& buffer2 = Buffer2->surface();
    buffer2.setWidth(static_cast<float>(doc.SprHeader.Width));
    buffer2.setHeight(static_cast<float>(doc.SprHeader.Height));
    // A sprite of a size no picture can have (zero, negative, or more than an
    // image can hold) takes no frames: say so, rather than blame a good file.
    if (doc.SprHeader.Width < 1 || doc.SprHeader.Height < 1 ||
        buffer2.widthPixels() != doc.SprHeader.Width || buffer2.heightPixels() != doc.SprHeader.Height) {
        before.restore(main);
        progress.unload();
        MsgBox("Invalid Sprite Size.");
        setEnabled(true);
        return;
    }

    // 6.
    progress.step("Initializing...");
    ResetColorList();

    Reduction reduction;
    const int type = Combo1->GetListIndex();

    // Loads entry i into Buffer2 at the frame size, reduced where needed; a
    // reduced picture is also given in `kept`.
    auto loadStretchReduce = [&](int i, bool showSteps, IndexedPicture* kept = nullptr) {
        if (showSteps) progress.step("Loading Picture...");
        std::int32_t index = i;
        if (!LoadPictureInto(index, buffer1)) return false;
        stretchBlt(buffer2.hDC(), 0, 0, static_cast<std::int32_t>(buffer2.ScaleWidth()),
                   static_cast<std::int32_t>(buffer2.ScaleHeight()), buffer1.hDC(), 0, 0,
                   static_cast<std::int32_t>(buffer1.ScaleWidth()),
                   static_cast<std::int32_t>(buffer1.ScaleHeight()), kSrcCopy);
        bool reduceFlag = true;
        if (type == 0) {
            // A BMP of at most 8 bits already has a palette of its own.
            std::int32_t w = 0, h = 0;
            std::int16_t bits = 0, compression = 0;
            GetBmpInfo(fullPath(i), w, h, bits, compression);
            if (bits <= 8) reduceFlag = false;
        }
        if (reduceFlag && reduction.moreThan256(buffer2)) {
            if (showSteps) progress.step("Dithering...");
            reduction.reduce(buffer2, mDither8bpp::PaletteSample::FitIn150, kept);
        }
        return true;
    };

    // A picture that does not decode: everything is put back and the file is
    // reported; the window stays open with the file deselected.
    auto fail = [&](int i) {
        const std::string name = File1->List(i).toStdString();
        before.restore(main);
        progress.unload();
        MsgBox("File: " + name + " Bad Format/Corrupt.");
        File1->setSelected(i, false);
        setEnabled(true);
    };

    bool aborted = false;

    // Each picture as the first pass left it, until its frame is made. A
    // picture that was not reduced yet shows more than 256 colours is not
    // kept and is loaded again for its frame; none should (only BMPs of at
    // most 8 bits skip the count, and their palettes hold at most 256
    // colours).
    KeptPictures kept(selected.size(), std::size_t(doc.SprHeader.Width) * std::size_t(doc.SprHeader.Height));

    // 7. First pass: the palette.
    for (std::size_t k = 0; k < selected.size() && !progress.aborted(); ++k) {
        // Loading a picture takes a while: the progress window gets its
        // turn before each one.
        DoEvents();
        const int i = selected[k];
        IndexedPicture& picture = kept[k];
        if (!loadStretchReduce(i, true, &picture)) return fail(i);
        progress.step("Picture Color Lookup...");
        // A reduced picture comes with its colours; any other is read for them.
        if (!picture.empty())
            CollectPictureColors(picture);
        else
            CollectPictureColors(buffer2, picture);
        progress.advance();
    }

    // 8.
    if (progress.aborted()) {
        aborted = true;
    } else {
        // 9. The collected colours as one picture, at most 256 of them. Each
        // colour is a single pixel there, so the palette must see them all.
        Surface& colours = taviPalette->surface();
        DrawColorList(colours);
        if (reduction.moreThan256(colours)) {
            progress.step("Dithering Palette...");
            reduction.reduce(colours, mDither8bpp::PaletteSample::EveryPixel);
        }
        // 10.
        progress.step("Finalizing Palette...");
        BuildFinalPalette(colours);
        // 11. The alpha formats keep their transparent colour at entry 255.
        if (elboton1->Enabled()) {
            const std::uint32_t c = Picture2->surface().BackColor() & 0xFFFFFF;
            SetTransparentEntry(static_cast<std::uint8_t>(c & 0xFF),
                                static_cast<std::uint8_t>((c >> 8) & 0xFF),
                                static_cast<std::uint8_t>((c >> 16) & 0xFF));
        }
        // 12.
        progress.phase("Adding Frames...");
    }

    // 13. Second pass: the frames.
    for (std::size_t k = 0; k < selected.size() && !progress.aborted(); ++k) {
        const int i = selected[k];
        // The file-list position, not the frame number.
        progress.step("Frame " + std::to_string(i));
        IndexedPicture& picture = kept[k];
        if (!picture.empty()) {
            // The frame takes the kept picture's memory over.
            if (!AddFrame(picture)) return fail(i);
        } else {
            if (!loadStretchReduce(i, false)) return fail(i);
            if (!AddFrame(buffer2)) return fail(i);
        }
        main.List1->AddItem("Frame " + QString::number(main.List1->ListCount()));
        progress.advance();
    }

    // 14. A run stopped before it added a frame gives the user back the
    // sprite they had: those frames may exist nowhere else.
    if (progress.aborted()) aborted = true;
    // The list was emptied at the start and gains an item per frame added.
    if (aborted && main.List1->ListCount() == 0) before.restore(main);

    // 15.
    progress.unload();

    // 16.
    if (aborted) {
        MsgBox("Process Aborted By User. Some Pictures Where Not Imported.");
    } else {
        const int items = main.List1->ListCount();
        if (items >= 1) {
            for (controls::elboton* b : {main.elboton3, main.elboton5, main.elboton6, main.elboton7})
                Form1::SetButtonState(b, true);
            main.List1->setEnabled(true);
            main.List1->setListIndex(items - 1);
            main.List1->setSelected(items - 1, true);
            // Setting the position from code raises no click: show the frame.
            main.List1_Click();
            IsModified = true;
        }
        MsgBox("Frames Generated Successfully !");
    }

    // 17.
    closeDialog(main, *this);
}

}  // namespace vorlet::windows
