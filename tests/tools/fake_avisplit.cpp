// Stands in for the AVI splitter: records its call and working folder, and writes two pieces
// beside its input (show.avi: show.00.avi, show.01.avi); none for an input whose file name holds
// "nothing".
#include <string>

#include "record.h"

int main(int argc, char** argv) {
    morvek_tools::Record("avisplit", argc, argv);
    if (argc < 2 || morvek_tools::NameHolds(argv[1], "nothing")) {
        return 0;
    }
    const std::string input = argv[1];
    const size_t dot = input.rfind('.');
    const std::string base = dot == std::string::npos ? input : input.substr(0, dot);
    const bool written = morvek_tools::WriteFile(base + ".00.avi", "piece") &&
                         morvek_tools::WriteFile(base + ".01.avi", "piece");
    return written ? 0 : 1;
}
