#include "ui/common/preview_controller.h"

#include "ui/common/preview_cache.h"
#include "ui/common/preview_cuts.h"

#include "fake_avisynth.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace morvek {
namespace {

using Outcome = FrameAnswer::Outcome;
using test::FakeAvisynth;
using test::Pixel;

// What the window shows, in the order it was told.
struct FakeView : PreviewView {
    // "frame <blue byte>", "source <blue byte>", "frames <blue byte>:<label> ..." or "text <text>"
    std::vector<std::string> Shown;
    std::string Title;
    std::string Info;
    int64_t SliderFrames = -1;
    int64_t SliderPosition = -1;
    std::vector<int64_t> Cuts;
    std::vector<KeptRange> Kept;
    std::function<void()> Events;  // the user, while the child works

    void SetTitle(const std::string& title) override { Title = title; }
    void SetSlider(int64_t frames, int64_t position) override {
        SliderFrames = frames;
        SliderPosition = position;
    }
    void ShowFrame(const FrameImage& image) override {
        // The sources' child marks its frames (SourcePixel).
        Shown.push_back((image.Pixels[1] == 1 ? "source " : "frame ") +
                        std::to_string(image.Pixels[0]));
    }
    void ShowText(const std::string& text) override { Shown.push_back("text " + text); }
    void SetInfo(const std::string& text) override { Info = text; }
    void SetMarks(const std::vector<int64_t>& cuts, const std::vector<KeptRange>& kept) override {
        Cuts = cuts;
        Kept = kept;
    }
    void ShowFrames(const std::vector<LabelledFrame>& frames) override {
        std::string text = "frames";
        for (const LabelledFrame& frame : frames) {
            text += " " + std::to_string(frame.Image.Pixels[0]) + ":" + frame.Label;
        }
        Shown.push_back(text);
    }
    void HandleEvents() override {
        if (Events) {
            std::function<void()> once = std::move(Events);
            Events = nullptr;
            once();
        }
    }
};

class Preview : public ::testing::Test {
  protected:
    FakeView view;
    FakeAvisynth avisynth;
    PreviewPlace place;
    PreviewController controller{view, avisynth.Starter(), 30, place};
};

TEST_F(Preview, OpensAtTheRememberedFrameOfThatScriptAndKeepsWhatItShows) {
    // The title is the script's name, as the system writes paths.
    const std::string script = test::Native("/v/movie.avs");
    place = {true, 10, 20, script, 42};
    controller.Open(script);
    EXPECT_EQ(view.Title, "movie.avs - Preview");
    EXPECT_EQ(view.Shown, std::vector<std::string>{"frame 42"});
    EXPECT_EQ(view.Info, "Frame 42 of 100   0:00:01.680   720x576");
    EXPECT_EQ(view.SliderFrames, 100);
    EXPECT_EQ(view.SliderPosition, 42);

    // Another script starts at its first frame; the place follows what is shown.
    const std::string other = test::Native("/v/other.avs");
    controller.Open(other);
    EXPECT_EQ(view.Shown.back(), "frame 0");
    EXPECT_EQ(place, (PreviewPlace{true, 10, 20, other, 0}));
    EXPECT_EQ(avisynth.Log, (std::vector<std::string>{"start " + script, "frame 42", "end",
                                                      "start " + other, "frame 0"}));
}

TEST_F(Preview, KeysStepFramesAndSecondsWithinTheClip) {
    controller.Open("/v/movie.avs");
    const struct {
        PreviewKey key;
        int64_t frame;
    } steps[] = {
        {PreviewKey::Previous, 0},   {PreviewKey::Next, 1},       {PreviewKey::SecondOn, 26},
        {PreviewKey::SecondBack, 1}, {PreviewKey::SecondBack, 0}, {PreviewKey::Last, 99},
        {PreviewKey::Next, 99},      {PreviewKey::SecondOn, 99},  {PreviewKey::First, 0},
    };
    for (const auto& step : steps) {
        controller.Key(step.key);
        EXPECT_EQ(controller.Frame(), step.frame);
    }
    controller.GoTo(1000);
    EXPECT_EQ(controller.Frame(), 99);
    // Each frame was asked for once: frames shown before come from the cache.
    EXPECT_EQ(avisynth.Log, (std::vector<std::string>{"start /v/movie.avs", "frame 0", "frame 1",
                                                      "frame 26", "frame 99"}));
}

TEST_F(Preview, RequestsMadeWhileAFrameIsMadeAskOnlyForTheLastOne) {
    controller.Open("/v/movie.avs");
    // The user drags the slider over 5 and 9 while frame 1 is made.
    view.Events = [&] {
        controller.GoTo(5);
        controller.GoTo(9);
    };
    controller.GoTo(1);
    EXPECT_EQ(avisynth.Log,
              (std::vector<std::string>{"start /v/movie.avs", "frame 0", "frame 1", "frame 9"}));
    EXPECT_EQ(view.Shown.back(), "frame 9");
    EXPECT_EQ(view.SliderPosition, 9);
}

TEST_F(Preview, KeysPressedWhileTheScriptOpensCountOnceItIsOpen) {
    const struct {
        std::vector<PreviewKey> keys;
        int64_t frame;
    } cases[] = {
        {{PreviewKey::Next}, 11},
        {{PreviewKey::Next, PreviewKey::Next, PreviewKey::SecondBack}, 0},
        {{PreviewKey::Last, PreviewKey::Previous}, 98},
        {{PreviewKey::Last, PreviewKey::First}, 0},
    };
    controller.Open("/v/movie.avs");
    for (const auto& c : cases) {
        const std::string script = "/v/" + std::to_string(c.frame) + ".avs";
        SCOPED_TRACE(script);
        place.Script = script;
        place.Frame = 10;
        // Pressed while AviSynth opens the script, before the clip is known.
        view.Events = [&] {
            for (const PreviewKey key : c.keys) {
                controller.Key(key);
            }
        };
        avisynth.Log.clear();
        controller.Open(script);
        EXPECT_EQ(controller.Frame(), c.frame);
        // Only the frame they lead to is asked for.
        EXPECT_EQ(avisynth.Log, (std::vector<std::string>{"end", "start " + script,
                                                          "frame " + std::to_string(c.frame)}));
    }
}

TEST_F(Preview, AFrameAviSynthCannotMakeShowsItsTextAndAFailedChildIsReplaced) {
    avisynth.Special[1] = {Outcome::Failed, 1, {}, "FluxSmooth: frame too small", 0, 0, {}};
    avisynth.Special[2] = {Outcome::TimedOut, 2, {}, "", 0, 0, {}};
    avisynth.Special[3] = {Outcome::NoAnswer, 3, {}, "", 0xC0000005, 0, {}};
    avisynth.Special[4] = {
        Outcome::TimedOut, 4, {}, "", 0, 0, "W:\\morvek.exe (process 7) could not be stopped"};
    controller.Open("/v/movie.avs");
    for (int i = 0; i < 5; ++i) {
        controller.Key(PreviewKey::Next);
    }
    EXPECT_EQ(view.Shown,
              (std::vector<std::string>{"frame 0", "text FluxSmooth: frame too small",
                                        "text AviSynth did not make frame 2 within 30 s; it was "
                                        "stopped.",
                                        "text AviSynth ended while making frame 3 (exit code "
                                        "0xC0000005).",
                                        "text AviSynth did not make frame 4 within 30 s.\n\n"
                                        "W:\\morvek.exe (process 7) could not be stopped",
                                        "frame 5"}));
    EXPECT_EQ(view.Info, "Frame 5 of 100   0:00:00.200   720x576");
    // A child that failed a frame goes on; one that hung or crashed is replaced, and one that could
    // not be stopped is named.
    EXPECT_EQ(avisynth.Log, (std::vector<std::string>{
                                "start /v/movie.avs", "frame 0", "frame 1", "frame 2", "end",
                                "start /v/movie.avs", "frame 3", "end", "start /v/movie.avs",
                                "frame 4", "end", "start /v/movie.avs", "frame 5"}));
}

TEST_F(Preview, AFrameThatCannotBeHeldInMemorySaysSoAndThePreviewGoesOn) {
    // A large frame in the 32-bit program, where the memory is short.
    avisynth.MakeFrame = [](int64_t number) {
        if (number == 5) {
            throw std::bad_alloc();
        }
        return Pixel(number);
    };
    controller.Open("/v/movie.avs");
    EXPECT_NO_THROW(controller.GoTo(5));
    EXPECT_FALSE(controller.Working());
    EXPECT_EQ(view.Shown.back(), "text Frame 5 cannot be shown: there is not enough memory.");
    // The child, whose answer may be half read, is ended; the next frame has a new one.
    EXPECT_EQ(avisynth.Alive, 0);
    controller.Key(PreviewKey::Next);
    EXPECT_EQ(view.Shown.back(), "frame 6");
    EXPECT_EQ(avisynth.Log, (std::vector<std::string>{"start /v/movie.avs", "frame 0", "frame 5",
                                                      "end", "start /v/movie.avs", "frame 6"}));
}

TEST_F(Preview, SavingTheShownScriptShowsItAnewAtTheSameFrame) {
    controller.Open("/v/movie.avs");
    controller.GoTo(7);
    controller.ScriptWritten("/v/other.avs");
    avisynth.Opening.Clip.Frames = 50;
    controller.ScriptWritten("/v/movie.avs");
    EXPECT_EQ(avisynth.Log, (std::vector<std::string>{"start /v/movie.avs", "frame 0", "frame 7",
                                                      "end", "start /v/movie.avs", "frame 7"}));
    EXPECT_EQ(view.SliderFrames, 50);

    // F5 again: the same, and a frame beyond a shorter clip becomes its last.
    avisynth.Opening.Clip.Frames = 5;
    controller.Open("/v/movie.avs");
    EXPECT_EQ(avisynth.Log.back(), "frame 4");
    EXPECT_EQ(avisynth.Alive, 1);
}

TEST_F(Preview, AScriptThatGivesNothingToShowSaysWhyInTheWindow) {
    using Result = ScriptOpening::Outcome;
    const struct {
        ScriptOpening opening;
        const char* text;
    } cases[] = {
        {{Result::Refused, {}, "Script error: there is no function named \"Blur2\"", 0, 0, {}},
         "text AviSynth cannot open /v/movie.avs:\n\nScript error: there is no function named "
         "\"Blur2\""},
        {{Result::TimedOut, {}, "", 0, 30, {}},
         "text /v/movie.avs:\n\nAviSynth did not answer within 30 s"},
        {{Result::TimedOut, {}, "", 0, 30, "W:\\morvek.exe (process 7) could not be stopped"},
         "text /v/movie.avs:\n\nAviSynth did not answer within 30 s\n\nW:\\morvek.exe (process 7) "
         "could not be stopped"},
        {{Result::Opened, {10, 25, 1, 0, 0, "none", 48000, 2}, "", 0, 0, {}},
         "text /v/movie.avs:\n\nThe script's clip has no video."},
        {{Result::Opened, {10, 25, 1, 8192, 4320, "RGB32", 0, 0}, "", 0, 0, {}},
         "text /v/movie.avs:\n\nThe frames are 8192x4320: the preview shows frames of at most "
         "4096x4096 pixels (16777216 pixels, 16384 on a side)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        avisynth.Opening = c.opening;
        avisynth.Log.clear();
        view.Shown.clear();
        controller.Open("/v/movie.avs");
        EXPECT_EQ(view.Shown, std::vector<std::string>{c.text});
        EXPECT_EQ(view.SliderFrames, 0);
        // No frame is asked for, no child kept, and the keys do nothing.
        controller.Key(PreviewKey::Next);
        EXPECT_EQ(avisynth.Log.front(), "start /v/movie.avs");
        EXPECT_TRUE(
            std::none_of(avisynth.Log.begin(), avisynth.Log.end(),
                         [](const std::string& entry) { return entry.starts_with("frame"); }));
        EXPECT_EQ(avisynth.Alive, 0);
    }
}

TEST_F(Preview, ClosingEndsTheChildAlsoWhileAFrameIsMade) {
    controller.Open("/v/movie.avs");
    int aliveAfterClose = -1;
    view.Events = [&] {
        controller.Close();
        // Still in the events handled while frame 3 is made, as in a batch run from them.
        aliveAfterClose = avisynth.Alive;
    };
    controller.GoTo(3);
    EXPECT_EQ(aliveAfterClose, 0);
    EXPECT_EQ(avisynth.Alive, 0);
    // The child was stopped at the close, not kept until its answer came (a batch run from the
    // events handled may hold the wait for long).
    EXPECT_EQ(avisynth.Log,
              (std::vector<std::string>{"start /v/movie.avs", "frame 0", "frame 3", "stopped"}));
    // The answer that came after the close is not shown, and nothing is asked any more.
    EXPECT_EQ(view.Shown, std::vector<std::string>{"frame 0"});
    controller.GoTo(4);
    controller.ScriptWritten("/v/movie.avs");
    EXPECT_EQ(avisynth.Log.back(), "stopped");

    // So too while the script opens.
    avisynth.Log.clear();
    view.Events = [&] { controller.Close(); };
    controller.Open("/v/other.avs");
    EXPECT_EQ(avisynth.Log, (std::vector<std::string>{"start /v/other.avs", "stopped"}));
    EXPECT_EQ(avisynth.Alive, 0);
}

TEST(FitPicture, DrawsFramesOneToOneWhereTheyFitElseScaledWithTheirAspect) {
    const struct {
        int frameWidth, frameHeight, roomWidth, roomHeight;
        PictureSize size;
    } cases[] = {
        {720, 576, 1366, 600, {720, 576}},
        {720, 576, 720, 576, {720, 576}},
        {1920, 1080, 1280, 640, {1137, 640}},
        {1920, 1080, 960, 1000, {960, 540}},
        {4096, 16, 100, 100, {100, 1}},
        {16, 4096, 100, 100, {1, 100}},
        {720, 576, 0, -5, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitPicture(c.frameWidth, c.frameHeight, c.roomWidth, c.roomHeight), c.size)
            << c.frameWidth << "x" << c.frameHeight << " in " << c.roomWidth << "x" << c.roomHeight;
    }
}

TEST(PreviewInfo, SaysFrameTimeAndSize) {
    const struct {
        int64_t frame;
        ClipFacts clip;
        const char* text;
    } cases[] = {
        {0, {1500, 25, 1, 720, 576, "RGB32", 0, 0}, "Frame 0 of 1500   0:00:00.000   720x576"},
        {1499,
         {1500, 30000, 1001, 720, 480, "RGB32", 0, 0},
         "Frame 1499 of 1500   0:00:50.016   720x480"},
        // Beyond an hour; the largest clip AviSynth can describe; a time too long to be told.
        {2147483646,
         {2147483647, 25, 1, 16, 16, "RGB32", 0, 0},
         "Frame 2147483646 of 2147483647   23860:55:45.840   16x16"},
        {2147483646,
         {2147483647, 1, 4294967295u, 16, 16, "RGB32", 0, 0},
         "Frame 2147483646 of 2147483647   -   16x16"},
        {95000,
         {100000, 25, 1, 720, 576, "RGB32", 0, 0},
         "Frame 95000 of 100000   1:03:20.000   720x576"},
        {3, {10, 0, 1, 64, 48, "RGB32", 0, 0}, "Frame 3 of 10   -   64x48"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewInfo(c.frame, c.clip), c.text);
    }
}

// A script as Morvek writes it from three kept ranges of film.avi: script frames 0-9 show source
// frames 10-19, 10-19 show 30-39, 20-29 show 60-69.
class PreviewOfCuts : public Preview {
  protected:
    void SetUp() override {
        avisynth.Opening.Clip.Frames = 30;
        controller.Open(script);
    }
    test::TempDir tmp;
    const std::string script =
        tmp.Write("cuts.avs", "AVISource(\"film.avi\")\nTrim(10,19)+Trim(30,39)+Trim(60,69)\n");
};

TEST_F(PreviewOfCuts, MarksTheCutsAndCtrlKeysGoFromCutToCutAndToTheEnds) {
    EXPECT_EQ(view.Cuts, (std::vector<int64_t>{10, 20}));
    EXPECT_TRUE(view.Kept.empty());
    EXPECT_EQ(view.Title, "cuts.avs - Preview");
    EXPECT_EQ(view.Info, "Frame 0 of 30   0:00:00.000   720x576   source frame 10 of film.avi");
    const struct {
        PreviewKey key;
        int64_t frame;
        std::string infoEnd;
    } steps[] = {
        {PreviewKey::NextCut, 10, "source frame 30 of film.avi   cut 1 of 2"},
        {PreviewKey::NextCut, 20, "source frame 60 of film.avi   cut 2 of 2"},
        {PreviewKey::NextCut, 29, "source frame 69 of film.avi"},
        {PreviewKey::NextCut, 29, "source frame 69 of film.avi"},
        {PreviewKey::Previous, 28, "source frame 68 of film.avi"},
        {PreviewKey::PreviousCut, 20, "cut 2 of 2"},
        {PreviewKey::PreviousCut, 10, "cut 1 of 2"},
        {PreviewKey::Next, 11, "source frame 31 of film.avi"},
        {PreviewKey::PreviousCut, 10, "cut 1 of 2"},
        {PreviewKey::PreviousCut, 0, "source frame 10 of film.avi"},
    };
    for (const auto& step : steps) {
        controller.Key(step.key);
        EXPECT_EQ(controller.Frame(), step.frame);
        EXPECT_TRUE(view.Info.ends_with(step.infoEnd)) << view.Info;
        EXPECT_EQ(view.SliderPosition, step.frame);
    }
}

TEST_F(Preview, WithoutAMapThereAreNoMarksAndCtrlKeysGoToTheEnds) {
    test::TempDir tmp;
    const struct {
        std::string name;
        std::string script;
    } cases[] = {
        {"a script that cannot be read", "/v/movie.avs"},
        {"a script of the user's", tmp.Write("own.avs", "AVISource(\"film.avi\")\nBlur(1)\n")},
        // Trim(10,19)+Trim(30,39) are 20 frames; AviSynth's clip has 100: a source is shorter
        // or longer than the map can know.
        {"a map of other frames than AviSynth's",
         tmp.Write("short.avs", "AVISource(\"film.avi\")\nTrim(10,19)+Trim(30,39)\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller.Open(c.script);
        EXPECT_TRUE(view.Cuts.empty());
        EXPECT_TRUE(view.Kept.empty());
        EXPECT_FALSE(controller.Map().has_value());
        controller.Key(PreviewKey::NextCut);
        EXPECT_EQ(controller.Frame(), 99);
        EXPECT_EQ(view.Info, "Frame 99 of 100   0:00:03.960   720x576");
        controller.Key(PreviewKey::Previous);
        controller.Key(PreviewKey::PreviousCut);
        EXPECT_EQ(controller.Frame(), 0);
        // Nothing to switch to, no cuts to view.
        controller.Key(PreviewKey::SwitchView);
        controller.Key(PreviewKey::CutView);
        EXPECT_FALSE(controller.SourceViewShown());
        EXPECT_FALSE(controller.CutViewShown());
        EXPECT_EQ(view.Shown.back(), "frame 0");
    }
    EXPECT_EQ(
        std::count_if(avisynth.Log.begin(), avisynth.Log.end(),
                      [](const std::string& entry) { return entry.starts_with("start sources"); }),
        0);
}

TEST_F(PreviewOfCuts, TabShowsTheSourceFrameAndBackTheScriptFrameThatShowsIt) {
    controller.GoTo(12);
    controller.Key(PreviewKey::SwitchView);
    // The sources' child starts when first needed.
    EXPECT_EQ(avisynth.Log[avisynth.Log.size() - 2], "start sources " + script);
    EXPECT_TRUE(controller.SourceViewShown());
    EXPECT_EQ(view.Shown.back(), "source 32");
    EXPECT_EQ(view.Title, "cuts.avs - Preview (source)");
    EXPECT_EQ(view.SliderFrames, 1000);
    EXPECT_EQ(view.SliderPosition, 32);
    EXPECT_TRUE(view.Cuts.empty());
    EXPECT_EQ(view.Kept, (std::vector<KeptRange>{{10, 19}, {30, 39}, {60, 69}}));
    EXPECT_TRUE(view.Info.ends_with("source   source frame 32 of film.avi   kept")) << view.Info;

    // Ctrl+Left/Right go between the first and last kept frames of the ranges.
    const std::pair<PreviewKey, int64_t> steps[] = {
        {PreviewKey::NextCut, 39},     {PreviewKey::NextCut, 60},  {PreviewKey::PreviousCut, 39},
        {PreviewKey::PreviousCut, 30}, {PreviewKey::Previous, 29},
    };
    for (const auto& [key, frame] : steps) {
        controller.Key(key);
        EXPECT_EQ(view.Shown.back(), "source " + std::to_string(frame));
    }
    EXPECT_TRUE(view.Info.ends_with("source frame 29 of film.avi   dropped")) << view.Info;

    // A dropped frame goes to the first kept frame after it.
    controller.Key(PreviewKey::SwitchView);
    EXPECT_FALSE(controller.SourceViewShown());
    EXPECT_EQ(controller.Frame(), 10);
    EXPECT_EQ(view.Shown.back(), "frame 10");
    EXPECT_EQ(view.Title, "cuts.avs - Preview");
    EXPECT_EQ(view.Cuts, (std::vector<int64_t>{10, 20}));
    EXPECT_TRUE(view.Kept.empty());
    EXPECT_EQ(view.SliderFrames, 30);

    // Back and forth again: both frames come from the cache.
    avisynth.Log.clear();
    controller.Key(PreviewKey::SwitchView);
    EXPECT_EQ(view.Shown.back(), "source 30");
    controller.Key(PreviewKey::SwitchView);
    EXPECT_EQ(view.Shown.back(), "frame 10");
    EXPECT_TRUE(avisynth.Log.empty());

    // Closing ends both children.
    controller.Close();
    EXPECT_EQ(avisynth.Alive, 0);
}

TEST_F(PreviewOfCuts, TheCutViewShowsTheFramesAroundTheNearestCut) {
    controller.GoTo(14);
    controller.Key(PreviewKey::CutView);
    EXPECT_TRUE(controller.CutViewShown());
    EXPECT_EQ(view.Shown.back(),
              "frames 18:source frame 18 of film.avi 19:source frame 19 of film.avi "
              "20:dropped frame 20 of film.avi 29:dropped frame 29 of film.avi "
              "30:source frame 30 of film.avi 31:source frame 31 of film.avi");
    EXPECT_EQ(view.Title, "cuts.avs - Preview (cut 1 of 2)");

    controller.Key(PreviewKey::NextCut);
    EXPECT_EQ(view.Shown.back(),
              "frames 38:source frame 38 of film.avi 39:source frame 39 of film.avi "
              "40:dropped frame 40 of film.avi 59:dropped frame 59 of film.avi "
              "60:source frame 60 of film.avi 61:source frame 61 of film.avi");
    EXPECT_EQ(view.Title, "cuts.avs - Preview (cut 2 of 2)");
    // Other keys do nothing in the cut view; the last cut stays the last.
    const size_t shown = view.Shown.size();
    controller.Key(PreviewKey::Next);
    controller.Key(PreviewKey::NextCut);
    EXPECT_EQ(view.Shown.size(), shown);

    // Seen before: from the cache.
    avisynth.Log.clear();
    controller.Key(PreviewKey::PreviousCut);
    EXPECT_TRUE(avisynth.Log.empty());

    // Esc goes back, to the cut the view ended on.
    controller.Key(PreviewKey::Back);
    EXPECT_FALSE(controller.CutViewShown());
    EXPECT_EQ(controller.Frame(), 10);
    EXPECT_EQ(view.Shown.back(), "frame 10");
    EXPECT_EQ(view.Title, "cuts.avs - Preview");
}

TEST(PreviewCuts, TheCutViewsFramesAreTheLastKeptTheDroppedAndTheFirstKept) {
    const struct {
        KeptRange before;
        KeptRange after;
        std::vector<CutFrame> frames;
    } cases[] = {
        {{10, 19},
         {30, 39},
         {{18, false}, {19, false}, {20, true}, {29, true}, {30, false}, {31, false}}},
        {{10, 19}, {21, 39}, {{18, false}, {19, false}, {20, true}, {21, false}, {22, false}}},
        // Nothing dropped between them; ranges of one frame.
        {{10, 10}, {11, 11}, {{10, false}, {11, false}}},
        // Kept again from before the cut: nothing was dropped there.
        {{30, 39}, {10, 19}, {{38, false}, {39, false}, {10, false}, {11, false}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutFrames(c.before, c.after), c.frames);
    }
}

TEST(PreviewCache, KeepsTheLastFramesOfEachViewWithinItsMemory) {
    FrameCache cache;
    const auto frame = [](int64_t number) {
        return FrameImage{720, 576, std::vector<uint8_t>(720 * 576 * 4, uint8_t(number))};
    };
    for (int64_t number = 0; number < 300; ++number) {
        cache.Keep(0, number, frame(number));
        if (number % 10 == 0) {
            cache.Keep(1, number / 10, frame(number));
        }
    }
    EXPECT_LE(cache.Bytes(), FrameCache::kBytes);
    EXPECT_GE(cache.Count(0), 16u);
    EXPECT_GE(cache.Count(1), 16u);
    EXPECT_EQ(cache.Find(0, 0), nullptr);
    for (int64_t number = 300 - 16; number < 300; ++number) {
        ASSERT_NE(cache.Find(0, number), nullptr);
        EXPECT_EQ(cache.Find(0, number)->Pixels[0], uint8_t(number));
    }
    // The source view's 30 frames all fit beside the script's.
    ASSERT_NE(cache.Find(1, 0), nullptr);
    EXPECT_EQ(cache.Find(1, 0)->Pixels[0], 0);

    // Frames of 4096x4096 (64 MiB): four fit, and a view keeps at least one.
    cache.Clear();
    for (int64_t number = 0; number < 6; ++number) {
        cache.Keep(number % 2, number,
                   FrameImage{4096, 4096, std::vector<uint8_t>(size_t{64} << 20)});
        EXPECT_LE(cache.Bytes(), FrameCache::kBytes);
    }
    EXPECT_EQ(cache.Count(0), 2u);
    EXPECT_EQ(cache.Count(1), 2u);
}

TEST_F(PreviewOfCuts, SavingTheScriptEmptiesTheCache) {
    controller.Key(PreviewKey::Next);
    controller.Key(PreviewKey::Previous);
    controller.ScriptWritten(script);
    EXPECT_EQ(avisynth.Log, (std::vector<std::string>{"start " + script, "frame 0", "frame 1",
                                                      "end", "start " + script, "frame 0"}));
}

}  // namespace
}  // namespace morvek
