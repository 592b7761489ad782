/*
 * Picks the window's font and works out how far the design must grow for its texts to fit.
 * ChooseWindowFace sets each candidate font on the window, has LayoutScale measure the built
 * controls in it, and keeps the face with the smallest factor. LayoutScale compares each control's
 * need with its design size in ControlTable, and the largest ratio wins. Scaled then applies such
 * a factor to design rectangles. The controls must exist with their captions and items before the
 * measuring starts, as their present texts are what is measured.
 */
#include "ui/qt/window_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace morvek {

// Fixed sizes make a check box need the same room under every base style: 13 for the box and 4 for
// the gap, so 17 pixels plus the text.
int CheckBoxStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return 13;
        case PM_CheckBoxLabelSpacing:
            return 4;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// `box` must really be a QCheckBox, as the cast is not checked. The metrics come from the box's
// own style, so CheckBoxStyle's numbers count only where that style is set on it.
int CheckBoxNeed(const QWidget& box) {
    const QStyle* style = box.style();
    const QString text = static_cast<const QCheckBox&>(box).text();
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box) +
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &box) +
           box.fontMetrics().horizontalAdvance(text);
}

// The order is the preference: when two faces give the same scale, the earlier one is kept. The
// system font at the end may repeat a name above it, which ChooseWindowFace skips.
QStringList WindowFaceCandidates() {
    return {QStringLiteral("MS Sans Serif"),
            QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("Liberation Sans"),
            QStringLiteral("Arimo"),
            QStringLiteral("Arial"),
            QStringLiteral("DejaVu Sans"),
            QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
}

QFont WindowFont(const QString& family) {
    QFont font(family, 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Leaves the window in the returned face, not just measured in it. If three installed faces give
// 1.15, 1.05 and 1.10, the second is best, but the third was set last, so the second is set again
// at the end.
WindowFace ChooseWindowFace(QWidget& window, const QHash<QString, QWidget*>& controls) {
    const QStringList installed = QFontDatabase::families();
    std::optional<WindowFace> best;
    // Every face measured costs a font load and a new layout of every widget of the window, so
    // none is measured twice, and none after one that keeps the design's pixels (scale 1, the
    // least there is: a later one could only tie, and a tie keeps the first).
    QStringList measured;
    for (const QString& family : WindowFaceCandidates()) {
        if (!installed.contains(family) || measured.contains(family)) {
            continue;
        }
        measured.append(family);
        // The font must be set before LayoutScale runs, because the controls inherit it from the
        // window and are measured in the font they then have.
        window.setFont(WindowFont(family));
        const double scale = LayoutScale(controls);
        if (!best || scale < best->Scale) {
            best = WindowFace{family, scale};
        }
        if (best->Scale <= 1.0) {
            break;
        }
    }
    if (!best) {
        // No candidate is installed: the toolkit's own choice for a sans serif face.
        best = WindowFace{QString(), 1.0};
        // An empty family leaves the match to the SansSerif style hint. The scale of 1.0 above is
        // only a placeholder until the measurement on the next line.
        window.setFont(WindowFont(best->Family));
        best->Scale = LayoutScale(controls);
        return *best;
    }
    if (measured.constLast() != best->Family) {
        window.setFont(WindowFont(best->Family));
    }
    return *best;
}

namespace {

// Room a caption needs around its text inside a button, a group's frame and a drop-down list
// (its arrow), in pixels at scale 1.
constexpr int kButtonPadding = 10;
constexpr int kGroupTitlePadding = 20;
constexpr int kComboPadding = 28;
constexpr int kEditPadding = 6;

// The ratio of need to design size, so 90 pixels of need in 75 give 1.2. A design size of zero or
// less sets no limit and gives 1.0, which also avoids a division by zero.
double Needed(double need, int have) {
    return have > 0 ? need / have : 1.0;
}

}  // namespace

// Starts at 1.0 and only ever rises, so the design never shrinks. Table rows without a built
// control are skipped. The casts below trust that the widget stored under a name has the type its
// row's Kind calls for.
double LayoutScale(const QHash<QString, QWidget*>& controls) {
    double scale = 1.0;
    for (const ControlSpec& row : ControlTable()) {
        const QWidget* widget = controls.value(QString::fromLatin1(row.Name));
        if (widget == nullptr) {
            continue;
        }
        const QFontMetrics metrics(widget->font());
        const int lineHeight = metrics.height();
        double need = 1.0;
        switch (row.Kind) {
            case ControlKind::Button: {
                const QString text = static_cast<const QPushButton*>(widget)->text();
                need = std::max(Needed(metrics.horizontalAdvance(text) + kButtonPadding, row.Width),
                                Needed(lineHeight + kEditPadding, row.Height));
                break;
            }
            case ControlKind::CheckBox: {
                // The row must be tall enough for the taller of the text line and the box.
                const int box = widget->style()->pixelMetric(QStyle::PM_IndicatorHeight);
                need = std::max(Needed(CheckBoxNeed(*widget), row.Width),
                                Needed(std::max(lineHeight, box), row.Height));
                break;
            }
            case ControlKind::Label: {
                const QSize hint = widget->sizeHint();
                if (row.Width > 0) {
                    need =
                        std::max(Needed(hint.width(), row.Width), Needed(lineHeight, row.Height));
                } else {
                    // Sizes itself: it must stay inside its parent.
                    const ControlSpec* parent = nullptr;
                    // The limit is the parent's width right of the label's X: in a parent 200
                    // wide, a label at 150 has 50 pixels, so a hint of 60 needs 1.2. A parent name
                    // not found in the table leaves the need at 1.0.
                    for (const ControlSpec& other : ControlTable()) {
                        if (std::string_view(other.Name) == row.Parent) {
                            parent = &other;
                        }
                    }
                    if (parent != nullptr) {
                        need = Needed(hint.width(), parent->Width - row.X);
                    }
                }
                break;
            }
            case ControlKind::Group: {
                const QString title = static_cast<const QGroupBox*>(widget)->title();
                need = Needed(metrics.horizontalAdvance(title) + kGroupTitlePadding, row.Width);
                break;
            }
            case ControlKind::ComboBox: {
                const auto* box = static_cast<const QComboBox*>(widget);
                int widest = metrics.horizontalAdvance(box->currentText());
                // The widest item counts, not just the current text, so the list still fits after
                // another choice.
                for (int i = 0; i < box->count(); ++i) {
                    widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
                }
                need = std::max(Needed(widest + kComboPadding, row.Width),
                                Needed(lineHeight + kEditPadding, row.Height));
                break;
            }
            case ControlKind::Edit:
                need = Needed(lineHeight + kEditPadding, row.Height);
                break;
            // These have no caption to fit, so their need stays 1.0.
            case ControlKind::List:
            case ControlKind::Panel:
                break;
        }
        // The result goes up to the next step of 0.05: 1.03 times 20 is 20.6, which becomes 21 and
        // gives 1.05. Subtracting 1e-9 stops a rounding error just above a whole number from
        // costing a further step.
        scale = std::max(scale, need);
    }
    // A round factor keeps the spacing of the design regular.
    return std::ceil(scale * 20.0 - 1e-9) / 20.0;
}

QRect Scaled(int x, int y, int width, int height, double scale) {
    // At 1.25, a control at 6 and 10 wide runs from 8 (7.5 rounded) to 20, where its neighbour at
    // 16 starts. Rounding the width alone would give 13 and overlap by a pixel. The corner passed
    // to QRect is inclusive, hence the minus 1.
    const auto at = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
    return QRect(QPoint(at(x), at(y)), QPoint(at(x + width) - 1, at(y + height) - 1));
}

}  // namespace morvek
