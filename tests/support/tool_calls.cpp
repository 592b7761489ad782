#include "tool_calls.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "test_platform.h"

namespace morvek::test {

namespace {

// Reads "tag <len>:<bytes>\n" at `pos`.
bool ReadText(const std::string& data, size_t& pos, const std::string& tag, std::string& out) {
    const std::string head = tag + " ";
    // Another tag is no error and leaves `pos` alone, which is how the loops over arg and opened
    // find their end.
    if (data.compare(pos, head.size(), head) != 0) {
        return false;
    }
    pos += head.size();
    const size_t colon = data.find(':', pos);
    if (colon == std::string::npos) {
        throw std::runtime_error("broken tool log");
    }
    const size_t length = std::stoul(data.substr(pos, colon - pos));
    // The length ends the text, so it may itself hold colons and line breaks. In "arg 3:a:b\n" the
    // colon found is at 5, the text is "a:b" and `pos` ends at 10.
    out = data.substr(colon + 1, length);
    pos = colon + 1 + length + 1;
    return true;
}

}  // namespace

std::vector<ToolCall> ReadToolCalls(const std::string& logPath) {
    std::ifstream in(logPath, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string data = buffer.str();
    std::vector<ToolCall> calls;
    size_t pos = 0;
    while (pos < data.size()) {
        ToolCall call;
        if (!ReadText(data, pos, "call", call.Tool) ||
            !ReadText(data, pos, "cwd", call.CurrentDir)) {
            throw std::runtime_error("broken tool log");
        }
        call.CurrentDir = NativeText(call.CurrentDir);
        std::string argument;
        while (ReadText(data, pos, "arg", argument)) {
            call.Args.push_back(NativeText(argument));
        }
        std::string opened;
        while (ReadText(data, pos, "opened", opened)) {
            const size_t colon = opened.find(':');
            // Only the first colon divides, so "2:a:b" gives Opened[2] = "a:b". These bytes are
            // file content and are not converted as the arguments are.
            call.Opened[std::stoul(opened.substr(0, colon))] = opened.substr(colon + 1);
        }
        if (data.compare(pos, 4, "end\n") != 0) {
            throw std::runtime_error("broken tool log");
        }
        pos += 4;
        calls.push_back(std::move(call));
    }
    return calls;
}

void InstallTool(const std::string& tool, const std::string& destination) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(destination).parent_path());
    // The folder macro is joined without a separator, so it has to end in one.
    PlaceProgram(std::string(MORVEK_TEST_TOOLS_DIR) + tool + MORVEK_EXE_SUFFIX, destination);
}

}  // namespace morvek::test
