#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "test_platform.h"

namespace morvek::test {

// One call of a stand-in outside program, as it recorded itself (tests/tools/record.h).
struct ToolCall {
    std::string Tool;
    std::string CurrentDir;
    std::vector<std::string> Args;  // argv, argv[0] included
    // For each argument after argv[0] that named a file the tool could open: its first bytes.
    std::map<size_t, std::string> Opened;
};

// The calls recorded in `logPath`, in order; none when the file does not exist.
std::vector<ToolCall> ReadToolCalls(const std::string& logPath);

// Puts the stand-in `tool` (a program built into the test tools folder) at `destination`, as a
// link, so that the program runs under the name the system expects.
void InstallTool(const std::string& tool, const std::string& destination);

// Sets MORVEK_TOOL_LOG for this process and its children for as long as it lives.
class ToolLog {
  public:
    explicit ToolLog(std::string path) : path_(std::move(path)), env_("MORVEK_TOOL_LOG", path_) {}
    const std::string& Path() const { return path_; }
    std::vector<ToolCall> Calls() const { return ReadToolCalls(path_); }

  private:
    std::string path_;
    ScopedEnv env_;
};

}  // namespace morvek::test
