// Stands in for the audio encoder: records its call.
#include "record.h"

int main(int argc, char** argv) {
    morvek_tools::Record("BeSweet", argc, argv);
    return 0;
}
