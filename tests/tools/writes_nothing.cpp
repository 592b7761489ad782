// Stands in for an outside tool that runs and ends with success but writes none of its files (a
// tool that failed without saying so, or a Wine that started a program it cannot run): records its
// call and nothing else.
#include "record.h"

int main(int argc, char** argv) {
    morvek_tools::Record("writes_nothing", argc, argv);
    return 0;
}
