/*
 * A read-only text view that serves as a drop target for files. The three drag handlers share one
 * test, DroppedFiles, so a drag is accepted exactly when it carries at least one local file. They
 * replace the text edit's own handling, so a drop changes no text here and only emits
 * FilesDropped.
 */
#include "ui/qt/file_list_box.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace morvek {

FileListBox::FileListBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Long paths scroll sideways instead of wrapping, so one file stays on one line.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A read-only text edit refuses drops of its own accord.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

QStringList DroppedFiles(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    // URLs that are not local are skipped without rejecting the rest: two files and a web address
    // give two paths.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths.append(url.toLocalFile());
        }
    }
    return paths;
}

void FileListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FileListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FileListBox::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit FilesDropped(paths);
}

}  // namespace morvek
