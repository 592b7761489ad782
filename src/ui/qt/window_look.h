#pragma once

#include <QFont>
#include <QHash>
#include <QProxyStyle>
#include <QRect>
#include <QString>
#include <QStringList>

#include "ui/common/control_table.h"

class QWidget;

namespace morvek {

// Check boxes as the design draws them: a 13-pixel box with its caption 4 pixels to the right;
// everything else as the application's style has it.
class CheckBoxStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// The width a check box's caption needs to be drawn unclipped: box, spacing and text.
int CheckBoxNeed(const QWidget& box);

// The faces that may stand in for the design's "MS Sans Serif" 8 pt, in order of preference:
// the design's own, then faces metric-compatible with Arial (whose captions come out about as
// wide as the design's), then wider ones; the system's own sans serif face last.
QStringList WindowFaceCandidates();

// The window's face: 8 points of `family` (a sans serif fallback behind it).
QFont WindowFont(const QString& family);

struct WindowFace {
    QString Family;
    double Scale = 1.0;  // the layout scale its captions need
};

// Measures every caption of the built controls in each installed candidate face and keeps the
// one that needs the least scale (the first of equals), leaving its font set on `window`.
WindowFace ChooseWindowFace(QWidget& window, const QHash<QString, QWidget*>& controls);

// The factor by which the design geometry grows so that every caption, item and line of text of
// the built controls fits its control in the font they use; at least 1.
double LayoutScale(const QHash<QString, QWidget*>& controls);

// A design rectangle at the given scale; edges are scaled, not sizes, so that neighbours that
// touch in the design still touch.
QRect Scaled(int x, int y, int width, int height, double scale);

}  // namespace morvek
