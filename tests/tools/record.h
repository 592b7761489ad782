#pragma once

// Shared by the stand-in outside programs: each call appends one record of its name, working
// folder and arguments to the file named by MORVEK_TOOL_LOG (nothing when unset). Every text is
// written with its length, so that names holding line breaks or any other byte come back exactly.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace morvek_tools {

inline void PutText(std::FILE* out, const char* tag, const std::string& text) {
    std::fprintf(out, "%s %zu:", tag, text.size());
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

inline std::string CurrentFolder() {
    char buffer[8192];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

inline void Record(const char* tool, int argc, char** argv) {
    const char* log = std::getenv("MORVEK_TOOL_LOG");
    if (log == nullptr || *log == '\0') {
        return;
    }
    std::FILE* out = std::fopen(log, "ab");
    if (out == nullptr) {
        return;
    }
    PutText(out, "call", tool);
    PutText(out, "cwd", CurrentFolder());
    for (int i = 0; i < argc; ++i) {
        PutText(out, "arg", argv[i]);
    }
    std::fputs("end\n", out);
    std::fclose(out);
}

// Writes a small file, as the real tools write their outputs.
inline bool WriteFile(const std::string& path, const std::string& content) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    std::fwrite(content.data(), 1, content.size(), out);
    return std::fclose(out) == 0;
}

}  // namespace morvek_tools
