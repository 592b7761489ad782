#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "ui/common/preview_controller.h"

#include <vector>

class QLabel;

namespace morvek {

class PreviewSlider;

// One frame of the cut view as the picture draws it.
struct PictureFrame {
    QImage Image;
    QString Label;
    bool Dropped = false;
};

// Where the frame is drawn: the picture, AviSynth's text in its place, or the cut view's frames
// side by side with their labels under them.
class PreviewPicture : public QWidget {
    Q_OBJECT

  public:
    explicit PreviewPicture(QWidget* parent);
    void SetImage(QImage image);
    void SetText(const QString& text);
    void SetFrames(std::vector<PictureFrame> frames);
    const QImage& Image() const { return image_; }
    const QString& Text() const { return text_; }
    const std::vector<PictureFrame>& Frames() const { return frames_; }
    // Where frame `index` of the cut view is drawn (its picture, without the label).
    QRect FrameRect(size_t index) const;
    // The height of the line under each frame of the cut view.
    int LabelHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintFrames(QPainter& painter);

    QImage image_;  // null while a text or the cut view is shown
    QString text_;
    std::vector<PictureFrame> frames_;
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
    PreviewSlider* Slider() const { return slider_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab is the preview's key, not a move between the controls.
    bool focusNextPrevChild(bool next) override;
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
    void SetMarks(const std::vector<int64_t>& cuts, const std::vector<KeptRange>& kept) override;
    void ShowFrames(const std::vector<LabelledFrame>& frames) override;

    // Sizes the picture for a frame of this size: 1:1 where the screen's work area holds it.
    // `below` is what the picture needs beneath it (the cut view's labels).
    void FitPictureTo(int width, int height, int below = 0);
    void PlaceOnScreen();
    void KeepOnScreen();

    PreviewPlace& place_;
    PreviewController controller_;
    PreviewPicture* picture_ = nullptr;
    PreviewSlider* slider_ = nullptr;
    QLabel* info_ = nullptr;
    bool placed_ = false;
};

}  // namespace morvek
