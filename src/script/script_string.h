#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvek {

// A path as an AviSynth string literal: "path" normally, """path""" when it holds a quote.
// A path that no literal can hold unchanged (a line break, a NUL, or a quote where the
// triple-quoted form would end early) throws UnsafeNameError.
std::string ScriptString(std::string_view path);

// The text of a literal as ScriptString writes it; nothing for any other text.
std::optional<std::string> ScriptStringValue(std::string_view literal);

}  // namespace morvek
