#include "script/source_selection.h"

#include <array>
#include <string_view>

#include "base/path.h"
#include "base/text.h"
#include "model/actions.h"
#include "script/mpeg_index.h"
#include "script/script_check.h"

namespace morvek {

namespace {

// Streams the indexer reads. ".MPEG" is not among them and goes onto the list as it is.
bool IsMpegKind(std::string_view kind) {
    constexpr std::array<std::string_view, 4> kMpegKinds = {".MPG", ".VOB", ".MPV", ".M2V"};
    for (const auto mpeg : kMpegKinds) {
        if (kind == mpeg) {
            return true;
        }
    }
    return false;
}

}  // namespace

void AVIBrowser(WindowModel& model, Desktop& desktop) {
    const auto files = desktop.ShowOpenDialog(model.SourceDialog);
    if (!files) {
        return;
    }
    TakeSources(model, desktop, *files);
}

void TakeSources(WindowModel& model, Desktop& desktop, const std::vector<std::string>& files) {
    if (files.empty()) {
        return;
    }
    CheckFileNames(files);
    const std::string& firstFile = files.front();
    const std::string kind = AsciiUpperCase(ExtractFileExt(firstFile));
    TextList& sources = model.Sources.Lines;
    const bool addToSourceBefore = model.AddToSourceScript.Enabled;
    model.AddToSourceScript.Enabled = kind == ".AVS";

    if (!IsMpegKind(kind)) {
        AddFileNames(sources, files);
        model.ScriptPath.Text = ChangeFileExt(firstFile, ".AVS");
        model.SourceFolder = ExtractFilePath(firstFile);
        return;
    }

    const std::string scriptPath = ChangeFileExt(firstFile, ".AVS");
    model.AddToSourceScript.Enabled = true;
    TextList before = sources;
    AddFileNames(sources, files);
    // Earlier entries of the list are indexed together with the new ones.
    const std::optional<std::string> inputs = IndexerInputs(sources.Lines(), desktop);
    if (!inputs) {
        sources = std::move(before);
        model.AddToSourceScript.Enabled = addToSourceBefore;
        return;
    }
    if (const StartFailures failures = GenerateAVS(*inputs, scriptPath, desktop);
        !failures.Empty()) {
        // No loader script to stand for the streams: the list is as it was before.
        sources = std::move(before);
        model.AddToSourceScript.Enabled = addToSourceBefore;
        failures.Report(desktop, "No loader script was written; the source list is as it was.");
        return;
    }
    // The loader script stands for the streams from now on.
    sources.Clear();
    sources.Add(scriptPath);
    OpenWrittenScript(scriptPath, desktop);
}

}  // namespace morvek
