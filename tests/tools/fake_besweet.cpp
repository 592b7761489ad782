// Stands in for the audio encoder: records its call and writes its output where the profile's
// "-output" (or "-o") says, else beside its WAV input (the text after the last "=" of a word that
// ends in .wav) with the extension .mp3. For an output whose file name holds "nothing" it writes
// nothing, for "empty" an empty file.
#include <string>

#include "record.h"

namespace {

std::string Output(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-output" || word == "-o") {
            return argv[i + 1];
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const std::string path =
            word.substr(word.rfind('=') == std::string::npos ? 0 : word.rfind('=') + 1);
        if (path.size() > 4 && (path.ends_with(".WAV") || path.ends_with(".wav"))) {
            return path.substr(0, path.size() - 4) + ".mp3";
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    morvek_tools::Record("BeSweet", argc, argv);
    const std::string output = Output(argc, argv);
    if (output.empty() || morvek_tools::NameHolds(output, "nothing")) {
        return 0;
    }
    const bool empty = morvek_tools::NameHolds(output, "empty");
    return morvek_tools::WriteFile(output, empty ? "" : "encoded") ? 0 : 1;
}
