// Stands in for a program that works for a while: sleeps the milliseconds given as its first
// argument (300 without one), then records how it was called, so the record exists only once the
// work is over.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "record.h"

int main(int argc, char** argv) {
    const long milliseconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 300;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    morvek_tools::Record("slow_record", argc, argv);
    return 0;
}
