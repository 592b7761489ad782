/*
 * Drives the preview window with keys, its slider and repeated openings, against a fake AviSynth
 * whose frames are each one flat colour worked out from the frame number. Reading the pixel in the
 * middle of the drawn picture therefore tells which frame is on show. Open() builds the window on
 * its first call and presents the script on each call. The window writes its position, script and
 * frame into a PreviewPlace that the fixture owns, so that state outlives a closed or destroyed
 * window.
 */
#include "ui/qt/preview_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include "fake_avisynth.h"
#include "window_fixture.h"

namespace morvek {
namespace {

using test::FakeAvisynth;

// A frame in one colour per frame number: red n, green 255 - n, blue 40.
FrameImage Coloured(int width, int height, int64_t number) {
    FrameImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        // Four bytes a pixel, in the order blue, green, red, unused: frame 30 gives 40, 225, 30,
        // 0. Numbers must stay within 0 to 255, as the bytes would wrap beyond that.
        image.Pixels.insert(image.Pixels.end(), {40, static_cast<uint8_t>(255 - number),
                                                 static_cast<uint8_t>(number), 0});
    }
    return image;
}

// The same colour as Coloured() makes, as a QRgb with full alpha: frame 30 is red 30, green 225,
// blue 40.
QRgb ColourOf(int64_t number) {
    return qRgb(static_cast<int>(number), static_cast<int>(255 - number), 40);
}

class PreviewWindow : public ::testing::Test {
  protected:
    PreviewWindow() {
        avisynth.Opening.Clip = {50, 25, 1, 64, 48, "RGB32", 0, 0};
        avisynth.MakeFrame = [](int64_t number) { return Coloured(64, 48, number); };
    }
    // The window is a child of owner and uses avisynth and place, so it goes while all three still
    // exist. Deleting it also takes it off owner's list of children, so owner does not delete it
    // again.
    ~PreviewWindow() override { preview.reset(); }

    QtPreviewWindow& Open(const std::string& path = "/v/movie.avs") {
        if (!preview) {
            preview = std::make_unique<QtPreviewWindow>(&owner, avisynth.Starter(), 5, place);
        }
        preview->Present(path);
        return *preview;
    }
    // The colour in the middle of the picture as the window draws it.
    QRgb Middle() const {
        // grab() paints the widget into an image, so this sees the result of drawing and scaling,
        // not just the stored frame. Setting the alpha bits makes the pixel comparable with
        // qRgb().
        QWidget* picture = preview->Picture();
        const QImage shot = picture->grab().toImage();
        return shot.pixel(shot.width() / 2, shot.height() / 2) | 0xFF000000u;
    }
    QString Info() const {
        return preview->findChild<QLabel*>(QStringLiteral("FrameInfo"))->text();
    }

    QWidget owner;
    FakeAvisynth avisynth;
    PreviewPlace place;
    std::unique_ptr<QtPreviewWindow> preview;
};

TEST_F(PreviewWindow, ShowsTheFrameOneToOneAndStepsWithTheKeysAndTheSlider) {
    QtPreviewWindow& window = Open();
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.parentWidget(), &owner);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("movie.avs - Preview"));
    EXPECT_EQ(window.Picture()->size(), QSize(64, 48));
    EXPECT_EQ(Middle(), ColourOf(0));
    EXPECT_EQ(Info(), QStringLiteral("Frame 0 of 50   0:00:00.000   64x48"));

    // Each step starts from the frame the one before left: 1 + 25 = 26 by Page Down, End goes to
    // 49, the last of 50, and 49 - 25 = 24 by Page Up.
    const struct {
        Qt::Key key;
        int64_t frame;
    } steps[] = {{Qt::Key_Right, 1},   {Qt::Key_PageDown, 26}, {Qt::Key_End, 49},
                 {Qt::Key_PageUp, 24}, {Qt::Key_Left, 23},     {Qt::Key_Home, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(&window, step.key);
        EXPECT_EQ(Middle(), ColourOf(step.frame)) << step.frame;
    }
    auto* slider = window.findChild<QSlider*>(QStringLiteral("FrameSlider"));
    EXPECT_EQ(slider->maximum(), 49);
    // At 25 frames a second frame 30 lies at 30 / 25 = 1.2 seconds, hence 0:00:01.200 in the line
    // below the picture.
    slider->setValue(30);
    EXPECT_EQ(Middle(), ColourOf(30));
    EXPECT_EQ(Info(), QStringLiteral("Frame 30 of 50   0:00:01.200   64x48"));
    EXPECT_EQ(place.Frame, 30);
    EXPECT_EQ(place.Script, "/v/movie.avs");
}

TEST_F(PreviewWindow, AFrameLargerThanTheScreenIsScaledWithItsAspect) {
    // The test screen's work area is far smaller than 4000x1000.
    avisynth.Opening.Clip = {2, 25, 1, 4000, 1000, "RGB32", 0, 0};
    avisynth.MakeFrame = [](int64_t number) { return Coloured(4000, 1000, number); };
    QtPreviewWindow& window = Open();
    const QSize picture = window.Picture()->size();
    EXPECT_LT(picture.width(), 4000);
    // Whole pixels cannot always keep 4000:1000 exactly, so the ratio may be off by 0.05.
    EXPECT_NEAR(picture.width() / static_cast<double>(picture.height()), 4.0, 0.05);
    EXPECT_EQ(Middle(), ColourOf(0));
}

TEST_F(PreviewWindow, AviSynthsTextStandsInPlaceOfThePictureAndTheWindowGoesOn) {
    avisynth.Special[1] = {
        FrameAnswer::Outcome::Failed, 1, {}, "Evaluate: division by zero", 0, 0, {}};
    QtPreviewWindow& window = Open();
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_EQ(window.Picture()->Text(), QStringLiteral("Evaluate: division by zero"));
    EXPECT_TRUE(window.Picture()->Image().isNull());
    // The failed frame 1 still counts as the current one, so the next step goes to 2.
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_EQ(Middle(), ColourOf(2));
}

TEST_F(PreviewWindow, ClosingEndsTheChildAndF5InTheWindowShowsTheScriptAnew) {
    QtPreviewWindow& window = Open();
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_F5);
    // F5 ends the running child before it starts the next, and the new one is asked for frame 1 at
    // once, without going through frame 0.
    EXPECT_EQ(avisynth.Log, (std::vector<std::string>{"start /v/movie.avs", "frame 0", "frame 1",
                                                      "end", "start /v/movie.avs", "frame 1"}));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(avisynth.Alive, 0);
    // Opened again, it comes back at the frame it showed.
    Open();
    EXPECT_EQ(avisynth.Log.back(), "frame 1");
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PreviewWindow, ItComesBackWhereItWasOnTheScreen) {
    // Placed, left, top, script and frame. The place is set before Open(), as the window is built
    // with it.
    place = {true, 30, 40, "", 0};
    QtPreviewWindow& window = Open();
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(30, 40));
    window.move(50, 60);
    EXPECT_EQ(place.Left, window.frameGeometry().left());
    EXPECT_EQ(place.Top, window.frameGeometry().top());
    EXPECT_TRUE(place.Placed);

    // A place no screen shows any more is not taken.
    preview.reset();
    // Set only after the old window is gone, so that window cannot write its own position over it.
    place = {true, -30000, -30000, "", 0};
    Open();
    const QRect screen = preview->screen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(preview->frameGeometry()));
}

}  // namespace
}  // namespace morvek
