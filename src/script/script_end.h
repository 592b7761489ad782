#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvek {

// What keeps lines added at the end of an AviSynth script from ever running: "return" when its
// last statement returns, "__END__" when the parser stops reading there. Nothing otherwise.
// Comments, strings and continued lines are read as AviSynth reads them.
std::optional<std::string> ScriptEndStatement(std::string_view script);

}  // namespace morvek
