// The Add Frame/s run end to end, as a user starts it: TGA pictures of
// 256 x 256 (or 64 x 64) with thousands of colours each, both passes, the
// main window and the progress window on screen and the throttled event-loop
// yield. Reports milliseconds per picture and the share of the run spent in
// the yield hook, and labels each run with a hash of the sprite it made (the
// bytes a save writes), so that a faster import can be shown to make the same
// sprite. A second benchmark times each step the import takes on the same
// pictures and reports the share of each stage.
//
// With VORLET_BENCH_KEEP set to a folder, the pictures are written into it
// (pictures-COUNT-SIDE/) and kept, and each run's sprite is saved there
// (import-COUNT-SIDE.spr): the same pictures can then be given to another
// program, and the sprite checked byte for byte.

#include "controls/elboton.h"
#include "controls/elcombo.h"
#include "controls/ellabel.h"
#include "imaging/ProcessPicture1.h"
#include "imaging/formats/SaveTGA.h"
#include "imaging/mDither8bpp.h"
#include "platform/core/Gdi.h"
#include "platform/core/Messages.h"
#include "platform/core/Surface.h"
#include "platform/core/Yield.h"
#include "platform/qt/FileSystemLists.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowRegistry.h"
#include "sprite/hlspr.h"
#include "sprite/mixpals.h"
#include "windows/Form1.h"
#include "windows/Form4.h"
#include "windows/Module1.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorlet;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTga = 2;  // the file-type list's TGA entry
// How often the program runs its yield hook (see installQtServices).
constexpr std::int32_t kYieldsPerHookRun = 256;

// Fractal-like picture k: smooth gradients, a ripple and a little noise, so
// nearly every pixel has a colour of its own (as a plasma picture does).
void paintPicture(Surface& s, int side, int k) {
    std::vector<std::uint8_t> bits(std::size_t(side) * side * 4);
    std::uint32_t seed = 0x9E3779B9u * std::uint32_t(k + 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            std::uint8_t* p = &bits[(std::size_t(y) * side + x) * 4];
            p[2] = std::uint8_t(x + ((y * k) >> 4) + (noise & 3));
            p[1] = std::uint8_t(y + ((x * x) >> 9) + k * 7);
            p[0] = std::uint8_t(((x * y) >> 8) + (x ^ y) / 4 + noise + k * 29);
            p[3] = 0;
        }
    setBitmapBits(s.Image(), std::int64_t(bits.size()), bits.data());
}

// The folder asked for with VORLET_BENCH_KEEP, empty when none was.
std::string keepFolder() {
    const char* keep = std::getenv("VORLET_BENCH_KEEP");
    return keep ? keep : "";
}

std::string caseName(int count, int side) {
    return std::to_string(count) + "-" + std::to_string(side);
}

class PictureFolder {
public:
    PictureFolder(int count, int side) : keep_(!keepFolder().empty()) {
        // A folder of this process's own: others may run the benchmark too.
        path_ = keep_ ? (std::filesystem::path(keepFolder()) / ("pictures-" + caseName(count, side))).string()
                      : (std::filesystem::temp_directory_path() /
                         ("vorlet-import-bench-" + std::to_string(getpid()) + "-" + caseName(count, side)))
                            .string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        Surface s(side, side);
        SaveTGA writer;
        for (int k = 0; k < count; ++k) {
            paintPicture(s, side, k);
            char name[32];
            std::snprintf(name, sizeof name, "frame%04d.tga", k);
            writer.SaveTGAinFile(path_ + "/" + name, s, false);
        }
    }
    ~PictureFolder() {
        if (!keep_) std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }

private:
    bool keep_;
    std::string path_;
};

