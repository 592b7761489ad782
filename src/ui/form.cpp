/*
 * Builds a fixed-size Qt window from the control and line tables and runs clicks, drops and key
 * presses as actions on one window model. RunAction is the path they share: the bound widgets are
 * copied into the model, the action works on the model and an ActionDesktop, and the model is
 * copied back. ActionDesktop forwards to the injected desktop and on the way keeps the caption,
 * the end request and the count of running programs up to date. The running_ flag admits one
 * action at a time, and Build has to come before any copying because it fills the widget bindings.
 */
#include "ui/form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "base/path.h"
#include "config/init.h"
#include "model/actions.h"
#include "ui/binding.h"
#include "ui/file_list_box.h"
#include "ui/window_look.h"

namespace morvek {

namespace {

constexpr const char* kErrorCaption = "Morvek";

// Default gives an invalid QColor; BuildControl tests for Default before it calls this, so that
// colour never reaches a palette.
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

// Collects the held modifiers as bits, so Shift with Ctrl gives kShift | kCtrl; other modifiers,
// such as the keypad flag, are dropped.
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
    // Qt::Key_A is 0x41 and passes unchanged. Qt::Key_F1 is 0x01000030 and becomes 0; without the
    // range check the cast would cut it to 0x30, the digit 0.
    return key >= 0x20 && key <= 0x7E ? static_cast<uint16_t>(key) : 0;
}

}  // namespace

// Batch "Audio", entry 2 of 5, step "encoding" and file talk.avi give the window caption followed
// by " - Audio 2/5: encoding talk.avi". A Total of 0 leaves out the counter, and an empty File
// leaves out the name.
QString ProgressCaption(const Progress& progress) {
    QString caption =
        QString::fromLatin1(kWindowCaption) + QStringLiteral(" - ") + ToQt(progress.Batch);
    if (progress.Total > 0) {
        caption += QStringLiteral(" %1/%2").arg(progress.Entry).arg(progress.Total);
    }
    caption += QStringLiteral(": ") + ToQt(progress.Step);
    if (!progress.File.empty()) {
        caption += QLatin1Char(' ') + ToQt(ExtractFileName(progress.File));
    }
    return caption;
}

// What the actions see as their Desktop: the injected one, plus what the window itself does
// while an outside program runs (caption, busy state) and the note of a requested end.
class TForm1::ActionDesktop : public Desktop {
  public:
    ActionDesktop(TForm1& form, Desktop& inner) : form_(form), inner_(inner) {}

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog& dialog) override {
        return inner_.ShowOpenDialog(dialog);
    }
    void ShowMessage(const std::string& caption, const std::string& text) override {
        inner_.ShowMessage(caption, text);
    }
    void Terminate() override {
        // Set before the inner call, so the request is on record whatever that call does.
        form_.terminateRequested_ = true;
        inner_.Terminate();
    }
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override {
        // The window repaints while it waits: show what the action has done so far.
        form_.CopyBack();
        // stepShown_ holds from the first ReportProgress until ShowIdleCaption, so a batch's step
        // caption is not overwritten here.
        if (!form_.stepShown_) {
            // The indexer runs without a progress report of its own.
            form_.setWindowTitle(QString::fromLatin1(kWindowCaption) +
                                 QStringLiteral(" - indexing"));
        }
        ++form_.programsRunning_;
        // The destructor lowers the count on a normal return and on an exception alike; a count
        // left above zero would make closeEvent refuse every later close.
        struct Done {
            int& count;
            ~Done() { --count; }
        } done{form_.programsRunning_};
        return inner_.ExecuteAndWait(commandLine, currentDir, showMinimized, wait);
    }
    void ReportProgress(const Progress& progress) override {
        form_.stepShown_ = true;
        form_.setWindowTitle(ProgressCaption(progress));
        inner_.ReportProgress(progress);
    }
    void ReportIdle() override {
        form_.ShowIdleCaption();
        inner_.ReportIdle();
    }
    std::string ProgramFolder() override { return inner_.ProgramFolder(); }

  private:
    TForm1& form_;
    // Held by reference, so the desktop passed to TForm1 must outlive the form.
    Desktop& inner_;
};

// The order matters: Build fills bound_, then CopyBack shows the model's initial values. Init goes
// last through RunAction, which begins by reading the widgets, so they must already hold the
// model's values rather than the table's captions.
TForm1::TForm1(Desktop& desktop, QWidget* parent)
    : QWidget(parent), desktop_(std::make_unique<ActionDesktop>(*this, desktop)) {
    Build();
    CopyBack();
    // Installed on the application because key presses are delivered to the focused child, not to
    // the form.
    qApp->installEventFilter(this);
    RunAction([](WindowModel& model, Desktop& desk) { Init(model, desk); });
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
}

