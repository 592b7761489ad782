#include <QApplication>
#include <QIcon>

#include "model/program_name.h"
#include "morvek_version.h"
#include "ui/qt/main_window.h"

// The application, its one window and the event loop.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(morvek::kProgramName));
    QApplication::setApplicationVersion(QStringLiteral(MORVEK_VERSION));
    // The desktop entry's name, which tells the desktop which menu entry and icon the window is.
    QGuiApplication::setDesktopFileName(QStringLiteral("morvek"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/morvek-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    morvek::QtDesktop desktop;
    const auto window = morvek::CreateMainWindow(desktop);
    // Without its configuration file the program ends here, without a window.
    if (window->TerminateRequested()) {
        return 0;
    }
    window->ShowPlaced();
    return QApplication::exec();
}
