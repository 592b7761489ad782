/*
 * Shows frames of a script, or a text in their place, in a window with a slider and an info line
 * below the picture. Keys and slider moves go to controller_, which is handed the window itself
 * and so can reach its Show and Set methods. The picture widget holds one kind of content at a
 * time, and the window sizes that widget to the frame and the screen before filling it; the
 * fixed-size layout then makes the window follow. place_ is shared by reference with the
 * controller and keeps the window's last position.
 */
#include "ui/qt/preview_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/qt/binding.h"
#include "ui/qt/preview_slider.h"
#include "ui/qt/window_placement.h"

namespace morvek {

namespace {

// The picture's size before any frame came, and while only a text is shown of a script.
constexpr QSize kTextRoom(480, 270);

const QColor kDroppedFrameColor(220, 30, 30);
constexpr int kDroppedBorder = 3;

// The picture of a frame as the child sends it (Format_RGB32's bytes); the copy owns them.
QImage ImageOf(const FrameImage& image) {
    // Rows are taken as tightly packed, 4 bytes a pixel: a frame 640 wide has rows of 2560 bytes.
    // Pixels must hold Width * 4 * Height bytes, since QImage reads them unchecked.
    return QImage(image.Pixels.data(), image.Width, image.Height, image.Width * 4,
                  QImage::Format_RGB32)
        .copy();
}

// Modifiers must match exactly, so Ctrl+Shift+Left gives no key. The caller takes the keypad flag
// out first, or the keypad's arrows would match nothing.
std::optional<PreviewKey> PreviewKeyOf(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers == Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_Left:
                return PreviewKey::PreviousCut;
            case Qt::Key_Right:
                return PreviewKey::NextCut;
            default:
                return std::nullopt;
        }
    }
    if (modifiers != Qt::NoModifier) {
        return std::nullopt;
    }
    switch (key) {
        case Qt::Key_Tab:
            return PreviewKey::SwitchView;
        case Qt::Key_C:
            return PreviewKey::CutView;
        case Qt::Key_Left:
            return PreviewKey::Previous;
        case Qt::Key_Right:
            return PreviewKey::Next;
        case Qt::Key_PageUp:
            return PreviewKey::SecondBack;
        case Qt::Key_PageDown:
            return PreviewKey::SecondOn;
        case Qt::Key_Home:
            return PreviewKey::First;
        case Qt::Key_End:
            return PreviewKey::Last;
        default:
            return std::nullopt;
    }
}

}  // namespace

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture"));
    // Qt does not erase the background under this attribute, so every branch of paintEvent has to
    // cover the whole widget, or old pixels stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kTextRoom);
}

// Image, text and frames exclude each other: each setter clears the other two, because paintEvent
// takes the first it finds, frames before image before text. The widget's size is left to the
// window.
void PreviewPicture::SetImage(QImage image) {
    image_ = std::move(image);
    text_.clear();
    frames_.clear();
    update();
}

void PreviewPicture::SetText(const QString& text) {
    image_ = QImage();
    text_ = text;
    frames_.clear();
    update();
}

void PreviewPicture::SetFrames(std::vector<PictureFrame> frames) {
    image_ = QImage();
    text_.clear();
    frames_ = std::move(frames);
    update();
}

int PreviewPicture::LabelHeight() const {
    return fontMetrics().height() + 6;
}

// Both edges are computed from the full width, so rounding leaves no gap between neighbours: three
// frames in a width of 100 get 0 to 33, 33 to 66 and 66 to 100. An index past the end gives an
// empty rectangle.
QRect PreviewPicture::FrameRect(size_t index) const {
    if (index >= frames_.size()) {
        return {};
    }
    // The frames share the width evenly, so that they are scaled alike.
    const auto count = static_cast<int>(frames_.size());
    const auto i = static_cast<int>(index);
    const int left = width() * i / count;
    const int right = width() * (i + 1) / count;
    return {left, 0, right - left, std::max(1, height() - LabelHeight())};
}

void PreviewPicture::PaintFrames(QPainter& painter) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < frames_.size(); ++i) {
        const PictureFrame& frame = frames_[i];
        const QRect place = FrameRect(i);
        painter.drawImage(place, frame.Image);
        const QRect label(place.left(), place.bottom() + 1, place.width(), LabelHeight());
        if (frame.Dropped) {
            painter.setPen(QPen(kDroppedFrameColor, kDroppedBorder));
            painter.setBrush(Qt::NoBrush);
            const int inset = kDroppedBorder / 2;
            // The pen is centred on the outline, so the rectangle moves in by half its width, 3 /
            // 2 = 1. The extra 1 at the right and bottom is there because drawRect draws those
            // edges one pixel beyond the rectangle's width and height.
            painter.drawRect(place.adjusted(inset, inset, -inset - 1, -inset - 1));
            painter.setPen(kDroppedFrameColor);
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
        }
        painter.drawText(label, Qt::AlignCenter,
                         fontMetrics().elidedText(frame.Label, Qt::ElideMiddle, label.width()));
    }
}

void PreviewPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!frames_.empty()) {
        PaintFrames(painter);
        return;
    }
    if (!image_.isNull()) {
        // Scaled only where the screen is too small for the frame.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image_);
        return;
    }
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     text_);
}

// `place` must outlive the window, which writes to it on every move while visible. The controller
// receives *this before the child widgets exist, so nothing can be shown through it until this
// body has run.
QtPreviewWindow::QtPreviewWindow(QWidget* owner, PreviewStarter starter, int limitSeconds,
                                 PreviewPlace& place)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      place_(place),
      controller_(*this, std::move(starter), limitSeconds, place) {
    setObjectName(QStringLiteral("Preview"));
    picture_ = new PreviewPicture(this);
    slider_ = new PreviewSlider(this);
    slider_->setObjectName(QStringLiteral("FrameSlider"));
    // The window steps with the keys; a focused slider would take them first, by its own steps.
    slider_->setFocusPolicy(Qt::NoFocus);
    slider_->setEnabled(false);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("FrameInfo"));
    auto* layout = new QVBoxLayout(this);
    // The window always takes the layout's size hint: resizing the picture resizes the window, and
    // the user cannot.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(picture_);
    layout->addWidget(slider_);
    layout->addWidget(info_);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) { controller_.GoTo(value); });
    setFocusPolicy(Qt::StrongFocus);
}

QtPreviewWindow::~QtPreviewWindow() = default;

// The window is shown before the script is opened, because KeepOnScreen does nothing for a hidden
// window. A window already visible stays where it is and only opens the new path.
void QtPreviewWindow::Present(const std::string& path) {
    if (!isVisible()) {
        if (!placed_) {
            PlaceOnScreen();
        }
        show();
    }
    raise();
    activateWindow();
    controller_.Open(path);
}

void QtPreviewWindow::PlaceOnScreen() {
    placed_ = true;
    if (place_.Placed) {
        // Taken back only where a screen still shows the title bar.
        const QPoint topLeft(place_.Left, place_.Top);
        for (const QScreen* screen : QGuiApplication::screens()) {
            // The test point lies a little inside the title bar: for a remembered corner of (100,
            // 50) it is (140, 60). If no screen contains it, the window is centred as if it had no
            // remembered place.
            if (screen->availableGeometry().contains(topLeft + QPoint(40, 10))) {
                move(topLeft);
                return;
            }
        }
    }
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // Gives the window its laid-out size first, since the centring below uses width() and
        // height().
        adjustSize();
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// `width` and `height` are in the frame's pixels, `below` in widget units. The labels' height is
// taken from the room before fitting and added back afterwards, so it is never scaled with the
// picture.
void QtPreviewWindow::FitPictureTo(int width, int height, int below) {
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QMargins frame = WindowFrame(*this);
    const QMargins margins = layout()->contentsMargins();
    // A layout can report a negative spacing when the style decides it per pair of widgets;
    // counted as it is, it would enlarge the room.
    const int spacing = std::max(layout()->spacing(), 0);
    const QRect area = screen->availableGeometry();
    const int roomWidth =
        area.width() - frame.left() - frame.right() - margins.left() - margins.right();
    const int roomHeight = area.height() - frame.top() - frame.bottom() - margins.top() -
                           margins.bottom() - 2 * spacing - slider_->sizeHint().height() -
                           info_->sizeHint().height() - below;
    // 1:1 in the screen's own pixels.
    const double ratio = devicePixelRatioF();
    // The room is turned into screen pixels for the fit and the result back into widget units: at
    // a ratio of 1.5, a picture fitted at 1920 pixels becomes 1280 units wide.
    const PictureSize size = FitPicture(width, height, static_cast<int>(roomWidth * ratio),
                                        static_cast<int>(roomHeight * ratio));
    picture_->setFixedSize(std::max(1, static_cast<int>(std::lround(size.Width / ratio))),
                           std::max(1, static_cast<int>(std::lround(size.Height / ratio))) + below);
}

void QtPreviewWindow::SetTitle(const std::string& title) {
    setWindowTitle(ToQt(title));
}

void QtPreviewWindow::SetSlider(int64_t frames, int64_t position) {
    // Changing the range or value would emit valueChanged, which calls GoTo, and the controller
    // would be asked to go to a frame as if the user had moved the slider.
    const QSignalBlocker quiet(slider_);
    // 250 frames give a range of 0 to 249 and a page step of 24. With no frames the range is 0 to
    // 0 and the slider is disabled.
    const auto last = static_cast<int>(std::clamp<int64_t>(frames - 1, 0, INT_MAX));
    slider_->setRange(0, last);
    slider_->setPageStep(std::max(1, last / 10));
    slider_->setValue(static_cast<int>(std::clamp<int64_t>(position, 0, last)));
    slider_->setEnabled(frames > 0);
}

void QtPreviewWindow::ShowFrame(const FrameImage& image) {
    const QSize before = picture_->size();
    FitPictureTo(image.Width, image.Height);
    picture_->SetImage(ImageOf(image));
    // Only a change of size moves the window, so stepping through equal frames leaves it where the
    // user put it, even partly off the screen.
    if (picture_->size() != before) {
        KeepOnScreen();
    }
}

void QtPreviewWindow::ShowFrames(const std::vector<LabelledFrame>& frames) {
    if (frames.empty()) {
        return;
    }
    std::vector<PictureFrame> pictures;
    pictures.reserve(frames.size());
    for (const LabelledFrame& frame : frames) {
        pictures.push_back({ImageOf(frame.Image), ToQt(frame.Label), frame.Dropped});
    }
    // Side by side at the first frame's size: the frames of one clip share it.
    const FrameImage& first = frames.front().Image;
    const QSize before = picture_->size();
    // Three frames of 640 by 360 ask for 1920 by 360 plus the label line, so FrameRect gives each
    // its own proportions.
    FitPictureTo(first.Width * static_cast<int>(frames.size()), first.Height,
                 picture_->LabelHeight());
    picture_->SetFrames(std::move(pictures));
    if (picture_->size() != before) {
        KeepOnScreen();
    }
}

void QtPreviewWindow::SetMarks(const std::vector<int64_t>& cuts,
                               const std::vector<KeptRange>& kept) {
    slider_->SetMarks(cuts, kept);
}

void QtPreviewWindow::KeepOnScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr || !isVisible()) {
        return;
    }
    // Applies the picture's new size now instead of at the next layout event, so that
    // frameGeometry() below is already the grown one.
    layout()->activate();
    adjustSize();
    // Grown for a larger frame, the window moves back so that all of it stays on the screen.
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint topLeft = frame.topLeft();
    if (frame.right() > area.right()) {
        // On an area from 0 to 1919, a window 1200 wide that starts at 1000 moves to 720. One
        // wider than the area starts at its left edge, which keeps the system menu's side in view.
        topLeft.setX(std::max(area.left(), area.right() + 1 - frame.width()));
    }
    if (frame.bottom() > area.bottom()) {
        topLeft.setY(std::max(area.top(), area.bottom() + 1 - frame.height()));
    }
    if (topLeft != frame.topLeft()) {
        move(topLeft);
    }
}

