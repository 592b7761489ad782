// A batch's progress on the program's icon in the dock, as a dock hears it: the launcher entry
// signal on a session bus of the test's own.
#include "ui/qt/launcher_entry.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>
#include <vector>

#include "batch/audio.h"
#include "temp_dir.h"
#include "tool_calls.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_desktop.h"

namespace morvek::test {

// What a dock hears of the program.
class LauncherListener : public QObject {
    Q_OBJECT

  public:
    // One signal, cut down to what the tests compare. A property absent from the map reads as 0.0
    // or false, since an invalid QVariant converts to those, so absent and false look alike here.
    struct Heard {
        QString App;
        double Progress;
        bool Visible;
        bool Urgent;
    };
    std::vector<Heard> Updates;

  public slots:
    // The connection to this slot is made by its text, SLOT(Updated(QString, QVariantMap)), and
    // checked only at run time: a change to the parameters here must be made there too.
    void Updated(const QString& app, const QVariantMap& properties) {
        Updates.push_back({app, properties.value(QStringLiteral("progress")).toDouble(),
                           properties.value(QStringLiteral("progress-visible")).toBool(),
                           properties.value(QStringLiteral("urgent")).toBool()});
    }
};

namespace {

// A session bus of the test's own, for as long as it lives.
class PrivateBus {
  public:
    // Starts the daemon and takes the first line it prints as the address. With no daemon, a
    // failed start or ten seconds of silence the address stays empty, which the test takes as its
    // cue to skip.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            return;
        }
        // With --nofork the daemon stays the very process that process_ holds, so kill() in the
        // destructor ends it; a daemon that forked would outlive the test.
        process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address")});
        if (process_.waitForStarted() && process_.waitForReadyRead(10000)) {
            address_ = QString::fromUtf8(process_.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        // These are the names the test hands to Connect(). Qt keeps named connections for the
        // whole process, so they are closed here, before the daemon goes.
        QDBusConnection::disconnectFromBus(QStringLiteral("morvek-test-listener"));
        QDBusConnection::disconnectFromBus(QStringLiteral("morvek-test-program"));
        process_.kill();
        process_.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& Address() const { return address_; }
    QDBusConnection Connect(const QString& name) const {
        return QDBusConnection::connectToBus(address_, name);
    }

  private:
    QProcess process_;
    QString address_;
};

// The program's own desktop in a test folder; messages are kept rather than shown.
class ProgramDesktop : public QtDesktop {
  public:
    explicit ProgramDesktop(std::string folder) : folder_(std::move(folder)) {}
    std::string ProgramFolder() override { return folder_; }
    void ShowMessage(const std::string&, const std::string& text) override {
        Messages.push_back(text);
    }
    std::vector<std::string> Messages;

  private:
    std::string folder_;
};

// Three entries give four updates: 0/3, 1/3 and 2/3 with the bar visible, then one that hides it.
TEST(LauncherEntry, ABatchShowsItsEntriesDoneOnTheIconAndHidesTheBarAtItsEnd) {
    PrivateBus bus;
    if (bus.Address().isEmpty()) {
        GTEST_SKIP() << "no dbus-daemon to run a session bus (Debian package dbus-daemon)";
    }
    // The dock listens before the batch starts, because a bus does not keep signals for those who
    // connect later.
    QDBusConnection heard = bus.Connect(QStringLiteral("morvek-test-listener"));
    ASSERT_TRUE(heard.isConnected());
    LauncherListener dock;
    // The empty service name takes the signal from whichever connection sends it.
    ASSERT_TRUE(heard.connect(
        QString(), QStringLiteral("/"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"), &dock, SLOT(Updated(QString, QVariantMap))));

    TempDir tmp;
    const std::string prog = tmp.Path();
    WriteAll(prog + "Morvek.ini", "[Common]\r\nVDubPath=" + prog + "\r\nVidPath=" + prog +
                                      "\r\n[BeSweet]\r\nMP3=-x %in %out\r\n");
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    WriteAll(prog + "VirtualDub.exe", "");
    ToolLog log(tmp / "calls.log");
    // The name is global to the application, so it is saved here and put back before the ASSERTs
    // further down, whose early return would skip that.
    const QString desktopFile = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("morvek"));

    ProgramDesktop desktop(prog);
    desktop.Launcher().UseBus(bus.Connect(QStringLiteral("morvek-test-program")));
    std::unique_ptr<QtMainWindow> window = CreateMainWindow(desktop);
    const std::vector<std::string> entries = {tmp.Write("a.avi", "x"), tmp.Write("b.avi", "x"),
                                              tmp.Write("c.avi", "x")};
    window->Shell().RunAction([&](WindowModel& model, Desktop& batch) {
        for (const std::string& entry : entries) {
            model.AudioFiles.Lines.Add(entry);
        }
        ProcessAudio(model, batch);
    });
    // Signals arrive through the event loop, which this wait keeps turning. It ends at four
    // updates or after ten seconds; the exact count is asserted below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock.Updates.size() >= 4; }, 10000));
    QGuiApplication::setDesktopFileName(desktopFile);

    ASSERT_EQ(log.Calls().size(), 3u);
    ASSERT_EQ(dock.Updates.size(), 4u);
    // The value counts the entries already done: 1/3 is sent when one of the three is finished.
    const double progress[] = {0.0, 1.0 / 3, 2.0 / 3};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dock.Updates[i].App, QStringLiteral("application://morvek.desktop"));
        EXPECT_DOUBLE_EQ(dock.Updates[i].Progress, progress[i]);
        EXPECT_TRUE(dock.Updates[i].Visible);
        EXPECT_FALSE(dock.Updates[i].Urgent);
    }
    EXPECT_FALSE(dock.Updates[3].Visible);
}

// The address leads nowhere, so the connection is never open. There is nothing to expect from
// Show(); the test passes when both calls, with a bar and with the default state, return.
TEST(LauncherEntry, WithoutABusNothingShowsAndNothingFails) {
    LauncherEntry launcher;
    launcher.UseBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                  QStringLiteral("morvek-test-nowhere")));
    launcher.Show({true, 1, 3, false});
    launcher.Show({});
    QDBusConnection::disconnectFromBus(QStringLiteral("morvek-test-nowhere"));
}

}  // namespace
}  // namespace morvek::test

#include "launcher_entry_test.moc"
