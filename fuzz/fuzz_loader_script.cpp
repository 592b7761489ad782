// The loader script and the script strings in it. The first byte chooses what the rest is:
// even: program folder, project base and audio name (NUL-separated) for the writer: every script
//   the writer gives is recognised, as opening the project it was written for; a name the
//   script string takes reads back as itself, and only the names no literal can hold are refused.
// odd: a script text for the recogniser: a project it names ends in .D2V and stands in the text
//   as a literal of its own; a literal it reads, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "fuzz_desktop.h"
#include "script/mpeg_index.h"
#include "script/script_string.h"

namespace {

using morvek::fuzz::Fail;

std::vector<std::string> Fields(std::string_view text, size_t count) {
    std::vector<std::string> fields;
    while (fields.size() + 1 < count) {
        const size_t end = text.find('\0');
        if (end == std::string_view::npos) {
            break;
        }
        fields.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    fields.emplace_back(text);
    fields.resize(count);
    return fields;
}

// Whether any literal can hold the name unchanged: "name" for a name without quotes,
// """name""" when it neither holds """ nor ends in a quote (the parser runs a closing """ over
// further quotes).
bool Writable(std::string_view name) {
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return false;
    }
    return name.find('"') == std::string_view::npos ||
           (name.find("\"\"\"") == std::string_view::npos && !name.ends_with('"'));
}

void CheckString(std::string_view name) {
    std::string literal;
    try {
        literal = morvek::ScriptString(name);
    } catch (const morvek::UnsafeNameError&) {
        if (Writable(name)) {
            Fail("only a name that no literal holds is refused", std::string(name));
        }
        return;
    }
    if (!Writable(name)) {
        Fail("a name that no literal holds is refused", literal);
    }
    if (morvek::ScriptStringValue(literal) != name) {
        Fail("a script string reads back as the name", literal);
    }
}

void CheckWriter(const std::vector<std::string>& fields) {
    const std::string& folder = fields[0];
    const std::string& base = fields[1];
    const std::string& audio = fields[2];
    for (const auto& name : fields) {
        CheckString(name);
    }
    std::string script;
    try {
        script = morvek::LoaderScript(folder, base, audio);
    } catch (const morvek::ConversionError&) {
        return;  // a delay in the audio name that is no integer
    } catch (const morvek::UnsafeNameError&) {
        return;
    }
    const auto project = morvek::LoaderScriptProject(script);
    if (project != base + ".D2V") {
        Fail("a written loader script is recognised as opening its project",
             script + "\n--\n" + project.value_or("(none)"));
    }
}

void CheckReader(std::string_view script) {
    if (const auto project = morvek::LoaderScriptProject(script)) {
        if (!project->ends_with(".D2V") ||
            script.find("(" + morvek::ScriptString(*project) + ")") == std::string_view::npos) {
            Fail("a recognised project is a .D2V named by a literal of the script", *project);
        }
    }
    // Any call's argument taken as a literal.
    const size_t open = script.find('(');
    const size_t close = script.rfind(')');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
        if (const auto value =
                morvek::ScriptStringValue(script.substr(open + 1, close - open - 1))) {
            std::string again;
            try {
                again = morvek::ScriptString(*value);
            } catch (const morvek::UnsafeNameError&) {
                return;
            }
            if (morvek::ScriptStringValue(again) != value) {
                Fail("a literal read and written again reads the same", *value);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        CheckWriter(Fields(rest, 3));
    } else {
        CheckReader(rest);
    }
    return 0;
}
