#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvek {

// A walk along one line of a script this program wrote, taking its pieces in the exact form they
// were written; a piece of any other form is not taken.
class ScriptCursor {
  public:
    explicit ScriptCursor(std::string_view line) : rest_(line) {}

    bool AtEnd() const { return rest_.empty(); }

    // `expected`, as it stands.
    bool Take(std::string_view expected);

    // A decimal integer as IntToStr writes it (a minus sign only where `negative` allows, no
    // leading zeros) within AviSynth's 32-bit integers.
    std::optional<int64_t> TakeInteger(bool negative);

    // A string literal in a form ScriptString writes, as its text.
    std::optional<std::string> TakeString();

  private:
    std::string_view rest_;
};

}  // namespace morvek
