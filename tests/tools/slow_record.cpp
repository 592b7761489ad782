// Stands in for a program that works for a while: sleeps the milliseconds given as its first
// argument when that is a number, 300 otherwise (so it can stand in for a tool whose first
// argument is a file), then records how it was called, so the record exists only once the work
// is over.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "record.h"

int main(int argc, char** argv) {
    long milliseconds = 300;
    if (argc > 1 && *argv[1] != '\0' &&
        std::strspn(argv[1], "0123456789") == std::strlen(argv[1])) {
        milliseconds = std::strtol(argv[1], nullptr, 10);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    morvek_tools::Record("slow_record", argc, argv);
    return 0;
}
