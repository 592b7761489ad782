#include "ui/qt/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>

#include "model/actions.h"
#include "script/script_check.h"
#include "ui/qt/binding.h"
#include "ui/qt/control_widgets.h"
#include "ui/qt/file_list_box.h"
#include "ui/qt/window_look.h"
#include "ui/qt/window_placement.h"

namespace morvek {

namespace {

unsigned ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    unsigned shift = 0;
    if (modifiers & Qt::ShiftModifier) {
        shift |= kShift;
    }
    if (modifiers & Qt::AltModifier) {
        shift |= kAlt;
    }
    if (modifiers & Qt::ControlModifier) {
        shift |= kCtrl;
    }
    return shift;
}

// Qt's codes for letters, digits and the other printable keys are the Windows key codes; F5 takes
// its Windows code, and the other keys map to nothing an action looks at.
uint16_t KeyCodeOf(int key) {
    if (key == Qt::Key_F5) {
        return kPreviewKeyCode;
    }
    if (key == Qt::Key_Escape) {
        return kStopKeyCode;
    }
    return key >= 0x20 && key <= 0x7E ? static_cast<uint16_t>(key) : 0;
}

// The stop button stands in the source group's empty bottom left corner, left of its Browse
// button, and shows only while a batch runs, so the window's layout stays as it is.
constexpr int kStopX = 8;
constexpr int kStopY = 192;
constexpr int kStopWidth = 120;
constexpr int kStopHeight = 25;

// What the user does to a window with mouse, keyboard and drag and drop; painting, moving and
// closing are not among them.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

}  // namespace

QtMainWindow::QtMainWindow(Desktop& desktop, QWidget* parent)
    : QWidget(parent), shell_(*this, desktop) {
    Build();
    qApp->installEventFilter(this);
}

QtMainWindow::~QtMainWindow() {
    qApp->removeEventFilter(this);
    if (busy_) {
        QApplication::restoreOverrideCursor();
    }
}

void QtMainWindow::Create() {
    shell_.Create();
}

void QtMainWindow::Build() {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The window's face is the buttons' colour; the client and the scroll area take it over.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));

    for (const ControlSpec& row : ControlTable()) {
        BuildControl(row);
    }
    for (const LineSpec& row : LineTable()) {
        QWidget* parent = *row.Parent != '\0' ? Control(QString::fromLatin1(row.Parent)) : client_;
        auto* line = new QFrame(parent);
        line->setObjectName(QString::fromLatin1(row.Name));
        line->setFrameShape(row.Vertical ? QFrame::VLine : QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        controls_.insert(line->objectName(), line);
    }

    // The captions are measured in each face that may stand in for the design's.
    const WindowFace face = ChooseWindowFace(*this, controls_);
    face_ = face.Family;
    scale_ = face.Scale;
    QRect client;
    for (const ControlSpec& row : ControlTable()) {
        QWidget* widget = Widget(row);
        if (row.Width == 0) {
            widget->adjustSize();
            widget->move(Scaled(row.X, row.Y, 1, 1, scale_).topLeft());
        } else {
            widget->setGeometry(Scaled(row.X, row.Y, row.Width, row.Height, scale_));
        }
        if (*row.Parent == '\0') {
            client |= widget->geometry();
        }
    }
    for (const LineSpec& row : LineTable()) {
        QWidget* line = Control(QString::fromLatin1(row.Name));
        line->setGeometry(row.Vertical ? Scaled(row.X, row.Y, 2, row.Length, scale_)
                                       : Scaled(row.X, row.Y, row.Length, 2, scale_));
        if (*row.Parent == '\0') {
            client |= line->geometry();
        }
    }
    client_->setFixedSize(client.right() + 1, client.bottom() + 1);

    stop_ = new QPushButton(QStringLiteral("Stop after this file"),
                            Control(QStringLiteral("GroupBox1")));
    stop_->setObjectName(QStringLiteral("StopButton"));
    stop_->setGeometry(Scaled(kStopX, kStopY, kStopWidth, kStopHeight, scale_));
    stop_->hide();
    // A mouse target only: the keyboard has Esc, and the focus stays where the user typed.
    stop_->setFocusPolicy(Qt::NoFocus);
    connect(stop_, &QPushButton::clicked, this, [this] { shell_.AskToStop(); });
    controls_.insert(stop_->objectName(), stop_);

    // On a screen smaller than the window the content scrolls; otherwise no scroll bar shows.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("Scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(client_);
    FitTo(client_->size());
}

void QtMainWindow::FitTo(QSize size) {
    setFixedSize(size);
    scroll_->setGeometry(rect());
}

