/*
 * Checks on a POSIX system whether Wine has an AviSynth.dll for the child program, and has that
 * child open a script through Wine. The check only reads the file system. To open a script, the
 * path is turned into its Windows form, the child runs with its standard output on a pipe, and the
 * text it wrote is parsed into a ScriptOpening. Nothing is kept between calls; the Wine prefix is
 * worked out anew from the environment, and both entry points need it along with the loader.
 */
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/fd_posix.h"
#include "base/files.h"
#include "runner/script_opener.h"
#include "runner/wine.h"

extern char** environ;

namespace morvek {

namespace {

// The longest wait for output between two calls of the callback; a round that reads nothing sleeps
// a quarter of it more.
constexpr int kCallbackIntervalMs = 40;

// The monotonic clock does not jump when the system's time is set, so a deadline made from it
// holds. 12 s and 345,678,901 ns give 12345.
int64_t NowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether `folder` holds a file `name` in any letter case, as Wine finds a DLL.
bool HoldsFileInAnyCase(const std::string& folder, const char* name) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        if (::strcasecmp(entry->d_name, name) == 0) {
            // stat follows links, so a link to a DLL counts, while a folder or a dangling link of
            // that name does not. The search then goes on, because a folder here may hold several
            // spellings of one name.
            struct stat info {};
            found =
                ::stat((folder + "/" + entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
            if (found) {
                break;
            }
        }
    }
    ::closedir(listing);
    return found;
}

// The prefix Wine uses for this user: WINEPREFIX, else ~/.wine.
std::optional<std::string> WinePrefix() {
    const char* prefix = std::getenv("WINEPREFIX");
    // An empty variable counts as unset, here and for HOME below.
    if (prefix != nullptr && *prefix != '\0') {
        return std::string(prefix);
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return std::nullopt;
    }
    return std::string(home) + "/.wine";
}

// Where a 32-bit program of the prefix finds the system's DLLs: syswow64 in a prefix of 64-bit
// Windows, system32 in one of 32-bit Windows.
std::optional<std::string> SystemFolderOf32BitPrograms(const std::string& prefix) {
    const std::string windows = prefix + "/drive_c/windows/";
    // The order matters: a 64-bit prefix has both folders, and its system32 holds the 64-bit DLLs,
    // which a 32-bit program cannot load.
    for (const char* folder : {"syswow64", "system32"}) {
        if (IsFolder(windows + folder)) {
            return windows + folder;
        }
    }
    return std::nullopt;
}

// An empty `program` stands for the child in this program's own folder. No separator is put
// between the two parts, so one of them has to bring it.
std::string ChildProgram(const std::string& program) {
    return program.empty() ? ExecutableFolder() + kAvisynthChild : program;
}

// Keeps the trailing slash: "/opt/a/b.exe" gives "/opt/a/", and a bare "b.exe" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The drive by which Wine shows this system's root folder ("Z:" by default).
std::optional<std::string> RootDrive(const std::string& prefix) {
    const std::string devices = prefix + "/dosdevices/";
    // Goes from z down, so the default is met first and the highest letter wins when several
    // drives show the root.
    for (char letter = 'z'; letter >= 'a'; --letter) {
        const std::string link = devices + letter + ":";
        // Room for one character more than "/": readlink cuts a longer target to the buffer, so
        // "/home" returns 2 and only a target of exactly "/" returns 1. It adds no terminating
        // zero.
        char target[2];
        if (::readlink(link.c_str(), target, sizeof target) == 1 && target[0] == '/') {
            return std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":";
        }
    }
    return std::nullopt;
}

// Runs `argv` with its standard output into a pipe, stopping it after `limitSeconds`.
struct ChildRun {
    bool TimedOut = false;
    int Status = 0;
    std::string Output;
};

ChildRun RunChild(std::vector<std::string> arguments, int limitSeconds,
                  const std::function<void()>& whileWaiting) {
    int ends[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile, which would otherwise
    // hold the pipe open. The copy that dup2 makes for the child does not carry the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("AviSynth cannot be asked: ") + std::strerror(errno));
    }
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child in the order they are added. Closing everything from 3 up
    // comes last, since the dup2 still needs the pipe's original descriptor.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    // Blocked and ignored signals are inherited through exec, so the child would otherwise start
    // with this process's settings. The two flags below are needed for the mask and the defaults
    // to take effect.
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn; the list ends with a null pointer.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Takes argv[0] as a path without searching PATH, and returns the error number instead of
    // setting errno.
    const int error = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        throw std::runtime_error("AviSynth cannot be asked: " + arguments[0] + ": " +
                                 std::strerror(error));
    }
    // The child holds the only writing end now: the pipe ends when the child does.
    ::close(writeEnd.release());

