/*
 * Publishes batch progress as a D-Bus signal for the desktop's dock or task bar. A change is sent
 * once and no reply is awaited; the session bus is opened at the first change, unless UseBus has
 * set another.
 */
#include "ui/qt/launcher_entry.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace morvek {

void LauncherEntry::Show(const TaskProgress& progress) {
    if (progress == shown_) {
        return;
    }
    // Remembered even when no bus is connected, so the same progress is not tried again later.
    shown_ = progress;
    if (!bus_) {
        bus_ = QDBusConnection::sessionBus();
    }
    if (!bus_->isConnected()) {
        return;
    }
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"));
    QVariantMap properties;
    // Sent as a fraction, 3 of 4 as 0.75; a total of 0 gives 0.0 instead of a division by zero.
    properties.insert(QStringLiteral("progress"),
                      progress.Total > 0
                          ? static_cast<double>(progress.Done) / static_cast<double>(progress.Total)
                          : 0.0);
    properties.insert(QStringLiteral("progress-visible"), progress.Shown);
    properties.insert(QStringLiteral("urgent"), progress.Failing);
    update << QStringLiteral("application://") + QGuiApplication::desktopFileName() +
                  QStringLiteral(".desktop")
           << properties;
    bus_->send(update);
}

}  // namespace morvek
