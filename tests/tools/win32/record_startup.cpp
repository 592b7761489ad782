// Stands in for a Windows program that reports how it was started: its arguments as its C runtime
// read them go to the usual record (MORVEK_TOOL_LOG); the start-up record's flags and show state
// and the command line exactly as the system handed it over go to the file named by
// MORVEK_STARTUP_LOG ("flags <hex>", "show <n>", then the line).
#include <windows.h>

#include <cstdio>
#include <string>

#include "../record.h"

int main(int argc, char** argv) {
    morvek_tools::Record("record_startup", argc, argv);
    const char* log = std::getenv("MORVEK_STARTUP_LOG");
    if (log == nullptr || *log == '\0') {
        return 0;
    }
    STARTUPINFOA startup{};
    ::GetStartupInfoA(&startup);
    std::FILE* out = std::fopen(log, "wb");
    if (out == nullptr) {
        return 1;
    }
    std::fprintf(out, "flags %lx\nshow %u\n", static_cast<unsigned long>(startup.dwFlags),
                 static_cast<unsigned>(startup.wShowWindow));
    const std::string line = ::GetCommandLineA();
    std::fwrite(line.data(), 1, line.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
