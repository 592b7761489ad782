#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace morvek {

// A multi-line list of file names that the user reads but does not type into; files dropped on
// it from a file manager are handed on, local files only.
class FileListBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit FileListBox(QWidget* parent = nullptr);

  signals:
    void FilesDropped(const QStringList& paths);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The local files a drag carries, in order; empty when it carries none.
QStringList DroppedFiles(const QMimeData* data);

}  // namespace morvek
