#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// The names of the entries of `folder` (files and folders alike) that match `prefix` + "*" +
// `suffix` as the Windows listing matches such a pattern: letters without regard to ASCII case,
// the star standing for any text, the empty one included. In the order the system lists them.
// `folder` is empty or ends with its separator; empty means the current folder. None when the
// folder cannot be listed.
std::vector<std::string> ListMatching(const std::string& folder, std::string_view prefix,
                                      std::string_view suffix);

}  // namespace morvek
