#include "windows_tools.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runner/command_line.h"
#include "runner/execute.h"
#include "runner/wine.h"
#include "temp_dir.h"
#include "tool_calls.h"

extern char** environ;

namespace morvek::test {

namespace {

// InstallWindowsTool appends the tool's name directly to this text, so each folder must end with
// its separator.
std::string ToolsDir(Bits bits) {
    return bits == Bits::k32 ? MORVEK_WINDOWS_TEST_TOOLS_DIR_32 : MORVEK_WINDOWS_TEST_TOOLS_DIR_64;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer, so an unset variable gets its own text;
    // one set to nothing stays empty.
    return value != nullptr ? value : "(not set)";
}

// Whether Wine runs the stand-in of `bits` here: it must leave its record behind.
bool WineRunsStandIn(Bits bits, std::string& why) {
    const auto loader = FindWineLoader();
    if (!loader) {
        why = "Wine is not installed: neither wine nor wine64 is on PATH (" + Variable("PATH") +
              "); the Windows programs cannot run here.";
        return false;
    }
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string program = tmp / "check.exe";
    InstallWindowsTool("record_args", program, bits);
    const StartResult started =
        ExecuteAndWait(JoinCommandLine({program, "check"}), tmp.Path(), false, true);
    if (!started) {
        why = "Wine (" + *loader + ") could not be started: " + started.Reason;
        return false;
    }
    // A successful start shows only that the loader was launched; exactly one record shows that
    // the program itself ran.
    if (log.Calls().size() != 1u) {
        why = "Wine (" + *loader + ", WINEPREFIX " + Variable("WINEPREFIX") +
              ") started but did not run a " + std::to_string(static_cast<int>(bits)) +
              "-bit Windows program here.";
        return false;
    }
    return true;
}

// Without a Wine that runs 64-bit Windows programs, none of these tests could prove anything: say
// so once, plainly, and let every test fail rather than pass for want of a program.
class WineRuns : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(WineRunsStandIn(Bits::k64, why)) << why << " These tests cannot run.";
    }
};

// Initialized before main, so the environment is registered before the tests run; GoogleTest owns
// the object and deletes it.
const auto* const kWineRuns = ::testing::AddGlobalTestEnvironment(new WineRuns);

std::string CollapsedSlashes(const std::string& path) {
    std::string result;
    for (const char c : path) {
        if (c != '/' || result.empty() || result.back() != '/') {
            result.push_back(c);
        }
    }
    return result;
}

}  // namespace

void InstallWindowsTool(const std::string& tool, const std::string& destination, Bits bits) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(destination).parent_path());
    // With no copy options this throws if the destination exists, so a caller installing to the
    // same path again must remove the old file first.
    fs::copy_file(ToolsDir(bits) + tool + ".exe", destination);
    fs::permissions(destination, fs::perms(0644));
}

std::string OnDriveZ(const std::string& path) {
    // Starting with the drive means back() always has a character to read: "/tmp//a" becomes
    // "Z:\tmp\a".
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

std::string FolderOnDriveZ(const std::string& folder) {
    // The last character is dropped without a look at it, so the folder must end with its
    // separator: "/tmp/x/" gives "Z:\tmp\x".
    return OnDriveZ(folder.substr(0, folder.size() - 1));
}

::testing::AssertionResult NamesProgram(const std::string& argv0, const std::string& path) {
    // The Windows form must match exactly; the Unix form may differ in repeated slashes, as
    // "/tmp//a" and "/tmp/a" do.
    if (argv0 == OnDriveZ(path) || CollapsedSlashes(argv0) == CollapsedSlashes(path)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the program's own name \"" << argv0 << "\" names neither \"" << path << "\" nor \""
           << OnDriveZ(path) << "\"";
}

bool MachineRuns32BitPrograms() {
    // The smallest i386 Linux program, which ends with status 42.
    static const bool runs = [] {
        // clang-format off
        const unsigned char program[] = {
            // ELF header: 32-bit, little-endian, an executable for the 80386, entry 0x08048054,
            // the program header right after this header.
            0x7f, 'E', 'L', 'F', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            2, 0, 3, 0, 1, 0, 0, 0, 0x54, 0x80, 0x04, 0x08, 0x34, 0, 0, 0,
            0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0, 0x20, 0, 1, 0, 0, 0,
            0, 0, 0, 0,
            // Program header: the whole file loaded at 0x08048000, readable and executable.
            1, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x04, 0x08, 0, 0x80, 0x04, 0x08,
            0x60, 0, 0, 0, 0x60, 0, 0, 0, 5, 0, 0, 0, 0, 0x10, 0, 0,
            // mov eax, 1; mov ebx, 42; int 0x80
            0xb8, 1, 0, 0, 0, 0xbb, 42, 0, 0, 0, 0xcd, 0x80};
        // clang-format on
        static_assert(sizeof program == 0x60);
        TempDir tmp;
        const std::string path = tmp / "i386-probe";
        {
            // The inner block closes the stream before the spawn: the bytes must be flushed, and
            // Linux refuses to execute a file still open for writing.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(program), sizeof program);
        }
        ::chmod(path.c_str(), 0755);
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
            return false;  // ENOEXEC: the kernel does not know the format
        }
        int status = 0;
        // A signal can interrupt the wait, so it is repeated; after any other error status stays
        // 0, which reads as exit code 0 and gives false.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 42;
    }();
    return runs;
}

void WindowsToolsTest::SetUp() {
    if (GetParam() != Bits::k32) {
        return;
    }
    // GTEST_SKIP returns from SetUp, so Wine is not probed on such a machine.
    if (!MachineRuns32BitPrograms()) {
        GTEST_SKIP() << "this machine cannot run 32-bit x86 programs at all (a kernel with its "
                        "32-bit emulation off); the 32-bit stand-ins are built but not run";
    }
    // Static like the result below, because the probe fills it only once and every later 32-bit
    // test must still print the reason.
    static std::string why;
    static const bool wineRuns32 = WineRunsStandIn(Bits::k32, why);
    ASSERT_TRUE(wineRuns32) << why
                            << " Add 32-bit Wine (dpkg --add-architecture i386; apt-get update; "
                               "apt-get install wine32:i386) and update the prefix (wineboot -u).";
}

std::string BitsName(const ::testing::TestParamInfo<Bits>& info) {
    return info.param == Bits::k32 ? "32bit" : "64bit";
}

}  // namespace morvek::test
