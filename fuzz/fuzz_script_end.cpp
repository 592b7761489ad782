// The script-end scanner over any script text. Properties: the answer is "return" or "__END__"
// only when the text holds that word (in any case); a comment line added at the end or the start
// changes nothing (whatever open string or comment the script ends in, the line stays inside it
// or holds no code); CR LF line ends read as LF ones; text after an __END__ that the scanner
// found changes nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "fuzz_desktop.h"
#include "script/script_end.h"

namespace {

using morvek::fuzz::Fail;

std::string Show(const std::optional<std::string>& end) {
    return end.value_or("(nothing)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    const auto end = morvek::ScriptEndStatement(script);
    if (end && *end != "return" && *end != "__END__") {
        Fail("the answer is return or __END__", *end);
    }
    if (end &&
        morvek::AsciiUpperCase(script).find(morvek::AsciiUpperCase(*end)) == std::string::npos) {
        Fail("the answer's word stands in the script", *end);
    }
    const auto again = [&](const std::string& changed, const char* what) {
        const auto other = morvek::ScriptEndStatement(changed);
        if (other != end) {
            Fail(what, Show(end) + " became " + Show(other));
        }
    };
    again(script + "\n# return __END__", "a comment line at the end changes nothing");
    again("# return __END__\n" + script, "a comment line at the start changes nothing");
    std::string crlf;
    for (const char c : script) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    again(crlf, "CR LF line ends read as LF ones");
    if (end == "__END__") {
        again(script + "\nreturn last\n\"", "text after __END__ changes nothing");
    }
    return 0;
}