void QtPreviewWindow::ShowText(const std::string& text) {
    // Text that follows a single image or another text keeps the present size, so the window does
    // not jump. After side-by-side frames, which leave both image and text empty, it goes back to
    // the text's room.
    if (picture_->Image().isNull() && picture_->Text().isEmpty()) {
        picture_->setFixedSize(kTextRoom);
    }
    picture_->SetText(ToQt(text));
}

void QtPreviewWindow::SetInfo(const std::string& text) {
    info_->setText(ToQt(text));
}

// Pending keys, slider moves and even the close are delivered inside this call, so the controller
// can be entered again before it returns.
void QtPreviewWindow::HandleEvents() {
    QCoreApplication::processEvents();
}

// Mapped keys are tried first. F5 and Esc count only without a modifier, as any other combination
// goes to the base class before they are looked at.
void QtPreviewWindow::keyPressEvent(QKeyEvent* event) {
    // The keypad's arrows carry a modifier of their own.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (const auto key = PreviewKeyOf(event->key(), modifiers)) {
        controller_.Key(*key);
    } else if (modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
    } else if (event->key() == Qt::Key_F5) {
        controller_.Open(controller_.Path());
    } else if (event->key() == Qt::Key_Escape) {
        // Esc leaves the cut view first, and closes the window from the frames.
        if (controller_.CutViewShown()) {
            controller_.Key(PreviewKey::Back);
        } else {
            close();
        }
    } else {
        QWidget::keyPressEvent(event);
    }
}

// Refusing to move the focus makes Qt pass Tab on to keyPressEvent, where it switches the view.
bool QtPreviewWindow::focusNextPrevChild(bool) {
    return false;
}

void QtPreviewWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Moves made before the window is shown are not recorded. The frame's corner is stored, not
    // the client's, because move() takes the frame's position, so a restored window does not drift
    // by the title bar's height.
    if (isVisible()) {
        place_.Placed = true;
        place_.Left = frameGeometry().left();
        place_.Top = frameGeometry().top();
    }
}

void QtPreviewWindow::closeEvent(QCloseEvent* event) {
    controller_.Close();
    event->accept();
}

}  // namespace morvek
