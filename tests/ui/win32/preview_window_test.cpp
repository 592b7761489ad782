// F5 in the real window with the user's AviSynth installed: the preview window shows the frames
// AviSynth makes of the script, served by morvek.exe started as the preview's child. The colours
// are read back from what the window drew.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "preview_fixture.h"
#include "ui/win32/monitor_dpi.h"

namespace morvek::test {
namespace {

#ifdef MORVEK_TEST_AVISYNTH_FOLDERS

// Opens a four-frame clip and checks the preview at each stage: where it opens, what it draws, how
// keys step it, what the model remembers and what remains after Esc.
TEST_F(PreviewWindowTest, F5ShowsTheScriptsFramesAndTheKeysStepThroughThem) {
    const std::string script =
        tmp.Write("videos/colours.AVS", std::string(kColours) + "colours\r\n");
    OpenMainWindow(script);
    // The remembered place comes first, then the script and frame. With Placed true the window
    // must open at exactly 40, 50, which the outer rectangle is checked against below.
    window->Model().Preview = {true, 40, 50, "", 0};
    Press(Control("Edit2"), VK_F5);

    ASSERT_NE(Preview(), nullptr) << Boxes();
    HWND preview = Preview()->Handle();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(::GetWindow(preview, GW_OWNER), window->Handle());
    EXPECT_NE(WindowText(preview).find("colours.AVS"), std::string::npos) << WindowText(preview);
    RECT outer;
    ::GetWindowRect(preview, &outer);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 50);
    // Drawn 1:1, top row first.
    const RECT picture = Preview()->PictureRect();
    EXPECT_EQ(picture.right - picture.left, 64);
    EXPECT_EQ(picture.bottom - picture.top, 48);
    EXPECT_EQ(Halves(), std::make_pair(kOrange, kBlue));
    EXPECT_NE(Info().find("64x48"), std::string::npos) << Info();

    // Keys on the window and on its trackbar alike step once each.
    const struct {
        WPARAM key;
        bool onSlider;
        // The frame expected after the key. Each step starts from the frame the step before it
        // left.
        int64_t frame;
    } steps[] = {{VK_RIGHT, false, 1}, {VK_RIGHT, true, 2}, {VK_HOME, true, 0},
                 {VK_END, false, 3},   {VK_LEFT, true, 2},  {VK_PRIOR, false, 0},
                 {VK_LEFT, false, 0},  {VK_NEXT, true, 3}};
    // Steps past an end stop there: Page Up from frame 2 gives 0, Left at 0 stays at 0, and Page
    // Down from 0 gives 3, the last frame.
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << " to frame " << step.frame);
        Press(step.onSlider ? Preview()->Slider() : preview, step.key);
        EXPECT_EQ(Preview()->Controller().Frame(), step.frame);
        // With four frames each trackbar place is one frame, so position and frame number must
        // agree whichever window took the key.
        EXPECT_EQ(::SendMessageA(Preview()->Slider(), TBM_GETPOS, 0, 0), step.frame);
        const COLORREF colour = kFrameColours[step.frame];
        // Frame 0 alone is expected in two colours, with blue as its second half. The other frames
        // are one colour throughout.
        EXPECT_EQ(Halves().second, step.frame == 0 ? kBlue : colour);
        EXPECT_EQ(Halves().first, colour);
    }
    // The last step went to frame 3, so the model must hold that frame together with the script's
    // path.
    EXPECT_EQ(window->Model().Preview.Script, script);
    EXPECT_EQ(window->Model().Preview.Frame, 3);

    // Where the user moves it is remembered.
    ::SetWindowPos(preview, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(window->Model().Preview.Placed);
    // The model held 40 and 50 before, so 120 and 90 can only come from the move. SetWindowPos
    // notifies a window of the same thread before it returns, so no messages need pumping first.
    EXPECT_EQ(window->Model().Preview.Left, 120);
    EXPECT_EQ(window->Model().Preview.Top, 90);

    // Esc closes it, and its child ends with it.
    const std::vector<DWORD> children = RunningChildren();
    // Counted while the preview is still open, so that the empty list after Esc shows a child that
    // ended and not one that never ran.
    EXPECT_EQ(children.size(), 1u);
    Press(preview, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(preview));
    EXPECT_TRUE(RunningChildren().empty());
    EXPECT_TRUE(::IsWindow(window->Handle()));
}

