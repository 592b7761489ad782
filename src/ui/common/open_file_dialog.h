#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// The texts that the system's open-file dialog takes and gives, without the dialog itself, so
// that every build can test them.

// "Video File(s)|*.AVI;*.AVS" as the system's open-file dialog takes a filter: the description
// and the patterns of each choice that ParseFilter finds, each ended by a zero byte, with one more
// zero byte at the end (two for a filter without choices).
std::string DialogFilter(std::string_view filter);

// The files chosen in an Explorer-style dialog that may select several: one full path, or the
// folder followed by the file names, each ended by a zero byte, the whole ended by another.
// Reading stops at that empty name or at the end of `buffer`, whichever comes first. The same in
// the system's 8-bit text and in UTF-16, as its W dialog gives the names.
std::vector<std::string> SelectedFiles(std::string_view buffer);
std::vector<std::wstring> SelectedFiles(std::wstring_view buffer);

}  // namespace morvek
