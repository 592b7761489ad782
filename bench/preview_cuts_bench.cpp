// The preview's cuts in the Qt window (offscreen), with the 32-bit child under Wine serving
// 720x576 frames of a script of the form Morvek writes (an uncompressed YUY2 AVI, kept ranges of
// eight frames): a step back onto a frame shown before, from the key to the repainted picture,
// against a step onto a new frame; and the cut view of a new cut (six new frames from the sources'
// child) against six single new frames of the script. The children start outside the time taken.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <memory>

#include "avisynth/preview_child.h"
#include "figures.h"
#include "runner/wine.h"
#include "support.h"
#include "ui/qt/preview_window.h"
#include "uncompressed_avi.h"

namespace morvek::bench {
namespace {

constexpr int kRanges = 40;  // kept: 10k to 10k+7; a cut's six frames are all new to the next

struct Scene : WineScene {
    Scene()
        : WineScene(MORVEK_BENCH_WINE_PREFIX, MORVEK_BENCH_AVISYNTH_FOLDER,
                    MORVEK_BENCH_AVISYNTH_CHILD) {}
    std::string script = folder / "cuts.avs";
};
Scene* scene = nullptr;

using Clock = std::chrono::steady_clock;

// The preview window with the script open at frame 0.
struct Window {
    PreviewPlace place;
    QtPreviewWindow window{nullptr,
                           [](const std::string& path, PreviewOf what,
                              const std::function<bool()>& whileWaiting, ScriptOpening& opening) {
                               return PreviewChild::Start(scene->child, path, 300, whileWaiting,
                                                          opening, what);
                           },
                           300, place};
    Window() { window.Present(scene->script); }

    // The key pressed, and the picture drawn with what it shows.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&window, &press);
        window.Picture()->repaint();
    }
    bool Shows(int64_t frame) {
        return window.Controller().Frame() == frame && !window.Picture()->Image().isNull();
    }
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Right onto a new frame (untimed for the step back), then Left back onto the one before.
void Steps(benchmark::State& state, bool timeTheStepBack) {
    Window preview;
    int64_t frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        preview.Press(Qt::Key_Right);
        const double forward = Since(start);
        ++frame;
        const auto back = Clock::now();
        preview.Press(Qt::Key_Left);
        const double backward = Since(back);
        --frame;
        if (!preview.Shows(frame)) {
            state.SkipWithError("the frame was not shown");
            return;
        }
        state.SetIterationTime(timeTheStepBack ? backward : forward);
        // On from the new frame, so that the next Right asks for another.
        preview.Press(Qt::Key_Right);
        ++frame;
    }
}

void BM_CachedStepBack(benchmark::State& state) {
    Steps(state, true);
}
void BM_NewFrameStep(benchmark::State& state) {
    Steps(state, false);
}

// C at frame 0, then each iteration Ctrl+Right to the next cut: six frames AviSynth has not made.
void BM_CutView(benchmark::State& state) {
    Window preview;
    preview.Press(Qt::Key_C);
    size_t cut = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        preview.Press(Qt::Key_Right, Qt::ControlModifier);
        state.SetIterationTime(Since(start));
        ++cut;
        if (preview.window.Picture()->Frames().size() != 6 ||
            cut + 1 >= static_cast<size_t>(kRanges)) {
            state.SkipWithError("the cut view showed no new cut");
            return;
        }
    }
}

// Six new script frames, one key each.
void BM_SixFrames(benchmark::State& state) {
    Window preview;
    int64_t frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 6; ++i) {
            preview.Press(Qt::Key_Right);
        }
        state.SetIterationTime(Since(start));
        frame += 6;
        if (!preview.Shows(frame)) {
            state.SkipWithError("the frame was not shown");
            return;
        }
    }
}

BENCHMARK(BM_CachedStepBack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_NewFrameStep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CutView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SixFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void Prepare(Scene& fixture) {
    const std::string avi = fixture.folder / "film.avi";
    WriteFile(avi, test::UncompressedAvi(720, 576, kRanges * 10, true));
    std::string ranges;
    for (int k = 0; k < kRanges; ++k) {
        ranges += (k > 0 ? "+" : "") + std::string("Trim(") + std::to_string(10 * k) + "," +
                  std::to_string(10 * k + 7) + ")";
    }
    WriteFile(fixture.script,
              "AVISource(\"" + *PathUnderWine(avi, "Z:") + "\")\r\n" + ranges + "\r\n");
}

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Scene fixture;
    Prepare(fixture);
    scene = &fixture;
    return RunWithOneWineServer(
        argc, argv,
        {{"Cut view of a new cut / six new single frames", "BM_CutView", "BM_SixFrames", 1.5},
         {"Cached step back / step onto a new frame (context)", "BM_CachedStepBack",
          "BM_NewFrameStep"}});
}
