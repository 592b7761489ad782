#include <QApplication>

#include "model/program_name.h"
#include "ui/qt/main_window.h"

// The application, its one window and the event loop.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(morvek::kProgramName));

    morvek::QtDesktop desktop;
    const auto window = morvek::CreateMainWindow(desktop);
    // Without its configuration file the program ends here, without a window.
    if (window->TerminateRequested()) {
        return 0;
    }
    window->ShowPlaced();
    return QApplication::exec();
}
