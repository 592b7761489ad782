#pragma once

#include <memory>

#include <QHash>
#include <QString>
#include <QWidget>

class QPushButton;
class QScrollArea;

#include "model/desktop.h"
#include "ui/common/window_shell.h"
#include "ui/common/window_toolkit.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/window_look.h"

namespace morvek {

// The main window in Qt: the controls built from the control table, their values read and
// written for the window shell, which runs the actions. Create() runs Init; closing the window
// by the user runs SaveIni.
class QtMainWindow : public QWidget, private WindowToolkit {
    Q_OBJECT

  public:
    explicit QtMainWindow(Desktop& desktop, QWidget* parent = nullptr);
    ~QtMainWindow() override;

    // Runs Init. Kept apart from construction so that message boxes of Init can already be
    // owned by this window.
    void Create();

    WindowModel& Model() { return shell_.Model(); }
    WindowShell& Shell() { return shell_; }
    // The widget built for a row of the control table or the line table; null for others.
    QWidget* Control(const QString& name) const { return controls_.value(name); }
    double LayoutScale() const { return scale_; }
    // The font family the captions are shown in.
    const QString& Face() const { return face_; }
    bool TerminateRequested() const { return shell_.TerminateRequested(); }
    bool Busy() const { return busy_; }

    // Shows the window in the middle of its screen's available area, title bar included; on a
    // screen too small for it, it takes the area there is and its content scrolls.
    void ShowPlaced();
    // The same for a window already shown.
    void Place();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build();
    void BuildControl(const ControlSpec& row);
    QWidget* Widget(const ControlSpec& row) const;
    void FitTo(QSize size);
    // Whether input that reaches the busy window still goes through: Esc and the stop button.
    bool PassesWhileBusy(QObject* watched, QEvent* event) const;

    // WindowToolkit
    ControlValue ReadValue(const ControlSpec& control) override;
    void WriteValue(const ControlSpec& control, const ControlValue& value, unsigned parts) override;
    void SetEnabled(const ControlSpec& control, bool enabled) override;
    bool AskYesNo(const std::string& caption, const std::string& question) override;
    void SetCaption(const std::string& caption) override;
    void SetBusy(bool busy) override;
    void SetStoppable(bool stoppable) override;
    void CloseWindow() override;

    CheckBoxStyle checkBoxStyle_;
    WindowShell shell_;
    QHash<QString, QWidget*> controls_;
    QWidget* client_ = nullptr;  // every control; scrolled on small screens
    QScrollArea* scroll_ = nullptr;
    QPushButton* stop_ = nullptr;  // shown while a batch runs that may be stopped
    bool framed_ = false;
    QString face_;
    double scale_ = 1.0;
    bool busy_ = false;
};

// Creates the main window on `desktop` and runs Init, with every dialog and message box of the
// desktop owned by the window from the start: the warning of a missing configuration file too.
std::unique_ptr<QtMainWindow> CreateMainWindow(QtDesktop& desktop);

}  // namespace morvek
