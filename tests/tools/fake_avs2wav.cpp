// Stands in for the WAV extractor: records its call and writes the WAV named by its second
// argument.
#include "record.h"

int main(int argc, char** argv) {
    morvek_tools::Record("avs2wav", argc, argv);
    if (argc < 3) {
        return 1;
    }
    return morvek_tools::WriteFile(argv[2], std::string("RIFF\0\0\0\0WAVE", 12)) ? 0 : 1;
}
