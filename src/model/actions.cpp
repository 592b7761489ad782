/*
 * Small window actions that change only the model or list handed to them.
 */
#include "model/actions.h"

#include "base/errors.h"
#include "base/path.h"

namespace morvek {

void Clear(WindowModel& model) {
    model.Sources.Lines.Clear();
}

void AddToSource(WindowModel& model) {
    model.ScriptPath.Enabled = !model.AddToSourceScript.Checked;
}

void CheckFileNames(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (file.find_first_of("\r\n") != std::string::npos) {
            throw UnsafeNameError("Der Dateiname enthält einen Zeilenumbruch: " + file);
        }
    }
}

void AddFileNames(TextList& list, const std::vector<std::string>& files) {
    // The whole selection is checked before the first Add, so a refused one leaves the list as it
    // was.
    CheckFileNames(files);
    for (const std::string& file : files) {
        list.Add(file);
    }
}

void RenameAVS(WindowModel& model, uint16_t key, unsigned shift) {
    constexpr uint16_t kKeyR = 82;
    // Compared for equality, not as a bit test: Ctrl+Shift+R gives 4 + 1 = 5, which is not kCtrl.
    if (key == kKeyR && shift == kCtrl) {
        model.ScriptPath.Text = ChangeFileExt(model.JobFile.Text, ".AVS");
    }
}

}  // namespace morvek
