#include "ui/qt/preview_slider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <algorithm>

namespace morvek {

namespace {

constexpr int kStripHeight = 5;
const QColor kCutColor(220, 30, 30);
const QColor kKeptColor(40, 160, 60);
const QColor kDroppedColor(150, 150, 150);

}  // namespace

PreviewSlider::PreviewSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void PreviewSlider::SetMarks(std::vector<int64_t> cuts, std::vector<KeptRange> kept) {
    const bool stripBefore = !kept_.empty();
    cuts_ = std::move(cuts);
    kept_ = std::move(kept);
    if (stripBefore != !kept_.empty()) {
        updateGeometry();
    }
    update();
}

QSize PreviewSlider::sizeHint() const {
    // Room below the groove for the strip, always, so that the window keeps its size when the
    // view changes.
    return QSlider::sizeHint() + QSize(0, kStripHeight + 1);
}

QSize PreviewSlider::minimumSizeHint() const {
    return QSlider::minimumSizeHint() + QSize(0, kStripHeight + 1);
}

QStyleOptionSlider PreviewSlider::SliderOption() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The slider itself keeps above the strip; it spans the same width, so the mouse's places
    // on it are the drawn ones.
    option.rect.setHeight(std::max(1, height() - kStripHeight - 1));
    return option;
}

int PreviewSlider::PlaceOf(int64_t value) const {
    const QStyleOptionSlider option = SliderOption();
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels over the groove less half a handle at each end.
    const int span = std::max(1, groove.width() - handle.width());
    const auto clamped = static_cast<int>(std::clamp<int64_t>(value, minimum(), maximum()));
    return groove.left() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), clamped, span);
}

QRect PreviewSlider::StripRect() const {
    if (kept_.empty()) {
        return {};
    }
    const int left = PlaceOf(minimum());
    const int right = PlaceOf(maximum());
    return {left, height() - kStripHeight, right - left + 1, kStripHeight};
}

void PreviewSlider::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionSlider option = SliderOption();
    option.subControls = QStyle::SC_SliderGroove;
    painter.drawComplexControl(QStyle::CC_Slider, option);
    // The handle stays above the marks, so the frame shown is seen also at a cut.
    const int grooveHeight = option.rect.height();
    for (const int64_t cut : cuts_) {
        const int x = PlaceOf(cut);
        painter.fillRect(QRect(x - 1, 1, 3, std::max(2, grooveHeight - 2)), kCutColor);
    }
    option.subControls = QStyle::SC_SliderHandle;
    painter.drawComplexControl(QStyle::CC_Slider, option);
    const QRect strip = StripRect();
    if (strip.isEmpty()) {
        return;
    }
    painter.fillRect(strip, kDroppedColor);
    for (const KeptRange& range : kept_) {
        const int left = PlaceOf(range.First);
        const int right = std::max(left + 1, PlaceOf(range.Last));
        painter.fillRect(QRect(left, strip.top(), right - left + 1, strip.height()), kKeptColor);
    }
}

}  // namespace morvek
