#include "windows_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "runner/command_line.h"
#include "runner/execute.h"
#include "runner/wine.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek::test {

void InstallWindowsTool(const std::string& tool, const std::string& destination) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(destination).parent_path());
    fs::copy_file(std::string(MORVEK_WINDOWS_TEST_TOOLS_DIR) + tool + ".exe", destination);
    fs::permissions(destination, fs::perms(0644));
}

std::string OnDriveZ(const std::string& path) {
    std::string windows = "Z:";
    for (const char c : path) {
        if (c != '/') {
            windows.push_back(c);
        } else if (windows.back() != '\\') {
            windows.push_back('\\');
        }
    }
    return windows;
}

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "(not set)";
}

// Without a Wine that runs Windows programs, none of these tests could prove anything: say so
// once, plainly, and let every test fail rather than pass for want of a program.
class WineRuns : public ::testing::Environment {
  public:
    void SetUp() override {
        const auto loader = FindWineLoader();
        ASSERT_TRUE(loader) << "Wine is not installed: neither wine nor wine64 is on PATH ("
                            << Variable("PATH") << "); the Windows programs cannot run here.";
        TempDir tmp;
        ToolLog log(tmp / "calls.log");
        const std::string program = tmp / "check.exe";
        InstallWindowsTool("record_args", program);
        const StartResult started =
            ExecuteAndWait(JoinCommandLine({program, "check"}), tmp.Path(), false, true);
        ASSERT_TRUE(started) << "Wine (" << *loader << ") could not be started: " << started.Reason;
        ASSERT_EQ(log.Calls().size(), 1u)
            << "Wine (" << *loader << ", WINEPREFIX " << Variable("WINEPREFIX")
            << ") started but did not run a Windows program here; these tests cannot run.";
    }
};

const auto* const kWineRuns = ::testing::AddGlobalTestEnvironment(new WineRuns);

}  // namespace

}  // namespace morvek::test
