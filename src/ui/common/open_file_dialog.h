#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// "Video File(s)|*.AVI;*.AVS" as the system's open-file dialog takes a filter: the same pairs
// separated by zero bytes, with one more zero byte at the end.
std::string DialogFilter(std::string_view filter);

// The files chosen in an Explorer-style dialog that may select several: one full path, or the
// folder followed by the file names, each ended by a zero byte, the whole ended by another.
std::vector<std::string> SelectedFiles(const char* buffer);

}  // namespace morvek