// 64-bit FNV-1a of the bytes a save writes for the sprite. The sprite goes
// through a file, read back a little at a time, so that the hash adds no
// copy of the frames to the run's peak memory.
std::string spriteHash(const SpriteDocument& doc, const std::string& file) {
    if (!SaveSprite(doc, file)) return "sprite_not_saved";
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return "sprite_not_saved";
    std::uint64_t h = 14695981039346656037ull;
    std::vector<std::uint8_t> chunk(1 << 16);
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;)
        for (std::size_t i = 0; i < n; ++i) {
            h ^= chunk[i];
            h *= 1099511628211ull;
        }
    std::fclose(in);
    char text[40];
    std::snprintf(text, sizeof text, "sprite_fnv=%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The main window on screen, as the program shows it, with a new sprite of
// the pictures' size, and the Add Frame/s window on the folder, every picture
// selected.
windows::Form4& openImport(const std::string& folder, int side) {
    auto& main = qt::Forms::get<windows::Form1>();
    main.Show();
    NewSprite(side, side, 2, 0);
    main.ellabel10->setCaption(TexFormatName(0));
    windows::Form1::SetButtonState(main.elboton4, true);
    main.elboton4_Click();
    auto& form = *qt::Forms::find<windows::Form4>();
    form.Dir1->setPath(QString::fromStdString(folder));
    form.Dir1_Change();
    form.Combo1->SetListIndex(kTga);
    form.Combo1_Click();
    // All of them, as a Shift+click from the first to the last selects them.
    form.File1->selectAll();
    form.File1->setListIndex(form.File1->ListCount() - 1);
    form.File1_Click();
    // The windows on screen as the user sees them when pressing Ok: their
    // first paint, and the activation that follows showing a window, are not
    // part of the run.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    return form;
}

void closeAll() {
    qt::Forms::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ImportRun(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = int(state.range(1));
    PictureFolder folder(count, side);
    RecordingMessages messages;
    MessageService* previousMessages = setMessageService(&messages);
    double seconds = 0;
    // The time spent inside the program's yield hook (its clock read and the
    // event loop it runs), taken as often as the program takes it. Only the
    // countdown between its runs stays outside: see BM_ImportStages.
    double inHook = 0;
    auto programHook = setYieldHook({});
    setYieldHook(
        [&inHook, &programHook] {
            const auto start = Clock::now();
            programHook();
            inHook += std::chrono::duration<double>(Clock::now() - start).count();
        },
        kYieldsPerHookRun);
    for (auto _ : state) {
        state.PauseTiming();
        openImport(folder.path(), side);
        messages.shown.clear();
        state.ResumeTiming();
        const auto start = Clock::now();
        qt::Forms::find<windows::Form4>()->elboton2_Click();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        if (messages.shown != std::vector<std::string>{"Frames Generated Successfully !"} ||
            spriteDocument().SprHeader.NumFrames != count)
            state.SkipWithError("the import did not complete");
        const std::string sprite = keepFolder().empty() ? folder.path() + "/import.spr"
                                                        : keepFolder() + "/import-" + caseName(count, side) + ".spr";
        state.SetLabel(spriteHash(spriteDocument(), sprite));
        closeAll();
        state.ResumeTiming();
    }
    setMessageService(previousMessages);
    qt::installQtServices();
    state.counters["ms_per_picture"] = 1000.0 * seconds / double(state.iterations()) / count;
    state.counters["share_in_yield_hook"] = inHook / seconds;
}

// The same run, step by step as the import takes it (the second pass maps
// each picture the first pass kept), each stage on its own clock. The yields
// are counted per stage in a first, untimed pass; each then costs what a
// yield through the program's hook costs when the event loop has nothing to
// do, and that time moves from its stage to the yields.
enum Stage { Decode, Stretch, Count, Reduce, Collect, Palette, Map, Yields, kStages };
const char* const kStageNames[kStages] = {"decode", "stretch",  "colour_count", "reduction",
                                          "collection", "palette", "mapping", "yields"};

struct StageTimes {
    double seconds[kStages] = {};
    long yields[kStages] = {};
};

void runStages(const std::string& folder, int count, int side, StageTimes& t, const long* yieldCounter) {
    windows::Form4& form = openImport(folder, side);
    Surface& buffer1 = form.Buffer1->surface();
    Surface& buffer2 = form.Buffer2->surface();
    Surface& colours = form.taviPalette->surface();
    buffer2.setWidth(float(side));
    buffer2.setHeight(float(side));
    ProcessPicture1 counter;
    mDither8bpp dither;
    ResetFrames(spriteDocument());
    auto timed = [&](Stage stage, auto&& step) {
        const long before = yieldCounter ? *yieldCounter : 0;
        const auto start = Clock::now();
        step();
        t.seconds[stage] += std::chrono::duration<double>(Clock::now() - start).count();
        if (yieldCounter) t.yields[stage] += *yieldCounter - before;
    };
    auto loadStretchReduce = [&](int i, IndexedPicture& kept) {
        std::int32_t index = i;
        timed(Decode, [&] { form.LoadPictureInto(index, buffer1); });
        timed(Stretch, [&] {
            stretchBlt(buffer2.hDC(), 0, 0, side, side, buffer1.hDC(), 0, 0, buffer1.widthPixels(),
                       buffer1.heightPixels(), kSrcCopy);
        });
        bool more = false;
        timed(Count, [&] { more = counter.is_more_than_256(buffer2); });
        if (more)
            timed(Reduce, [&] {
                dither.transform_to_8bit(buffer2, buffer2, mDither8bpp::PaletteSample::FitIn150, &kept);
            });
    };
    ResetColorList();
    std::vector<IndexedPicture> kept(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        IndexedPicture& picture = kept[std::size_t(i)];
        loadStretchReduce(i, picture);
        timed(Collect, [&] {
            if (!picture.empty())
                CollectPictureColors(picture);
            else
                CollectPictureColors(buffer2, picture);
        });
    }
    timed(Palette, [&] {
        DrawColorList(colours);
        if (counter.is_more_than_256(colours))
            dither.transform_to_8bit(colours, colours, mDither8bpp::PaletteSample::EveryPixel);
        BuildFinalPalette(colours);
    });
    for (int i = 0; i < count; ++i) timed(Map, [&] { AddFrame(kept[std::size_t(i)]); });
    if (spriteDocument().SprHeader.NumFrames != count) std::abort();
    closeAll();
}

void BM_ImportStages(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = int(state.range(1));
    PictureFolder folder(count, side);
    StageTimes counted;
    {
        long yields = 0;
        setYieldHook([&yields] { ++yields; });
        runStages(folder.path(), count, side, counted, &yields);
        qt::installQtServices();  // the program's hook, as it installs it
    }
    StageTimes t;
    for (auto _ : state) runStages(folder.path(), count, side, t, nullptr);

    // A yield through the program's hook when the event loop has nothing to do.
    const long probe = 1 << 22;
    const auto start = Clock::now();
    for (long i = 0; i < probe; ++i) DoEvents();
    const double perYield = std::chrono::duration<double>(Clock::now() - start).count() / double(probe);

    const double runs = double(state.iterations());
    long yieldsPerRun = 0;
    for (int s = 0; s < kStages; ++s) {
        const double inStage = std::min(t.seconds[s], perYield * double(counted.yields[s]) * runs);
        t.seconds[s] -= inStage;
        t.seconds[Yields] += inStage;
        yieldsPerRun += counted.yields[s];
    }
    double total = 0;
    for (double s : t.seconds) total += s;
    for (int s = 0; s < kStages; ++s)
        state.counters[std::string("share_") + kStageNames[s]] = t.seconds[s] / total;
    state.counters["ms_per_picture"] = 1000.0 * total / runs / count;
    state.counters["ns_per_yield"] = 1e9 * perYield;
    state.counters["yields_per_picture"] = double(yieldsPerRun) / count;
}

}  // namespace

// Pictures, side.
void importCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"pictures", "side"});
    for (int count : {10, 100, 1000}) b->Args({count, 256});
    for (int count : {10, 1000}) b->Args({count, 64});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ImportRun)->Apply(importCases);
BENCHMARK(BM_ImportStages)->Apply(importCases);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qt::registerProgramFonts();
    qt::installQtServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
