#include "ui/common/preview_controller.h"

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
    std::vector<std::string> Shown;  // "frame <blue byte>" or "text <text>"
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
        Shown.push_back("frame " + std::to_string(image.Pixels[0]));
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
    EXPECT_EQ(view.Title, "movie.avs");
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
    // Each frame was asked for once, a frame shown already not again.
    EXPECT_EQ(avisynth.Log,
              (std::vector<std::string>{"start /v/movie.avs", "frame 0", "frame 1", "frame 26",
                                        "frame 1", "frame 0", "frame 99", "frame 0", "frame 99"}));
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

}  // namespace
}  // namespace morvek
