// Stands in for the AVI splitter: records its call and working folder.
#include "record.h"

int main(int argc, char** argv) {
    morvek_tools::Record("avisplit", argc, argv);
    return 0;
}
