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
// progress window shows where the run is, and its Cancel stops either pass.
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

struct FrameSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Sets the frame size, the pictures' own when the sprite takes it, else the
// sprite's, and answers it. Nothing when no picture can have the sprite's
// size (zero, negative, or more than an image can hold).
std::optional<FrameSize> takeFrameSize(Form4& form, Form1& main) {
    SpriteDocument& doc = spriteDocument();
    if (form.elradio1[0]->Enabled() && form.elradio1[0]->Value()) {
        NewSprite(form.m_PicWidth, form.m_PicHeight, doc.SprHeader.SpriteType, doc.SprHeader.TexFormat);
        main.ellabel7->setCaption(std::to_string(form.m_PicWidth) + " x " + std::to_string(form.m_PicHeight));
        main.ellabel6->setCaption(NewOriginCaption(form.m_PicWidth, form.m_PicHeight));
    }
    // Every frame must have the sprite's size. That is the pictures' size
    // whenever they keep it or the sprite takes it, and the sprite's own when
    // the pictures are resized; the preview may show an entry that is not
    // selected, so its size is not trusted for this.
    Surface& frame = form.Buffer2->surface();
    frame.setWidth(static_cast<float>(doc.SprHeader.Width));
    frame.setHeight(static_cast<float>(doc.SprHeader.Height));
    if (doc.SprHeader.Width < 1 || doc.SprHeader.Height < 1 || frame.widthPixels() != doc.SprHeader.Width ||
        frame.heightPixels() != doc.SprHeader.Height)
        return std::nullopt;
    return FrameSize{doc.SprHeader.Width, doc.SprHeader.Height};
}

// A completed run shows the new frames, the last one selected, with the
// buttons that work on frames enabled.
void showImportedFrames(Form1& main) {
    const int items = main.List1->ListCount();
    if (items < 1) return;
    for (controls::elboton* b : {main.elboton3, main.elboton5, main.elboton6, main.elboton7})
        Form1::SetButtonState(b, true);
    main.List1->setEnabled(true);
    main.List1->setListIndex(items - 1);
    main.List1->setSelected(items - 1, true);
    // Setting the position from code raises no click: show the frame.
    main.List1_Click();
    IsModified = true;
}

}  // namespace

// The run's two passes and what they share. Both walk the selected entries
// in list order. Either gives the position of a picture that does not
// decode, which ends the run.
class Form4::ImportPasses {
public:
    // `frame` is what takeFrameSize set and answered: Buffer2 has that size.
    ImportPasses(Form4& form, Form1& main, Progress& progress, const std::vector<int>& selected, FrameSize frame)
        : form_(form), main_(main), progress_(progress), selected_(selected),
          buffer1_(form.Buffer1->surface()), buffer2_(form.Buffer2->surface()),
          type_(form.Combo1->GetListIndex()),
          kept_(selected.size(), std::size_t(frame.width) * std::size_t(frame.height)) {}

    // The first pass collects every picture's colours and keeps the picture,
    // then makes the collected colours the palette. It gives the windows a
    // turn for every file-list entry, selected or not, in list order, and
    // reads the Cancel before each turn and once after the last: a Cancel
    // during a selected entry's own turn still lets its picture load, no
    // later picture loads, and a cancelled pass builds no palette.
    std::optional<int> buildPalette() {
        int passed = 0;   // file-list entries given their turn so far
        for (std::size_t k = 0; k < selected_.size(); ++k) {
            if (!yieldThrough(passed, selected_[k])) break;
            IndexedPicture& picture = kept_[k];
            if (!loadFrameSized(selected_[k], picture)) return selected_[k];
            progress_.step("Picture Color Lookup...");
            // A reduced picture comes with its colours; any other is read for them.
            if (!picture.empty())
                CollectPictureColors(picture);
            else
                CollectPictureColors(buffer2_, picture);
            progress_.advance();
        }
        // The turns of the entries after the last selected one.
        yieldThrough(passed, form_.File1->ListCount() - 1);
        if (progress_.aborted()) return std::nullopt;

        // The collected colours as one picture, at most 256 of them. Each
        // colour is a single pixel there, so the palette must see them all.
        Surface& colours = form_.taviPalette->surface();
        DrawColorList(colours);
        if (reduction_.moreThan256(colours)) {
            progress_.step("Dithering Palette...");
            reduction_.reduce(colours, mDither8bpp::PaletteSample::EveryPixel);
        }
        progress_.step("Finalizing Palette...");
        BuildFinalPalette(colours);
        // The alpha formats keep their transparent colour at entry 255.
        if (form_.elboton1->Enabled()) {
            const std::uint32_t c = form_.Picture2->surface().BackColor() & 0xFFFFFF;
            SetTransparentEntry(static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                                static_cast<std::uint8_t>((c >> 16) & 0xFF));
        }
        progress_.phase("Adding Frames...");
        return std::nullopt;
    }

