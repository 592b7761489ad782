#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "model/desktop.h"
#include "model/window_model.h"
#include "ui/control_table.h"

namespace morvek {

// The window's caption while an outside program runs for `progress`.
QString ProgressCaption(const Progress& progress);

// The main window: built from the control table, bound to a WindowModel, and the one place where
// actions run. Creating it runs Init; closing it by the user runs SaveIni.
class TForm1 : public QWidget {
    Q_OBJECT

  public:
    using Action = std::function<void(WindowModel&, Desktop&)>;

    explicit TForm1(Desktop& desktop, QWidget* parent = nullptr);
    ~TForm1() override;

    WindowModel& Model() { return model_; }
    // The widget built for a row of the control table or the line table; null for others.
    QWidget* Control(const QString& name) const { return controls_.value(name); }
    double LayoutScale() const { return scale_; }
    // Whether an action asked the application to end (Init without its configuration file).
    bool TerminateRequested() const { return terminateRequested_; }
    bool ProgramRunning() const { return programsRunning_ > 0; }

    // Copies the widgets into the model, runs `action`, shows any error it raises in a message
    // box, and copies the model back, so that what it changed before failing stays changed.
    // Does nothing while another action runs.
    void RunAction(const Action& action);

    void ShowCentred();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    class ActionDesktop;

    void Build();
    void BuildControl(const ControlSpec& row);
    void CopyIn();
    void CopyBack();
    void ShowIdleCaption();

    std::unique_ptr<ActionDesktop> desktop_;
    WindowModel model_;
    QHash<QString, QWidget*> controls_;
    std::vector<std::pair<QWidget*, ModelEntry>> bound_;
    double scale_ = 1.0;
    bool running_ = false;
    bool terminateRequested_ = false;
    bool stepShown_ = false;
    int programsRunning_ = 0;
};

}  // namespace morvek