// Covers a remembered place that is off screen, then a save while the preview is open, and last
// the main window closing under it.
TEST_F(PreviewWindowTest,
       TheWorkedExampleShowsItsCroppedFrameOnTheMainWindowsMonitorAndAnewAfterSave) {
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("FluxSmooth", "FluxSmooth");
    SaveWorkedExample(false);
    // A place on no monitor any more.
    window->Model().Preview = {true, -32000, -32000, "", 0};
    Press(Control("Edit2"), VK_F5);

    ASSERT_NE(Preview(), nullptr) << Boxes();
    HWND preview = Preview()->Handle();
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(Info().find("700x560"), std::string::npos) << Info();
    const RECT picture = Preview()->PictureRect();
    EXPECT_EQ(picture.right - picture.left, 700);
    EXPECT_EQ(picture.bottom - picture.top, 560);
    // COLORREF 0 is black: both halves of the first frame are expected black.
    EXPECT_EQ(Halves(), std::make_pair(COLORREF{0}, COLORREF{0}));
    RECT outer;
    RECT work = WorkAreaOf(window->Handle());
    ::GetWindowRect(preview, &outer);
    // The remembered -32000, -32000 cannot be used, so all four edges must lie inside the work
    // area of the main window's monitor.
    EXPECT_GE(outer.left, work.left);
    EXPECT_GE(outer.top, work.top);
    EXPECT_LE(outer.right, work.right);
    EXPECT_LE(outer.bottom, work.bottom);

    // Save of the script shown shows it anew, at the frame it showed, from a fresh child.
    Press(preview, VK_END);
    // Taken before the save, to be compared with the children running after it.
    const std::vector<DWORD> before = RunningChildren();
    ::SetWindowTextA(Control("Edit5"), "20");
    Click("Button4");
    EXPECT_NE(Script().find("Crop(20,"), std::string::npos) << Script();
    EXPECT_EQ(Preview()->Controller().Frame(), 4);
    // Searching backwards from position 0 makes this a test of how the text starts. Frames are
    // numbered from 0, so the last of five reads "Frame 4 of 5".
    EXPECT_EQ(Info().rfind("Frame 4 of 5", 0), 0u) << Info();
    const std::vector<DWORD> after = RunningChildren();
    EXPECT_EQ(after.size(), 1u);
    // One child runs and the list differs from the one before, so the old child was replaced, not
    // kept or joined by a second.
    EXPECT_NE(after, before);

    // The preview goes with the main window.
    window.reset();
    EXPECT_FALSE(::IsWindow(preview));
    EXPECT_TRUE(RunningChildren().empty());
}

