#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "ui/common/preview_controller.h"

class QLabel;
class QSlider;

namespace morvek {

// Where the frame is drawn: the picture, or AviSynth's text in its place.
class PreviewPicture : public QWidget {
    Q_OBJECT

  public:
    explicit PreviewPicture(QWidget* parent);
    void SetImage(QImage image);
    void SetText(const QString& text);
    const QImage& Image() const { return image_; }
    const QString& Text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;  // null while a text is shown
    QString text_;
};

// The preview in Qt: a window of its own, owned by the main window (it stays above it and closes
// with it), that shows the frames PreviewController asks the user's AviSynth for.
class QtPreviewWindow : public QWidget, private PreviewView {
    Q_OBJECT

  public:
    QtPreviewWindow(QWidget* owner, PreviewStarter starter, int limitSeconds, PreviewPlace& place);
    ~QtPreviewWindow() override;

    // Shows the window on top and the script `path` in it (PreviewController::Open).
    void Present(const std::string& path);
    PreviewController& Controller() { return controller_; }
    PreviewPicture* Picture() const { return picture_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // PreviewView
    void SetTitle(const std::string& title) override;
    void SetSlider(int64_t frames, int64_t position) override;
    void ShowFrame(const FrameImage& image) override;
    void ShowText(const std::string& text) override;
    void SetInfo(const std::string& text) override;
    void HandleEvents() override;

    // Sizes the picture for a frame of this size: 1:1 where the screen's work area holds it.
    void FitPictureTo(int width, int height);
    void PlaceOnScreen();
    void KeepOnScreen();

    PreviewPlace& place_;
    PreviewController controller_;
    PreviewPicture* picture_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* info_ = nullptr;
    bool placed_ = false;
};

}  // namespace morvek
