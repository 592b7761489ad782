#include "ui/qt/qt_desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/qt/binding.h"

namespace morvek {

QStringList QtNameFilters(const std::string& filter) {
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

void ConfigureFileDialog(QFileDialog& fileDialog, const OpenDialog& dialog) {
    fileDialog.setOption(QFileDialog::DontUseNativeDialog, true);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog.setFileMode(dialog.MultiSelect ? QFileDialog::ExistingFiles
                                              : QFileDialog::ExistingFile);
    fileDialog.setNameFilters(QtNameFilters(dialog.Filter));
    // The patterns are written in capitals; files on Linux rarely are.
    fileDialog.setFilter(fileDialog.filter() & ~QDir::CaseSensitive);
    fileDialog.setWindowTitle(dialog.Title.empty() ? QFileDialog::tr("Open") : ToQt(dialog.Title));
    if (!dialog.InitialDir.empty()) {
        fileDialog.setDirectory(ToQt(dialog.InitialDir));
    }
    fileDialog.setSizeGripEnabled(dialog.Resizable);
}

std::optional<std::vector<std::string>> QtDesktop::ShowOpenDialog(const OpenDialog& dialog) {
    QFileDialog fileDialog(owner_);
    ConfigureFileDialog(fileDialog, dialog);
    if (fileDialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    std::vector<std::string> files;
    for (const QString& file : fileDialog.selectedFiles()) {
        files.push_back(FromQt(file));
    }
    return files;
}

void QtDesktop::ShowMessage(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, ToQt(caption), ToQt(text), QMessageBox::Ok, owner_);
    box.exec();
}

void QtDesktop::Terminate() {
    // Ends the event loop as soon as it runs, not before.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void WhileProgramRuns() {
    // Every event is handled: the window repaints, a close request is answered, and the busy
    // window discards the user's input rather than keeping it for later.
    QCoreApplication::processEvents();
}

}  // namespace morvek
