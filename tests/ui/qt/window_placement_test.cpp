#include "ui/qt/window_placement.h"

#include <gtest/gtest.h>

namespace morvek {
namespace {

// Laptop screens, a desktop panel at the top, and 1920x1080 at 150 % and 200 % (the logical
// sizes Qt works in); the window's content at the design's pixels, a window manager's frame.
TEST(WindowPlacement, TheWindowStaysInsideTheAvailableAreaTitleBarIncluded) {
    const QSize content(561, 617);
    const QMargins frame(1, 24, 1, 1);
    const int bar = 15;
    const struct {
        const char* screen;
        QRect available;
        QSize client;
        QPoint framePos;
        bool scrolls;
    } cases[] = {
        {"1366x768", {0, 0, 1366, 768}, {561, 617}, {401, 63}, false},
        {"1280x720", {0, 0, 1280, 720}, {561, 617}, {358, 39}, false},
        {"1280x720 under a panel", {0, 27, 1280, 693}, {561, 617}, {358, 52}, false},
        {"1920x1080 at 150 %", {0, 0, 1280, 720}, {561, 617}, {358, 39}, false},
        {"1920x1080 at 200 %", {0, 0, 960, 540}, {576, 515}, {191, 0}, true},
        {"narrow and low", {100, 50, 500, 400}, {498, 375}, {100, 50}, true},
        {"narrow only", {0, 0, 500, 900}, {498, 632}, {0, 121}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const Placement placement = PlaceWindow(content, frame, c.available, bar);
        EXPECT_EQ(placement.Client, c.client);
        EXPECT_EQ(placement.FramePos, c.framePos);
        EXPECT_EQ(placement.Scrolls, c.scrolls);
        const QRect outer(placement.FramePos, placement.Client.grownBy(frame));
        EXPECT_TRUE(c.available.contains(outer)) << outer.x() << "," << outer.y();
    }
}

}  // namespace
}  // namespace morvek
