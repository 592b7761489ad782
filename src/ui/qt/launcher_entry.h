#pragma once

#include <QDBusConnection>
#include <optional>

#include "ui/common/task_progress.h"

namespace morvek {

// The program's icon in the desktop's dock or task bar, for desktops that follow the launcher
// entry protocol (the `com.canonical.Unity.LauncherEntry` signal on the session bus): a running
// batch's progress shows on it, and its failures ask for attention. Without a session bus nothing
// shows and nothing fails.
class LauncherEntry {
  public:
    // On `bus` rather than the session bus.
    void UseBus(const QDBusConnection& bus) { bus_ = bus; }

    // Shows `progress`, when it differs from what is shown.
    void Show(const TaskProgress& progress);

  private:
    std::optional<QDBusConnection> bus_;
    TaskProgress shown_;
};

}  // namespace morvek
