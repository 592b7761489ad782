#include "script/script_string.h"

#include "base/errors.h"

namespace morvek {

std::string ScriptString(std::string_view path) {
    if (path.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw UnsafeNameError("Der Name kann nicht in ein Skript geschrieben werden: " +
                              std::string(path));
    }
    if (path.find('"') == std::string_view::npos) {
        return "\"" + std::string(path) + "\"";
    }
    // A triple-quoted literal ends at the first """, so the name may neither hold one nor end in a
    // quote.
    if (path.find("\"\"\"") != std::string_view::npos || path.back() == '"') {
        throw UnsafeNameError("Der Name kann nicht in ein Skript geschrieben werden: " +
                              std::string(path));
    }
    return "\"\"\"" + std::string(path) + "\"\"\"";
}

}  // namespace morvek
