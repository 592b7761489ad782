#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "model/desktop.h"
#include "ui/common/window_shell.h"
#include "ui/common/window_toolkit.h"

namespace morvek {

// The main window in Qt: the controls built from the control table, their values read and
// written for the window shell, which runs the actions. Create() runs Init; closing the window
// by the user runs SaveIni.
class TForm1 : public QWidget, private WindowToolkit {
    Q_OBJECT

  public:
    explicit TForm1(Desktop& desktop, QWidget* parent = nullptr);
    ~TForm1() override;

    // Runs Init. Kept apart from construction so that message boxes of Init can already be
    // owned by this window.
    void Create();

    WindowModel& Model() { return shell_.Model(); }
    WindowShell& Shell() { return shell_; }
    // The widget built for a row of the control table or the line table; null for others.
    QWidget* Control(const QString& name) const { return controls_.value(name); }
    double LayoutScale() const { return scale_; }
    bool TerminateRequested() const { return shell_.TerminateRequested(); }
    bool Busy() const { return busy_; }

    void ShowCentred();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build();
    void BuildControl(const ControlSpec& row);
    QWidget* Widget(const ControlSpec& row) const;

    // WindowToolkit
    ControlValue ReadValue(const ControlSpec& control) override;
    void WriteValue(const ControlSpec& control, const ControlValue& value, unsigned parts) override;
    void SetEnabled(const ControlSpec& control, bool enabled) override;
    bool AskYesNo(const std::string& caption, const std::string& question) override;
    void SetCaption(const std::string& caption) override;
    void SetBusy(bool busy) override;
    void CloseWindow() override;

    WindowShell shell_;
    QHash<QString, QWidget*> controls_;
    double scale_ = 1.0;
    bool busy_ = false;
};

}  // namespace morvek
