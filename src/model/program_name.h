#pragma once

namespace morvek {

// The program's name: the caption of every message box it shows, and the start of its window's
// caption.
inline constexpr char kProgramName[] = "Morvek";

}  // namespace morvek
