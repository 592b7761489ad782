#include <QApplication>

#include "ui/form.h"
#include "ui/qt_desktop.h"

// Project1: the application, its one window and the event loop.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvek"));

    morvek::QtDesktop desktop;
    morvek::TForm1 form(desktop);
    // Without its configuration file the program ends here, without a window.
    if (form.TerminateRequested()) {
        return 0;
    }
    desktop.SetOwner(&form);
    form.ShowCentred();
    return QApplication::exec();
}
