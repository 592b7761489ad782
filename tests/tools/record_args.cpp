// Stands in for any outside program: records how it was called and ends.
#include "record.h"

int main(int argc, char** argv) {
    morvek_tools::Record("record_args", argc, argv);
    return 0;
}
