#include <QApplication>

#include "ui/qt/project1.h"

// Project1: the application, its one window and the event loop.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvek"));

    morvek::QtDesktop desktop;
    const auto form = morvek::CreateForm1(desktop);
    // Without its configuration file the program ends here, without a window.
    if (form->TerminateRequested()) {
        return 0;
    }
    form->ShowPlaced();
    return QApplication::exec();
}
