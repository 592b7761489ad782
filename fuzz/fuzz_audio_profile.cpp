// The encoder's command line from an audio profile: profile, input name and output name
// (NUL-separated). Read back by the command-line rules, the line is the program and one argument
// per word of the profile; a word without % stays as it is, a word that is only %in or %out
// becomes the name; names that are the placeholders themselves give back the profile's words
// (a name put in is never searched again).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/audio.h"
#include "fuzz_desktop.h"
#include "runner/command_line.h"

namespace {

using morvek::fuzz::Fail;

const std::string kProgram = "C:\\Morvek\\BeSweet.exe";

std::vector<std::string> Fields(std::string_view text) {
    std::vector<std::string> fields;
    while (fields.size() < 2) {
        const size_t end = text.find('\0');
        if (end == std::string_view::npos) {
            break;
        }
        fields.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    fields.emplace_back(text);
    fields.resize(3);
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto fields = Fields(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string& profile = fields[0];
    const std::string& in = fields[1];
    const std::string& out = fields[2];
    if (out.find('\0') != std::string::npos) {
        return 0;  // no command line holds a NUL
    }

    std::vector<std::string> words = morvek::SplitCommandLine("x " + profile);
    words.erase(words.begin());

    const auto args =
        morvek::SplitCommandLine(morvek::EncoderCommandLine(kProgram, profile, in, out));
    if (args.size() != words.size() + 1 || args[0] != kProgram) {
        Fail("the program, then one argument per word of the profile", profile);
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::string& arg = args[i + 1];
        const std::string expected = word == "%in" ? in : word == "%out" ? out : word;
        if ((word.find('%') == std::string::npos || word == "%in" || word == "%out") &&
            arg != expected) {
            Fail("a word without placeholders stays, a placeholder word becomes the name", arg);
        }
    }
    const auto same =
        morvek::SplitCommandLine(morvek::EncoderCommandLine(kProgram, profile, "%in", "%out"));
    if (std::vector<std::string>(same.begin() + 1, same.end()) != words) {
        Fail("the placeholders put in for themselves give the profile's words", profile);
    }
    return 0;
}