// Uses a clip too large for the screen in both size and length, to check the scaling of the
// picture and of the trackbar separately.
TEST_F(PreviewWindowTest, ALargeFrameIsScaledDownAndTheTrackbarSpansMoreFramesThanItHoldsPlaces) {
    const std::string script =
        tmp.Write("videos/large.AVS",
                  "BlankClip(length=2000000000, width=4000, height=2000, pixel_type=\"RGB32\", "
                  "color=$FF8000)\r\n");
    OpenMainWindow(script);
    Press(Control("Edit2"), VK_F5);
    ASSERT_NE(Preview(), nullptr) << Boxes();
    HWND preview = Preview()->Handle();
    ASSERT_NE(preview, nullptr);

    EXPECT_NE(Info().find("4000x2000"), std::string::npos) << Info();
    const RECT picture = Preview()->PictureRect();
    const int width = picture.right - picture.left;
    const int height = picture.bottom - picture.top;
    const RECT work = WorkAreaOf(preview);
    EXPECT_LT(width, 4000);
    // The 4000x2000 frame is twice as wide as high. Rounding the height by one pixel shifts the
    // expected width by two, hence the tolerance.
    EXPECT_NEAR(width, 2 * height, 2);
    RECT outer;
    ::GetWindowRect(preview, &outer);
    EXPECT_GE(outer.left, work.left);
    EXPECT_LE(outer.right, work.right);
    EXPECT_LE(outer.bottom, work.bottom);
    EXPECT_EQ(Halves(), std::make_pair(kOrange, kOrange));

    // The trackbar's places are ints: here each stands for two frames, and its end is the last.
    HWND slider = Preview()->Slider();
    const LRESULT end = ::SendMessageA(slider, TBM_GETRANGEMAX, 0, 0);
    // 2000000000 frames at two to a place make 1000000000 places, numbered 0 to 999999999.
    EXPECT_EQ(end, 999999999);
    Press(preview, VK_END);
    EXPECT_EQ(Preview()->Controller().Frame(), 1999999999);
    EXPECT_EQ(::SendMessageA(slider, TBM_GETPOS, 0, 0), end);
    Press(preview, VK_LEFT);
    // A key steps one frame, not one place: 1999999999 / 2 and 1999999998 / 2 both give 999999999,
    // so the frame changes while the trackbar stands still.
    EXPECT_EQ(Preview()->Controller().Frame(), 1999999998);
    // It shares the last place with the last frame.
    EXPECT_EQ(::SendMessageA(slider, TBM_GETPOS, 0, 0), end);
    Press(preview, VK_HOME);
    EXPECT_EQ(::SendMessageA(slider, TBM_GETPOS, 0, 0), 0);
}

// Runs each kind of failure on frame 1 of a fresh window, and expects the frames on either side of
// it to be shown as usual.
TEST_F(PreviewWindowTest, APluginThatHangsOrCrashesOnAFrameIsToldInTheWindowWhichGoesOn) {
    const struct {
        const char* how;
        // Passed to OpenMainWindow. The hang gets a short limit because the test has to wait it
        // out, and its message must name those 3 seconds.
        int limitSeconds;
        // A part of the text the preview must show in place of the frame.
        const char* told;
    } cases[] = {{"hang", 3, "3 s"}, {"crash", 30, "ended"}, {"fail", 30, "frame refused"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string script =
            tmp.Write("videos/plugin.AVS", std::string("LoadPlugin(\"") + MORVEK_TEST_PLUGINS_DIR +
                                               "FrameTrap.dll\")\r\n" + kColours +
                                               "colours.FrameTrap(1, \"" + c.how + "\")\r\n");
        OpenMainWindow(script, c.limitSeconds);
        Press(Control("Edit2"), VK_F5);
        ASSERT_NE(Preview(), nullptr) << Boxes();
        HWND preview = Preview()->Handle();
        ASSERT_NE(preview, nullptr);
        // Frame 0 comes through the same plugin, so the script itself works and only the next
        // frame fails.
        EXPECT_EQ(Halves().first, kOrange);

        Press(preview, VK_RIGHT);  // the frame the plugin fails on
        EXPECT_TRUE(Preview()->TextShown());
        EXPECT_NE(Preview()->Text().find(c.told), std::string::npos) << Preview()->Text();
        EXPECT_TRUE(::IsWindow(preview));

        Press(preview, VK_RIGHT);
        // The message must give way to the picture, and the colour below must be frame 2's own,
        // not one left over from frame 0.
        EXPECT_FALSE(Preview()->TextShown()) << Preview()->Text();
        EXPECT_EQ(Preview()->Controller().Frame(), 2);
        EXPECT_EQ(Halves().first, kFrameColours[2]);
        // Closes this case's window and preview before the next case opens its own.
        window.reset();
    }
}

#else

// Reports the gap as a skipped test. GoogleTest does not let TEST and TEST_F share a suite name in
// one program, so this has to stay in the other branch of the #ifdef.
TEST(PreviewWindowTest, NeedsTheAviSynthCore) {
    GTEST_SKIP()
        << "No AviSynth.dll built for this build (./run test builds it into build/avisynth)";
}

#endif

}  // namespace
}  // namespace morvek::test
