// Stands in for the MPEG indexer: records how it was called, then writes what the indexer writes
// for -IF=[Inputs] -OF=[Base]: the project Base.D2V, which lists the inputs, and one demuxed
// audio file Base + suffix for every suffix in MORVEK_DGINDEX_AUDIO (separated by "|"), e.g.
// " T01 DELAY -66ms.mpa". MORVEK_DGINDEX_PROJECT names the project's extension another way
// (".d2v"). With MORVEK_DGINDEX_OPEN_INPUTS set, it opens every input as the indexer does and
// writes nothing when one does not open.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "record.h"

namespace {

// The text between `prefix` (such as "-OF=[") and the final "]"; empty when there is none.
std::string Bracketed(int argc, char** argv, const std::string& prefix) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(prefix, 0) == 0 && argument.size() > prefix.size() &&
            argument.back() == ']') {
            return argument.substr(prefix.size(), argument.size() - prefix.size() - 1);
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    morvek_tools::Record("fake_dgindex", argc, argv);
    const std::string base = Bracketed(argc, argv, "-OF=[");
    if (base.empty()) {
        return 1;
    }
    // The project starts with the number of input files and their names, one per line.
    const std::string inputs = Bracketed(argc, argv, "-IF=[");
    std::string files;
    int count = 0;
    const bool openInputs = std::getenv("MORVEK_DGINDEX_OPEN_INPUTS") != nullptr;
    for (size_t start = 0; start <= inputs.size(); ++count) {
        const size_t comma = std::min(inputs.find(',', start), inputs.size());
        const std::string input = inputs.substr(start, comma - start);
        if (openInputs) {
            std::FILE* file = std::fopen(input.c_str(), "rb");
            if (file == nullptr) {
                return 2;
            }
            std::fclose(file);
        }
        files += input + "\r\n";
        start = comma + 1;
    }
    const char* extension = std::getenv("MORVEK_DGINDEX_PROJECT");
    morvek_tools::WriteFile(base + (extension != nullptr ? extension : ".D2V"),
                            "DGIndexProjectFile16\r\n" + std::to_string(count) + "\r\n" + files +
                                "\r\nStream_Type=1\r\n");
    const char* audio = std::getenv("MORVEK_DGINDEX_AUDIO");
    std::string suffixes = audio != nullptr ? audio : "";
    while (!suffixes.empty()) {
        const size_t bar = suffixes.find('|');
        const std::string suffix = suffixes.substr(0, bar);
        if (!suffix.empty()) {
            morvek_tools::WriteFile(base + suffix, "mpa");
        }
        suffixes = bar == std::string::npos ? std::string() : suffixes.substr(bar + 1);
    }
    return 0;
}
