#include <QApplication>

#include "ui/qt/form.h"
#include "ui/qt/qt_desktop.h"

// Project1: the application, its one window and the event loop.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvek"));

    morvek::QtDesktop desktop;
    morvek::TForm1 form(desktop);
    // Every box, the warning of a missing configuration file included, belongs to the window.
    desktop.SetOwner(&form);
    form.Create();
    // Without its configuration file the program ends here, without a window.
    if (form.TerminateRequested()) {
        return 0;
    }
    form.ShowCentred();
    return QApplication::exec();
}
