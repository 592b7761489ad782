#pragma once

#include <QString>
#include <string>

#include "ui/control_table.h"

class QWidget;

namespace morvek {

// The model holds byte strings in the locale's encoding; widgets hold QStrings.
inline QString ToQt(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// Copies what the user may have changed in `widget` into its model entry.
void CopyIntoModel(const QWidget* widget, const ModelEntry& entry, WindowModel& model);

// Shows the model entry in `widget`. Only what differs is set, so an edit keeps its cursor and
// selection, and no change signal fires for values that stayed the same.
void CopyFromModel(QWidget* widget, const ModelEntry& entry, const WindowModel& model);

}  // namespace morvek
