// The audio delay in a demuxed audio file's name, from the name to the DelayAudio line of the
// loader script. The seconds are checked against printf's rounding, and every path written into
// the script is read back as AviSynth reads a string literal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/text.h"
#include "fuzz_desktop.h"
#include "script/mpeg_index.h"
#include "script/script_string.h"

namespace {

using morvek::fuzz::Fail;

std::string ReferenceSeconds(int32_t milliseconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", milliseconds / 1000.0);
    return buffer;
}

// The text an AviSynth literal stands for: "text" holds no quote; """text""" ends at the first
// triple quote. Nothing when the literal is not exactly one string.
std::optional<std::string> ReadLiteral(std::string_view literal) {
    if (literal.find_first_of("\r\n") != std::string_view::npos) {
        return std::nullopt;
    }
    if (literal.size() >= 6 && literal.starts_with("\"\"\"")) {
        const size_t close = literal.find("\"\"\"", 3);
        if (close != literal.size() - 3) {
            return std::nullopt;
        }
        return std::string(literal.substr(3, close - 3));
    }
    if (literal.size() >= 2 && literal.front() == '"' &&
        literal.find('"', 1) == literal.size() - 1) {
        return std::string(literal.substr(1, literal.size() - 2));
    }
    return std::nullopt;
}

void CheckLiteral(const std::string& path) {
    std::string literal;
    try {
        literal = morvek::ScriptString(path);
    } catch (const morvek::UnsafeNameError&) {
        return;
    }
    if (ReadLiteral(literal) != path) {
        Fail("a script string reads back as the path", path + "\n--\n" + literal);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    if (size >= 4) {
        int32_t milliseconds;
        std::memcpy(&milliseconds, data, sizeof milliseconds);
        if (morvek::DelaySeconds(milliseconds) != ReferenceSeconds(milliseconds)) {
            Fail("seconds by ##0.000", std::to_string(milliseconds));
        }
    }

    const std::string delay = morvek::ParseAudioDelay(path);
    if (path.find("DELAY") == std::string::npos && delay != "0") {
        Fail("no DELAY in the name means no delay", path);
    }
    CheckLiteral(path);

    std::string script;
    try {
        script = morvek::LoaderScript("/opt/morvek/", "/video/film", path);
    } catch (const morvek::ConversionError&) {
        if (morvek::StrToIntDef(delay, 1) == morvek::StrToIntDef(delay, 2)) {
            Fail("only a delay that is no integer is refused", delay);
        }
        return 0;
    } catch (const morvek::UnsafeNameError&) {
        return 0;
    }
    if (path == "Not_Found") {
        return 0;
    }
    const std::string seconds = ReferenceSeconds(morvek::StrToInt(delay));
    if (script.find("\r\nDelayAudio(" + seconds + ")\r\n") == std::string::npos) {
        Fail("the script delays the audio by the name's delay", script);
    }
    const std::string dub = "\r\nA = MPASource(";
    const size_t at = script.find(dub);
    const size_t end = script.find(")\r\nAudioDub(V,A)\r\n", at);
    if (at == std::string::npos || end == std::string::npos ||
        ReadLiteral(std::string_view(script).substr(at + dub.size(), end - at - dub.size())) !=
            path) {
        Fail("the script opens exactly the named audio", script);
    }
    return 0;
}