    ChildRun run;
    // Waits up to `timeoutMs` and reads one piece of output. False means that nothing came, the
    // pipe ended or the read failed.
    const auto take = [&](int timeoutMs) {
        pollfd entry{readEnd.get(), POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        // Output past the limit is read but dropped, so a child that writes too much does not
        // block on a full pipe. With 100 bytes of room, a piece of 4096 adds 100.
        const size_t room = kMaxAvisynthAnswer - std::min(run.Output.size(), kMaxAvisynthAnswer);
        run.Output.append(buffer, std::min(static_cast<size_t>(got), room));
        return true;
    };
    const int64_t deadline = NowMs() + static_cast<int64_t>(limitSeconds) * 1000;
    for (;;) {
        // Returns 0 at once while the child runs. Asking before the deadline check lets a child
        // that has just ended count as finished, not as timed out.
        const pid_t done = ::waitpid(pid, &run.Status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            break;
        }
        if (NowMs() >= deadline) {
            // Wine's loader is the Windows process itself: this stops the child and its Wine.
            ::kill(pid, SIGKILL);
            // The killed child still has to be collected, or it would stay behind as a zombie; a
            // signal only restarts the wait.
            while (::waitpid(pid, &run.Status, 0) < 0 && errno == EINTR) {
            }
            run.TimedOut = true;
            return run;
        }
        if (whileWaiting) {
            whileWaiting();
        }
        // Once the pipe has ended, poll returns at once even if the child still runs; the pause of
        // 10 ms keeps this loop from spinning.
        if (!take(kCallbackIntervalMs)) {
            ::usleep(kCallbackIntervalMs * 1000 / 4);
        }
    }
    // What is still in the pipe after the end; a process the child left behind may hold the pipe
    // open, so this does not wait for its end.
    while (take(0)) {
    }
    return run;
}

}  // namespace

// True means only that the file is there, not that it loads. The child's own folder is tried
// first, then the prefix's system folder.
bool AvisynthInstalled(const std::string& program) {
    const std::string child = ChildProgram(program);
    if (!IsWindowsProgram(child) || !FindWineLoader()) {
        return false;
    }
    const std::optional<std::string> prefix = WinePrefix();
    // Wine is not started here, so a prefix that has not been set up yet counts as having no
    // AviSynth.
    if (!prefix || !IsFolder(*prefix + "/drive_c")) {
        return false;
    }
    if (HoldsFileInAnyCase(FolderOf(child), "AviSynth.dll")) {
        return true;
    }
    const std::optional<std::string> system = SystemFolderOf32BitPrograms(*prefix);
    return system && HoldsFileInAnyCase(*system, "AviSynth.dll");
}

// Throws when there is no loader or prefix or the child cannot be started; other failures come
// back in Result.
ScriptOpening OpenScriptInChild(const std::string& program, const std::string& scriptPath,
                                int limitSeconds, const std::function<void()>& whileWaiting) {
    ScriptOpening opening;
    const std::optional<std::string> loader = FindWineLoader();
    const std::optional<std::string> prefix = WinePrefix();
    if (!loader || !prefix) {
        throw std::runtime_error("AviSynth cannot be asked: Wine is not installed");
    }
    // With "Z:" as the drive, "/home/me/a.avs" becomes "Z:\home\me\a.avs". Without a drive or a
    // usable name no child is started, and Error tells which of the two it was.
    const std::optional<std::string> drive = RootDrive(*prefix);
    const std::optional<std::string> windowsPath =
        drive ? PathUnderWine(scriptPath, *drive) : std::nullopt;
    if (!windowsPath) {
        opening.Result = ScriptOpening::Outcome::NotChecked;
        opening.Error = drive ? "a Windows program cannot open a name with \\ : * ? \" < > |"
                              : "Wine shows no drive for the root folder";
        return opening;
    }
    const ChildRun run = RunChild({*loader, ChildProgram(program), kOpenScriptArgument,
                                   kAnswerOnStandardOutput, *windowsPath},
                                  limitSeconds, whileWaiting);
    // Whatever a stopped child had written by then is ignored.
    if (run.TimedOut) {
        opening.Result = ScriptOpening::Outcome::TimedOut;
        opening.LimitSeconds = limitSeconds;
        return opening;
    }
    opening = ReadAvisynthAnswer(run.Output);
    if (opening.Result != ScriptOpening::Outcome::NoAnswer) {
        return opening;
    }
    // The child writes its answer before it ends; a Wine without its 32-bit part "runs" it, does
    // nothing and ends with success.
    if (run.Output.empty() && WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) {
        opening.Result = ScriptOpening::Outcome::NoWine32;
        opening.Error =
            "Wine did not run the 32-bit program that asks AviSynth about the script. Install "
            "Wine's 32-bit part:\n\n    sudo dpkg --add-architecture i386\n    sudo apt-get "
            "update\n    sudo apt-get install wine32:i386\n\nand, for a Wine prefix made before "
            "that, run `wineboot -u` once.";
        return opening;
    }
    // Result stays NoAnswer here. An exit code is passed on as it is, and a signal becomes 128
    // plus its number, as shells report it: signal 11 gives 139.
    opening.ExitCode = WIFEXITED(run.Status) ? static_cast<unsigned long>(WEXITSTATUS(run.Status))
                                             : 128ul + static_cast<unsigned>(WTERMSIG(run.Status));
    return opening;
}

}  // namespace morvek
