#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_list.h"
#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// Before a batch of scripts starts, so that the user learns of what AviSynth can see while still
// at the desk: where the user's AviSynth can be reached, every listed .AVS file is opened with it,
// one child for the list, while the caption counts the scripts checked. Files that are missing,
// that AviSynth refuses or cannot answer for, or whose clip `unfit` finds a reason against (its
// text), are named in one box with their reasons, which asks whether to process the others.
//
// The facts for ProcessList, one per listed file; nothing when the batch is not to run (the user
// said No, or no file is left to run). Without AviSynth every file runs, unchecked.
std::optional<std::vector<EntryFacts>> CheckListedScripts(
    const BatchList& list, const WindowModel& model, Desktop& desktop,
    const std::function<std::string(const ClipFacts&)>& unfit);

}  // namespace morvek
