#pragma once

#include "ui/common/control_table.h"

class QStyle;
class QWidget;

namespace morvek {

// The Qt widget for one row of the control table, under `parent`: its kind, name, caption or
// initial value, enabled flag, font size and look. Check boxes are drawn with `checkBoxStyle`.
// No action is wired here.
QWidget* MakeControlWidget(const ControlSpec& row, QWidget* parent, QStyle* checkBoxStyle);

}  // namespace morvek
