#pragma once

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Save" of the script group: composes the AviSynth script from the model and writes it.
void SaveAVS(WindowModel& model, Desktop& desktop);

}  // namespace morvek
