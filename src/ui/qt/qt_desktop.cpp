/*
 * Gives the program Qt's dialogs and has a child program open its scripts. The open dialog and the
 * boxes block in exec and take owner_ as parent, so SetOwner has to run before a box that should
 * belong to the window. The script checks and the preview share opener_, limitSeconds_ and
 * wineRunsNo32Bit_: a NoWine32 answer from any of them makes later checks return without a start,
 * until a preview start brings a different answer. While a check waits for its child,
 * WhileProgramRuns keeps Qt's events flowing.
 */
#include "ui/qt/qt_desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/common/file_filter.h"
#include "ui/qt/binding.h"
#include "ui/qt/preview_window.h"

namespace morvek {

// Each parsed entry becomes one string with its patterns joined by single spaces inside the
// brackets, which is where Qt looks for them.
QStringList QtNameFilters(const std::string& filter) {
    QStringList filters;
    for (const FilterEntry& entry : ParseFilter(filter)) {
        QStringList patterns;
        for (const std::string& pattern : entry.Patterns) {
            patterns.append(ToQt(pattern));
        }
        filters.append(ToQt(entry.Description) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

void ConfigureFileDialog(QFileDialog& fileDialog, const OpenDialog& dialog) {
    // Qt draws the dialog itself, so the filter and size grip settings below act on a dialog that
    // Qt controls.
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
    // A cancelled dialog gives nullopt rather than an empty list, so a caller can tell the two
    // apart.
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

bool AskYesNoBox(QWidget* owner, const std::string& caption, const std::string& question) {
    QMessageBox box(QMessageBox::Question, ToQt(caption), ToQt(question),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // The question takes the mouse even while the window shows that it is busy.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Closing the box or pressing Esc gives No through the escape button. Override cursors form a
    // stack, so the restore that follows must pair with the set above, or a busy cursor beneath
    // would not come back.
    const bool yes = box.exec() == QMessageBox::Yes;
    QApplication::restoreOverrideCursor();
    return yes;
}

bool QtDesktop::AskYesNo(const std::string& caption, const std::string& question) {
    return AskYesNoBox(owner_, caption, question);
}

void QtDesktop::RequestAttention() {
    // owner_ is a QPointer and turns null when the window is destroyed, so a late call does
    // nothing.
    if (owner_ != nullptr) {
        QApplication::alert(owner_);
    }
}

void QtDesktop::Terminate() {
    // Ends the event loop as soon as it runs, not before.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool QtDesktop::HasAvisynth() {
    return AvisynthInstalled(opener_);
}

ScriptOpening QtDesktop::OpenScript(const std::string& path) {
    // The result is NotChecked, not NoWine32, because no child was started for this path.
    if (wineRunsNo32Bit_) {
        ScriptOpening told;
        told.Result = ScriptOpening::Outcome::NotChecked;
        told.Error =
            "Wine runs no 32-bit program (F5 asks again once its 32-bit part is installed)";
        return told;
    }
    ScriptOpening opening =
        OpenScriptInChild(opener_, path, limitSeconds_, [] { WhileProgramRuns(); });
    wineRunsNo32Bit_ = opening.Result == ScriptOpening::Outcome::NoWine32;
    return opening;
}

std::vector<ScriptOpening> QtDesktop::OpenScripts(
    const std::vector<std::string>& paths,
    const std::function<void(size_t, const ScriptOpening&)>& answered) {
    if (wineRunsNo32Bit_) {
        return Desktop::OpenScripts(paths, answered);  // each told so, without a start
    }
    std::vector<ScriptOpening> openings = OpenScriptsInChild(
        opener_, paths, limitSeconds_, [] { WhileProgramRuns(); }, answered);
    // One NoWine32 among the answers is enough to set the flag, and later answers in the list do
    // not clear it.
    for (const ScriptOpening& opening : openings) {
        wineRunsNo32Bit_ = wineRunsNo32Bit_ || opening.Result == ScriptOpening::Outcome::NoWine32;
    }
    return openings;
}

std::string QtDesktop::AvisynthMissingText() {
    return morvek::AvisynthMissingText(opener_);
}

void QtDesktop::ShowPreview(const std::string& path, PreviewPlace& place) {
    // The QPointer is null before the first use and again after the window is destroyed, and in
    // both cases a new window is made. The window keeps a reference to `place`, which therefore
    // has to outlive it.
    if (!preview_) {
        PreviewStarter starter = [this](const std::string& script, PreviewOf what,
                                        const std::function<bool()>& whileWaiting,
                                        ScriptOpening& opening) {
            // opener_ and limitSeconds_ are read through `this` at each start, so a
            // SetScriptOpener call made after the window exists still counts here, and the desktop
            // must outlive the window's use of the starter.
            std::unique_ptr<PreviewChild> child =
                PreviewChild::Start(opener_, script, limitSeconds_, whileWaiting, opening, what);
            // What Wine did now is what the check after a save goes by.
            if (opening.Result == ScriptOpening::Outcome::NoWine32) {
                wineRunsNo32Bit_ = true;
            } else if (opening.Result != ScriptOpening::Outcome::NotChecked) {
                // NotChecked matches neither branch and leaves the flag alone, since it says
                // nothing about Wine.
                wineRunsNo32Bit_ = false;
            }
            return child;
        };
        preview_ = new QtPreviewWindow(owner_, std::move(starter), limitSeconds_, place);
    }
    preview_->Present(path);
}

void QtDesktop::ScriptWritten(const std::string& path) {
    // A preview that is hidden or was never made is not told of the write.
    if (preview_ && preview_->isVisible()) {
        preview_->Controller().ScriptWritten(path);
    }
}

void QtDesktop::ReportProgress(const Progress& progress) {
    launcher_.Show(TaskProgressOf(progress));
}

void QtDesktop::ReportIdle() {
    launcher_.Show({});
}

// Runs inside OpenScript and OpenScripts, so event handlers can be called before those return, and
// state they touch may have changed by then.
void WhileProgramRuns() {
    // Every event is handled: the window repaints, a close request is answered, and the busy
    // window discards the user's input rather than keeping it for later.
    QCoreApplication::processEvents();
}

}  // namespace morvek
