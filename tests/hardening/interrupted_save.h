#pragma once

// The three files Morvek replaces, each with old content, and the action that replaces it: the
// fixture of the interrupted-save tests (interrupted_write_test.cpp and its POSIX part).

#include <filesystem>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "model/window_model.h"
#include "write_faults.h"

namespace morvek::test {

enum class Target { Script, SourceScript, Settings };
inline constexpr Target kTargets[] = {Target::Script, Target::SourceScript, Target::Settings};

const char* Label(Target target);

// The permissions the old file is given, which a save keeps: 0640 where the system has modes.
inline constexpr std::filesystem::perms kOldPermissions = std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_read;

std::filesystem::perms Permissions(const std::string& path);

// One file in `folder` with old content and kOldPermissions, and the action that replaces it. The
// fade length is `fadeLength` characters long: it goes into both scripts and into Morvek.ini, so it
// makes the new content as large as a test needs.
struct Save {
    Save(Target target, const std::string& folder, size_t fadeLength);

    // Runs the action; it throws what the action throws.
    void Run();

    Target target;
    WindowModel model;
    FakeDesktop desktop;
    std::string file;
    std::string old;
    std::filesystem::perms permissions;  // as the system shows kOldPermissions
};

// A fault that fails a save, and what it is called in a trace.
struct NamedFault {
    const char* label;
    WriteFault fault;
    size_t bytes = 0;
};

// The faults a save written in place survives with the old file whole: every failure but a write
// error part way through its bytes, for while that fault lasts the old bytes cannot go back.
inline constexpr NamedFault kInPlaceFaults[] = {
    {"no space at the first write", WriteFault::WriteFailsPartWay},
    {"the flush fails", WriteFault::FlushFails},
    // The file is closed by then: its old bytes go back through a new open.
    {"the close fails", WriteFault::CloseFails},
};

std::vector<std::string> Listing(const std::string& folder);

// The failed save: the old bytes and permissions, no stray file, the action's error raised, the
// audio list alone.
void ExpectFailedSave(Save& save, const std::string& folder);

}  // namespace morvek::test
