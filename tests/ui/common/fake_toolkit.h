#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ui/common/window_shell.h"
#include "ui/common/window_toolkit.h"

namespace morvek::test {

// A window without widgets: each control's value is kept by name, as a user would see it, and
// every call of the shell is recorded. A test plays the user by changing Values and calling
// the shell the way a toolkit does.
class FakeToolkit : public WindowToolkit {
  public:
    struct Write {
        std::string Control;
        unsigned Parts;
        friend bool operator==(const Write&, const Write&) = default;
    };

    std::map<std::string, ControlValue> Values;
    std::map<std::string, bool> Enabled;
    std::vector<Write> Writes;
    std::vector<std::string> Captions;
    std::vector<bool> BusyChanges;
    std::vector<bool> StoppableChanges;
    std::vector<std::string> Questions;
    std::deque<bool> Answers;  // the user's answers; without one, No
    WindowShell* Shell = nullptr;
    int CloseRequests = 0;
    bool Closed = false;

    ControlValue ReadValue(const ControlSpec& control) override { return Values[control.Name]; }
    void WriteValue(const ControlSpec& control, const ControlValue& value,
                    unsigned parts) override {
        Writes.push_back({control.Name, parts});
        ControlValue& shown = Values[control.Name];
        if (parts & kTextPart) {
            shown.Text = value.Text;
        }
        if (parts & kLinesPart) {
            shown.Lines = value.Lines;
        }
        if (parts & kCheckedPart) {
            shown.Checked = value.Checked;
        }
        if (parts & kItemsPart) {
            shown.Items = value.Items;
        }
        if (parts & kItemIndexPart) {
            shown.ItemIndex = value.ItemIndex;
        }
    }
    void SetEnabled(const ControlSpec& control, bool enabled) override {
        Enabled[control.Name] = enabled;
    }
    bool AskYesNo(const std::string&, const std::string& question) override {
        Questions.push_back(question);
        if (Answers.empty()) {
            return false;
        }
        const bool yes = Answers.front();
        Answers.pop_front();
        return yes;
    }
    void SetCaption(const std::string& caption) override { Captions.push_back(caption); }
    void SetBusy(bool busy) override { BusyChanges.push_back(busy); }
    void SetStoppable(bool stoppable) override { StoppableChanges.push_back(stoppable); }
    // As a toolkit does: the close goes through the shell's rule.
    void CloseWindow() override {
        ++CloseRequests;
        Closed = Closed || Shell->CloseRequested(true);
    }
};

}  // namespace morvek::test
