#include "ui/common/window_caption.h"

#include "base/path.h"
#include "model/program_name.h"
#include "morvek_version.h"

namespace morvek {

const std::string& WindowCaption() {
    static const std::string caption = std::string(kProgramName) + " V" MORVEK_VERSION;
    return caption;
}

std::string ProgressCaption(const Progress& progress) {
    std::string caption = WindowCaption() + " - " + progress.Batch;
    if (progress.Total > 0) {
        caption += " " + std::to_string(progress.Entry) + "/" + std::to_string(progress.Total);
    }
    caption += ": " + progress.Step;
    if (!progress.File.empty()) {
        caption += " " + ExtractFileName(progress.File);
    }
    return caption;
}

}  // namespace morvek
