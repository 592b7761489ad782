// Command lines: the input is a program and its arguments separated by NUL bytes. Whatever they
// hold, writing them into one line and reading it back by the outside programs' rules gives them
// back unchanged; and any line at all reads back the same after one more round.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "fuzz_desktop.h"
#include "runner/command_line.h"

namespace {

using morvek::fuzz::Fail;
using Args = std::vector<std::string>;

std::string Show(const Args& args) {
    std::string text;
    for (const auto& arg : args) {
        text += "[" + arg + "]";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Any text read as a line: the program name never keeps a quote, and the program and its
    // arguments survive a round.
    const Args read = morvek::SplitCommandLine(input);
    if (read.empty()) {
        Fail("a line always has a program");
    }
    if (read[0].find('"') != std::string::npos) {
        Fail("the program name loses its quotes", read[0]);
    }
    if (morvek::SplitCommandLine(morvek::JoinCommandLine(read)) != read) {
        Fail("split(join(split(x))) == split(x)", Show(read));
    }

    Args args;
    size_t start = 0;
    for (;;) {
        const size_t nul = input.find('\0', start);
        args.emplace_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
        if (nul == std::string_view::npos) {
            break;
        }
        start = nul + 1;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        if (morvek::SplitCommandLine("p " + morvek::QuoteArgument(args[i])) != Args{"p", args[i]}) {
            Fail("split(quote(x)) == x", args[i]);
        }
    }
    if (args[0].find('"') != std::string::npos) {
        try {
            morvek::JoinCommandLine(args);
        } catch (const morvek::UnsafeNameError&) {
            return 0;
        }
        Fail("a program path with a quote is refused", args[0]);
    }
    if (morvek::SplitCommandLine(morvek::JoinCommandLine(args)) != args) {
        Fail("split(join(args)) == args", Show(args));
    }
    return 0;
}
