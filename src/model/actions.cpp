#include "model/actions.h"

#include "base/path.h"

namespace morvek {

void Clear(WindowModel& model) {
    model.Memo1.Lines.Clear();
}

void AddToSource(WindowModel& model) {
    model.Edit2.Enabled = !model.CheckBox7.Checked;
}

void RenameAVS(WindowModel& model, uint16_t key, unsigned shift) {
    constexpr uint16_t kKeyR = 82;
    if (key == kKeyR && shift == kCtrl) {
        model.Edit2.Text = ChangeFileExt(model.Edit1.Text, ".AVS");
    }
}

}  // namespace morvek
