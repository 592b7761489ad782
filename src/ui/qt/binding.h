#pragma once

#include <QString>
#include <string>

#include "ui/common/window_toolkit.h"

class QWidget;

namespace morvek {

// The model holds byte strings in the locale's encoding; widgets hold QStrings.
inline QString ToQt(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// The value a widget built for a control of `kind` shows.
ControlValue ReadWidget(const QWidget* widget, ControlKind kind);

// Shows the `parts` of `value` in the widget (see WindowToolkit::WriteValue); a part that
// already shows the value is not set again, so no change signal fires for it.
void WriteWidget(QWidget* widget, ControlKind kind, const ControlValue& value, unsigned parts);

}  // namespace morvek