void QtMainWindow::BuildControl(const ControlSpec& row) {
    QWidget* parent = *row.Parent != '\0' ? Control(QString::fromLatin1(row.Parent)) : client_;
    QWidget* widget = MakeControlWidget(row, parent, &checkBoxStyle_);
    if (auto* list = qobject_cast<FileListBox*>(widget); list != nullptr && row.OnDrop != nullptr) {
        connect(list, &FileListBox::FilesDropped, this, [this, &row](const QStringList& paths) {
            std::vector<std::string> files;
            for (const QString& path : paths) {
                files.push_back(FromQt(path));
            }
            shell_.Drop(row, files);
        });
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, &row] { shell_.Click(row); });
    }
    controls_.insert(widget->objectName(), widget);
}

QWidget* QtMainWindow::Widget(const ControlSpec& row) const {
    return Control(QString::fromLatin1(row.Name));
}

ControlValue QtMainWindow::ReadValue(const ControlSpec& control) {
    return ReadWidget(Widget(control), control.Kind);
}

void QtMainWindow::WriteValue(const ControlSpec& control, const ControlValue& value,
                              unsigned parts) {
    WriteWidget(Widget(control), control.Kind, value, parts);
}

void QtMainWindow::SetEnabled(const ControlSpec& control, bool enabled) {
    Widget(control)->setEnabled(enabled);
}

bool QtMainWindow::AskYesNo(const std::string& caption, const std::string& question) {
    return AskYesNoBox(this, caption, question);
}

void QtMainWindow::SetCaption(const std::string& caption) {
    setWindowTitle(ToQt(caption));
}

void QtMainWindow::SetBusy(bool busy) {
    if (busy == busy_) {
        return;
    }
    if (busy) {
        busy_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Input made during the run that has not been delivered yet is discarded here too.
    QCoreApplication::processEvents();
    busy_ = false;
    QApplication::restoreOverrideCursor();
}

void QtMainWindow::SetStoppable(bool stoppable) {
    stop_->setVisible(stoppable);
}

void QtMainWindow::CloseWindow() {
    close();
}

void QtMainWindow::Place() {
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QMargins frame = WindowFrame(*this);
    const Placement placement =
        PlaceWindow(client_->size(), frame, screen->availableGeometry(),
                    style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_));
    FitTo(placement.Client);
    move(placement.FramePos);
}

void QtMainWindow::ShowPlaced() {
    Place();
    show();
}

bool QtMainWindow::event(QEvent* event) {
    // Once the window manager has put its frame around the window, the window is placed again
    // with the frame's real size, so that the title bar stays on the screen.
    if (!framed_ && isVisible() && windowHandle() != nullptr &&
        !windowHandle()->frameMargins().isNull() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest)) {
        framed_ = true;
        Place();
    }
    return QWidget::event(event);
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Input from the platform reaches the window's handle before any widget: discarded there,
    // a click does not even move the focus.
    const bool handle = watched == windowHandle() && windowHandle() != nullptr;
    const bool widget = watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this;
    if (!handle && !widget) {
        return QWidget::eventFilter(watched, event);
    }
    if (busy_ && IsUserInput(event->type()) && !PassesWhileBusy(watched, event)) {
        return true;  // discarded, never delivered later
    }
    if (widget && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const uint16_t code = KeyCodeOf(key->key());
        const unsigned shift = ShiftStateOf(key->modifiers());
        shell_.KeyDown(code, shift);
        if (busy_) {
            return true;  // Esc asked its question; the controls take no key meanwhile
        }
        // The preview key is the window's own and no control's: a control that does not take it
        // would pass it on to each of its parents, which pass this filter again, and the preview
        // would be opened anew for each (the keys pressed in it meanwhile lost to the opening).
        if (code == kPreviewKeyCode && shift == 0) {
            return true;
        }
    }
    // The key goes on to the focused control.
    return QWidget::eventFilter(watched, event);
}

bool QtMainWindow::PassesWhileBusy(QObject* watched, QEvent* event) const {
    switch (event->type()) {
        case QEvent::KeyPress:
            // On to the window's key preview, which asks whether to stop.
            return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            if (!stop_->isVisible()) {
                return false;
            }
            if (watched == stop_) {
                return true;
            }
            // From the platform, to the window's handle: only a click on the stop button.
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            return watched == windowHandle() &&
                   stop_->rect().contains(stop_->mapFromGlobal(mouse->globalPosition().toPoint()));
        }
        default:
            return false;
    }
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    // A window that was never shown was not closed by the user: nothing is written.
    if (shell_.CloseRequested(isVisible())) {
        event->accept();
        // The windows it owns (the preview) close with it.
        for (QWidget* owned : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (owned->isWindow()) {
                owned->close();
            }
        }
    } else {
        event->ignore();
    }
}

std::unique_ptr<QtMainWindow> CreateMainWindow(QtDesktop& desktop) {
    auto window = std::make_unique<QtMainWindow>(desktop);
    desktop.SetOwner(window.get());
    window->Create();
    return window;
}

}  // namespace morvek