    // The second pass appends each picture as a frame, its colours mapped to
    // the palette, and lists the frame in the main window. A Cancel stops it
    // before the next picture.
    std::optional<int> addFrames() {
        for (std::size_t k = 0; k < selected_.size() && !progress_.aborted(); ++k) {
            const int position = selected_[k];
            // The file-list position, not the frame number.
            progress_.step("Frame " + std::to_string(position));
            // The frame takes the kept picture's memory over.
            if (!AddFrame(kept_[k])) return position;
            main_.List1->AddItem("Frame " + QString::number(main_.List1->ListCount()));
            progress_.advance();
        }
        return std::nullopt;
    }

private:
    // The turns of the file-list entries from `passed` through `position`;
    // false when the Cancel stopped them.
    bool yieldThrough(int& passed, int position) {
        for (; passed <= position; ++passed) {
            if (progress_.aborted()) return false;
            DoEvents();
        }
        return true;
    }

    // Loads the picture at `position` into Buffer2 at the frame size, reduced
    // where needed; a reduced picture is also given in `kept`.
    bool loadFrameSized(int position, IndexedPicture& kept) {
        progress_.step("Loading Picture...");
        std::int32_t index = position;
        if (!form_.LoadPictureInto(index, buffer1_)) return false;
        stretchBlt(buffer2_.hDC(), 0, 0, static_cast<std::int32_t>(buffer2_.ScaleWidth()),
                   static_cast<std::int32_t>(buffer2_.ScaleHeight()), buffer1_.hDC(), 0, 0,
                   static_cast<std::int32_t>(buffer1_.ScaleWidth()),
                   static_cast<std::int32_t>(buffer1_.ScaleHeight()), kSrcCopy);
        bool reduceFlag = true;
        if (type_ == kBmp) {
            // A BMP of at most 8 bits already has a palette of its own.
            std::int32_t w = 0, h = 0;
            std::int16_t bits = 0, compression = 0;
            GetBmpInfo(form_.fullPath(position), w, h, bits, compression);
            if (bits <= 8) reduceFlag = false;
        }
        if (reduceFlag && reduction_.moreThan256(buffer2_)) {
            progress_.step("Dithering...");
            reduction_.reduce(buffer2_, mDither8bpp::PaletteSample::FitIn150, &kept);
        }
        return true;
    }

    Form4& form_;
    Form1& main_;
    Progress& progress_;
    const std::vector<int>& selected_;
    Surface& buffer1_;
    Surface& buffer2_;
    const int type_;
    Reduction reduction_;
    // Each picture as the first pass left it, until its frame is made: a
    // reduced picture is kept by the reduction, any other as its colours are
    // collected, which keeps up to 256 of them. Only BMPs of at most 8 bits,
    // whose palettes hold no more, skip the reduction.
    KeptPictures kept_;
};

void Form4::elboton2_Click() {
    // Something must be selected, and the selection must pass the check,
    // which leaves it as it is when it does.
    std::vector<int> selected;
    for (int i = 0; i <= File1->ListCount() - 1; ++i)
        if (File1->Selected(i)) selected.push_back(i);
    const int n = static_cast<int>(selected.size());
    if (n == 0) {
        MsgBox("Select Picture/s To Add.");
        return;
    }
    if (!ValidateSelection()) return;

    // The progress window; from here on it is the only window taking input.
    Progress progress;
    progress.phase("Building Palette...");
    progress.form()->Progressbar1->setValue(0);
    progress.form()->Progressbar1->setMax(2 * n + 1);
    progress.form()->Show(this);
    setEnabled(false);

    // What the run changes in the main window, kept so that a run that
    // cannot finish puts it back. Then this window stays open, with the
    // picture that stopped the run (if one did) deselected.
    Form1& main = qt::Forms::get<Form1>();
    const MainWindowState before = MainWindowState::take(main);
    auto stop = [&](const std::string& message, int badEntry = -1) {
        before.restore(main);
        progress.unload();
        MsgBox(message);
        if (badEntry >= 0) File1->setSelected(badEntry, false);
        setEnabled(true);
    };

    // The import replaces every frame.
    ResetFrames();
    main.List1->Clear();

    // A sprite of a size no picture can have takes no frames: say so, rather
    // than blame a good file.
    const std::optional<FrameSize> frame = takeFrameSize(*this, main);
    if (!frame) return stop("Invalid Sprite Size.");

    progress.step("Initializing...");
    ResetColorList();

    // The palette, then the frames; a picture that does not decode stops the
    // run.
    ImportPasses passes(*this, main, progress, selected, *frame);
    std::optional<int> bad = passes.buildPalette();
    if (!bad) bad = passes.addFrames();
    if (bad) return stop("File: " + File1->List(*bad).toStdString() + " Bad Format/Corrupt.", *bad);

    // A run stopped before it added a frame gives the user back the sprite
    // they had: those frames may exist nowhere else. The list was emptied at
    // the start and gains an item per frame added.
    const bool aborted = progress.aborted();
    if (aborted && main.List1->ListCount() == 0) before.restore(main);

    progress.unload();
    if (aborted) {
        MsgBox("Process Aborted By User. Some Pictures Where Not Imported.");
    } else {
        showImportedFrames(main);
        MsgBox("Frames Generated Successfully !");
    }
    closeDialog(main, *this);
}

}  // namespace vorlet::windows
