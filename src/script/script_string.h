#pragma once

#include <string>
#include <string_view>

namespace morvek {

// A path as an AviSynth string literal: "path" normally, """path""" when it holds a quote.
// A path that no literal can hold unchanged (a line break, a NUL, or a quote where the
// triple-quoted form would end early) throws UnsafeNameError.
std::string ScriptString(std::string_view path);

}  // namespace morvek
