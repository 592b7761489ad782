#include "ui/common/window_caption.h"

#include "base/path.h"

namespace morvek {

std::string ProgressCaption(const Progress& progress) {
    std::string caption = std::string(kWindowCaption) + " - " + progress.Batch;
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
