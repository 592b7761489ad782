#include "ui/common/window_caption.h"

#include "base/path.h"
#include "base/text.h"
#include "model/program_name.h"
#include "morvek_version.h"

namespace morvek {

namespace {

// An estimate is shown no finer than it can be: in steps of 5 seconds below a minute, of 10
// seconds below ten minutes, else of whole minutes; never as nothing left while work remains.
int64_t RoundedEstimate(int64_t seconds) {
    const int64_t step = seconds < 60 ? 5 : seconds < 600 ? 10 : 60;
    const int64_t rounded = (seconds + step / 2) / step * step;
    return rounded > 0 ? rounded : step;
}

}  // namespace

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
    if (progress.SecondsLeft && *progress.SecondsLeft >= 0) {
        caption += " - about " + ClockTime(RoundedEstimate(*progress.SecondsLeft)) + " left";
    }
    return caption;
}

}  // namespace morvek
