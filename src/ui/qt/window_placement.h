#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace morvek {

// Where the window goes on a screen.
struct Placement {
    QSize Client;     // the window's inside: the content's size, or less with scroll bars
    QPoint FramePos;  // the top left of its frame, title bar included
    bool Scrolls = false;
};

// Centres a window with `content` inside and `frame` around it (title bar and borders) in the
// screen's `available` area, never beyond its edges. Where the area is too small, the window
// takes what there is and its content scrolls, with scroll bars `scrollBar` pixels wide.
Placement PlaceWindow(QSize content, QMargins frame, QRect available, int scrollBar);

// The frame the window manager puts around `window` (title bar and borders); before it has
// framed the window, a guess from the style.
QMargins WindowFrame(const QWidget& window);

}  // namespace morvek
