#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>

#include "ui/common/control_table.h"

class QWidget;

namespace morvek {

// "MS Sans Serif" 8 pt where installed, else the sans serif font the system puts in its place.
QFont WindowFont();

// The factor by which the design geometry grows so that every caption, item and line of text of
// the built controls fits its control in the font they use; at least 1.
double LayoutScale(const QHash<QString, QWidget*>& controls);

// A design rectangle at the given scale; edges are scaled, not sizes, so that neighbours that
// touch in the design still touch.
QRect Scaled(int x, int y, int width, int height, double scale);

}  // namespace morvek
