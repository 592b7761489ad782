/*
 * Builds the main window from the control and line tables and connects it to the window shell.
 * Clicks, drops, key presses and close requests go to the shell, which reaches the controls
 * through the WindowToolkit methods implemented here. Those methods find widgets by row name in
 * controls_, which Build fills during construction, so Create must come after it. While busy_ is
 * set, an application-wide event filter discards user input to this window, and SetBusy drains
 * waiting input before it clears the flag.
 */
#include "ui/qt/form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "model/actions.h"
#include "ui/common/window_caption.h"
#include "ui/qt/binding.h"
#include "ui/qt/file_list_box.h"
#include "ui/qt/window_look.h"

namespace morvek {

namespace {

// The default face yields an invalid colour, so BuildControl checks for it before it touches the
// palette.
QColor FaceColour(Face face) {
    switch (face) {
        case Face::Silver:
            return QColor(0xC0, 0xC0, 0xC0);
        case Face::ScrollBarGrey:
            return QColor(0xD4, 0xD0, 0xC8);
        case Face::Default:
            break;
    }
    return {};
}

// Modifiers combine as bits, so Ctrl+Shift gives kShift | kCtrl. Other modifiers, such as the
// keypad flag, are dropped.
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

// Qt's codes for letters, digits and the other printable keys are the Windows key codes; keys
// beyond them map to nothing an action looks at.
uint16_t KeyCodeOf(int key) {
    // The range check comes before the cast because Qt's special keys exceed 16 bits: F1 is
    // 0x01000030 and would be cut to 0x30, the code of the digit 0. Key A, 0x41, passes unchanged.
    return key >= 0x20 && key <= 0x7E ? static_cast<uint16_t>(key) : 0;
}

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
        // Qt offers a key as ShortcutOverride before it sends KeyPress, and a matching shortcut
        // arrives as Shortcut instead, so blocking KeyPress alone would still let shortcuts
        // through.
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

// shell_ is declared before controls_ and so is constructed first, when no control exists yet. The
// filter is installed on the application, so it sees events for the child controls as well as for
// the window itself.
TForm1::TForm1(Desktop& desktop, QWidget* parent) : QWidget(parent), shell_(*this, desktop) {
    Build();
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    // A window destroyed while busy still has its wait cursor on the application's cursor stack,
    // and it would stay there for the rest of the program.
    if (busy_) {
        QApplication::restoreOverrideCursor();
    }
}

void TForm1::Create() {
    shell_.Create();
}

// Works in two passes: first all widgets are created, then the scale is measured from them and
// their geometry set. A row that names a parent must come after that parent in the table, because
// the parent is looked up among the widgets already built.
void TForm1::Build() {
    setObjectName(QStringLiteral("Form1"));
    // CustomizeWindowHint drops the default title bar buttons, leaving the title, system menu and
    // close button listed here, without minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    // Set before any control is created, so that they inherit it and rows without a font size are
    // measured with it.
    setFont(WindowFont());

    for (const ControlSpec& row : ControlTable()) {
        BuildControl(row);
    }
    for (const LineSpec& row : LineTable()) {
        QWidget* parent = *row.Parent != '\0' ? Control(QString::fromLatin1(row.Parent)) : this;
        auto* line = new QFrame(parent);
        line->setObjectName(QString::fromLatin1(row.Name));
        line->setFrameShape(row.Vertical ? QFrame::VLine : QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        controls_.insert(line->objectName(), line);
    }

    // Every widget now has its font, so the scale that fits all captions can be measured.
    scale_ = morvek::LayoutScale(controls_);
    QRect client;
    for (const ControlSpec& row : ControlTable()) {
        QWidget* widget = Widget(row);
        // Width 0 means that the widget takes the size its content needs; only its position is
        // scaled then, and the row's height is not used.
        if (row.Width == 0) {
            widget->adjustSize();
            widget->move(Scaled(row.X, row.Y, 1, 1, scale_).topLeft());
        } else {
            widget->setGeometry(Scaled(row.X, row.Y, row.Width, row.Height, scale_));
        }
        // Only direct children of the window count towards its size, since the geometry of nested
        // ones is relative to their own parent.
        if (*row.Parent == '\0') {
            client |= widget->geometry();
        }
    }
    for (const LineSpec& row : LineTable()) {
        QWidget* line = Control(QString::fromLatin1(row.Name));
        // Length runs along the line, and the other side is 2 units before scaling.
        line->setGeometry(row.Vertical ? Scaled(row.X, row.Y, 2, row.Length, scale_)
                                       : Scaled(row.X, row.Y, row.Length, 2, scale_));
        if (*row.Parent == '\0') {
            client |= line->geometry();
        }
    }
    // QRect::right() is left + width - 1, hence the 1: a control at x 10 with width 100 ends at
    // 109 and needs a window 110 wide.
    setFixedSize(client.right() + 1, client.bottom() + 1);
}

// Creates the widget, connects it to the shell and enters it in controls_ under its row name,
// without placing it. The connected handlers keep a reference to the row, so the control table
// must live as long as the window.
void TForm1::BuildControl(const ControlSpec& row) {
    QWidget* parent = *row.Parent != '\0' ? Control(QString::fromLatin1(row.Parent)) : this;
    const QString caption = QString::fromLatin1(row.Caption);
    QWidget* widget = nullptr;
    switch (row.Kind) {
        case ControlKind::Group:
            widget = new QGroupBox(caption, parent);
            break;
        case ControlKind::Panel: {
            // Lowered outer and raised inner bevel: Qt draws that pair as a sunken box.
            auto* panel = new QFrame(parent);
            panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
            panel->setLineWidth(1);
            widget = panel;
            break;
        }
        case ControlKind::List: {
            auto* list = new FileListBox(parent);
            list->setFocusPolicy(Qt::StrongFocus);
            list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            if (row.OnDrop != nullptr) {
                connect(list, &FileListBox::FilesDropped, this,
                        [this, &row](const QStringList& paths) {
                            std::vector<std::string> files;
                            for (const QString& path : paths) {
                                files.push_back(FromQt(path));
                            }
                            shell_.Drop(row, files);
                        });
            } else {
                list->setAcceptDrops(false);
            }
            widget = list;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(caption, parent);
            connect(button, &QPushButton::clicked, this, [this, &row] { shell_.Click(row); });
            widget = button;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(caption, parent);
            // clicked fires for the user's clicks but not for setChecked, so writing a value from
            // the model does not start the action.
            connect(box, &QCheckBox::clicked, this, [this, &row] { shell_.Click(row); });
            widget = box;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(caption, parent);
            edit->setReadOnly(row.ReadOnly);
            if (row.Background != Face::Default) {
                QPalette palette = edit->palette();
                palette.setColor(QPalette::Base, FaceColour(row.Background));
                edit->setPalette(palette);
            }
            widget = edit;
            break;
        }
        case ControlKind::Label:
            widget = new QLabel(caption, parent);
            break;
        case ControlKind::ComboBox: {
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            for (const char* item : row.Items) {
                box->addItem(QString::fromLatin1(item));
            }
            // The first item became current when it was added. Clearing the index also clears the
            // edit text, so the caption follows it.
            box->setCurrentIndex(-1);
            box->setEditText(caption);
            widget = box;
            break;
        }
    }
    widget->setObjectName(QString::fromLatin1(row.Name));
    widget->setEnabled(row.Enabled);
    if (row.FontPoints > 0) {
        QFont font = widget->font();
        font.setPointSize(row.FontPoints);
        widget->setFont(font);
    }
    controls_.insert(widget->objectName(), widget);
}

// Gives null for a row that was never built; the callers here use the result unchecked, so they
// must pass rows of the control table.
QWidget* TForm1::Widget(const ControlSpec& row) const {
    return Control(QString::fromLatin1(row.Name));
}

ControlValue TForm1::ReadValue(const ControlSpec& control) {
    return ReadWidget(Widget(control), control.Kind);
}

void TForm1::WriteValue(const ControlSpec& control, const ControlValue& value, unsigned parts) {
    WriteWidget(Widget(control), control.Kind, value, parts);
}

void TForm1::SetEnabled(const ControlSpec& control, bool enabled) {
    Widget(control)->setEnabled(enabled);
}

// Returns true only for an explicit Yes: No is both the default and the escape button, so Enter on
// the untouched box, Escape or closing it all give false. The box still receives input during a
// busy run because it is a window of its own, which eventFilter lets pass.
bool TForm1::AskYesNo(const std::string& caption, const std::string& question) {
    QMessageBox box(QMessageBox::Question, ToQt(caption), ToQt(question),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // The question takes the mouse even while the window shows that it is busy.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = box.exec() == QMessageBox::Yes;
    QApplication::restoreOverrideCursor();
    return yes;
}

void TForm1::SetCaption(const std::string& caption) {
    setWindowTitle(ToQt(caption));
}

// Calls do not nest: a repeated value returns at once, which keeps each override cursor set here
// matched by one restore, and a single false ends the busy state.
void TForm1::SetBusy(bool busy) {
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
    // Cleared only after the waiting events have run, because eventFilter drops input only while
    // the flag is set. In the reverse order, a click made during the run would start another
    // action.
    busy_ = false;
    QApplication::restoreOverrideCursor();
}

void TForm1::CloseWindow() {
    // close() sends a close event, so a close asked for by the shell also passes through
    // closeEvent and CloseRequested.
    close();
}

void TForm1::ShowCentred() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        // Build has fixed the size, so width and height are valid before the window is shown. In
        // an available area of 1920 x 1040 at the origin, the centre is (959, 519) and an 800 x
        // 600 window moves to (559, 219).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The filter receives events for every object in the application. The type test must come
    // first, as it makes the cast valid; objects outside this window, message boxes included, are
    // passed on untouched.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this) {
        return QWidget::eventFilter(watched, event);
    }
    if (busy_ && IsUserInput(event->type())) {
        return true;  // discarded, never delivered later
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The shell gets the key before the focused control does, whichever control that is.
        shell_.KeyDown(KeyCodeOf(key->key()), ShiftStateOf(key->modifiers()));
    }
    // The key goes on to the focused control.
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A window that was never shown was not closed by the user: nothing is written.
    if (shell_.CloseRequested(isVisible())) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace morvek
