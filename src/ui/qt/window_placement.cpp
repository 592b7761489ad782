/*
 * Computes a window's inside size and position from plain numbers, with WindowFrame supplying the
 * margins. PlaceWindow moves no window itself.
 */
#include "ui/qt/window_placement.h"

#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace morvek {

Placement PlaceWindow(QSize content, QMargins frame, QRect available, int scrollBar) {
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    // A scroll bar in one direction takes room from the other, which may then need one too.
    bool vertical = content.height() > room.height();
    // With a 17 pixel bar, content of 500 by 400 in a room of 510 by 390 needs a vertical bar, and
    // 517 then exceeds 510, so both bars show.
    const bool horizontal = content.width() + (vertical ? scrollBar : 0) > room.width();
    vertical = vertical || (horizontal && content.height() + scrollBar > room.height());

    Placement placement;
    placement.Scrolls = vertical || horizontal;
    placement.Client = QSize(
        std::max(1, std::min(content.width() + (vertical ? scrollBar : 0), room.width())),
        std::max(1, std::min(content.height() + (horizontal ? scrollBar : 0), room.height())));
    const QSize outer = placement.Client.grownBy(frame);
    // The offset stops at zero, so an oversized frame starts at the area's top left and keeps its
    // title bar visible.
    placement.FramePos =
        QPoint(available.x() + std::max(0, (available.width() - outer.width()) / 2),
               available.y() + std::max(0, (available.height() - outer.height()) / 2));
    return placement;
}

QMargins WindowFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
    // Margins of zero on all sides count as not framed yet.
    if (frame.isNull()) {
        const QStyle* style = window.style();
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QMargins(border, style->pixelMetric(QStyle::PM_TitleBarHeight) + border, border,
                         border);
    }
    return frame;
}

}  // namespace morvek