// Works in two passes: all widgets are created first, then placed, because the layout scale is
// measured over the finished set.
void TForm1::Build() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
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
        QWidget* widget = Control(QString::fromLatin1(row.Name));
        // A row without a width takes its size from its content; only its position is scaled.
        if (row.Width == 0) {
            widget->adjustSize();
            widget->move(Scaled(row.X, row.Y, 1, 1, scale_).topLeft());
        } else {
            widget->setGeometry(Scaled(row.X, row.Y, row.Width, row.Height, scale_));
        }
        // Children have coordinates relative to their parent, so only top-level widgets may widen
        // the client area.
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
    // QRect::right() is left + width - 1: a rectangle from 0 with width 300 has right 299, hence
    // the + 1.
    setFixedSize(client.right() + 1, client.bottom() + 1);
}

void TForm1::BuildControl(const ControlSpec& row) {
    // The parent is looked up by name among the widgets built so far, so the table must list a
    // parent before its children.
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
                // The function pointer is captured by value because the connection outlives this
                // call.
                const DropAction drop = row.OnDrop;
                connect(
                    list, &FileListBox::FilesDropped, this, [this, drop](const QStringList& paths) {
                        std::vector<std::string> files;
                        for (const QString& path : paths) {
                            files.push_back(FromQt(path));
                        }
                        RunAction([drop, files](WindowModel& m, Desktop& d) { drop(m, d, files); });
                    });
            } else {
                list->setAcceptDrops(false);
            }
            widget = list;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(caption, parent);
            if (row.OnClick != nullptr) {
                const ClickAction click = row.OnClick;
                connect(button, &QPushButton::clicked, this, [this, click] { RunAction(click); });
            }
            widget = button;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(caption, parent);
            if (row.OnClick != nullptr) {
                const ClickAction click = row.OnClick;
                // Unlike toggled, clicked is not emitted when code calls setChecked, so only the
                // user's clicks start the action.
                connect(box, &QCheckBox::clicked, this, [this, click] { RunAction(click); });
            }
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
            // Qt selects the first item added to an empty box. Clearing the selection also clears
            // the edit text, so the caption is set afterwards.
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
    // Rows without a model entry stay out of bound_ and are never copied either way.
    if (!std::holds_alternative<std::monostate>(row.Entry)) {
        bound_.emplace_back(widget, row.Entry);
    }
}

void TForm1::CopyIn() {
    for (const auto& [widget, entry] : bound_) {
        CopyIntoModel(widget, entry, model_);
    }
}

void TForm1::CopyBack() {
    for (const auto& [widget, entry] : bound_) {
        CopyFromModel(widget, entry, model_);
    }
}

void TForm1::ShowIdleCaption() {
    stepShown_ = false;
    setWindowTitle(QString::fromLatin1(kWindowCaption));
}

// A call made while an action runs, for instance from events handled during a wait, is dropped,
// not queued.
void TForm1::RunAction(const Action& action) {
    if (running_) {
        return;
    }
    running_ = true;
    CopyIn();
    std::string failure;
    bool failed = false;
    try {
        action(model_, *desktop_);
    } catch (const std::exception& error) {
        failed = true;
        failure = error.what();
    }
    // Also reached after an exception, so the window shows what the action changed before it
    // failed.
    CopyBack();
    ShowIdleCaption();
    if (failed) {
        // running_ is still set here, so no other action starts and no close is accepted while the
        // message is up.
        desktop_->ShowMessage(kErrorCaption, failure);
    }
    running_ = false;
}

void TForm1::ShowCentred() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        // A 400 by 300 window is placed 200 left of and 150 above the centre of the available
        // area.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees events for the whole application. The widget test must precede the cast, and
    // the window test leaves out keys typed in other windows.
    if (event->type() == QEvent::KeyPress && !running_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const uint16_t code = KeyCodeOf(key->key());
        const unsigned shift = ShiftStateOf(key->modifiers());
        // Runs before the focused control receives the key, so the model holds the text without
        // the new character.
        RunAction([code, shift](WindowModel& model, Desktop&) { RenameAVS(model, code, shift); });
    }
    // The key goes on to the focused control.
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Nothing may end the window under a running action or program.
    if (running_ || programsRunning_ > 0) {
        event->ignore();
        return;
    }
    // A window that was never shown was not closed by the user: nothing is written.
    if (isVisible()) {
        // RunAction copies the widgets into the model first, so SaveIni works on what the user
        // last entered.
        RunAction([](WindowModel& model, Desktop& desk) { SaveIni(model, desk); });
    }
    event->accept();
}

}  // namespace morvek
