#include "runner/execute.h"

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "runner/command_line.h"
#include "runner/spawn_attributes_posix.h"
#include "runner/wine.h"

extern char** environ;

namespace morvek {

namespace {

constexpr int kCallbackIntervalMs = 40;

void WaitForExit(pid_t pid, const std::function<void()>& whileWaiting) {
    int status = 0;
    if (!whileWaiting) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    // A pidfd wakes us the moment the process ends; without one, poll the process table.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            break;
        }
        whileWaiting();
        if (pidfd >= 0) {
            pollfd entry{pidfd, POLLIN, 0};
            ::poll(&entry, 1, kCallbackIntervalMs);
        } else {
            ::usleep(kCallbackIntervalMs * 1000);
        }
    }
    if (pidfd >= 0) {
        ::close(pidfd);
    }
}

// The system's reason for a failed start, in the words the window shows.
std::string StartFailureReason(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return "not found";
        case EACCES:
        case EPERM:
            return "not executable";
        case ENOEXEC:
            return "not a program this system can run";
        default:
            return std::strerror(error);
    }
}

// Starts `program` with `argv`, searching PATH when `searchPath`; the system's error, or 0.
int Spawn(const std::string& program, bool searchPath, std::vector<char*>& argv,
          const std::string& currentDir, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!currentDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, currentDir.c_str());
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const ChildSpawnAttributes attributes;
    const int error = searchPath ? ::posix_spawnp(&pid, program.c_str(), &actions, attributes.get(),
                                                  argv.data(), environ)
                                 : ::posix_spawn(&pid, program.c_str(), &actions, attributes.get(),
                                                 argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// The file a program path names: a relative one is found from the working folder, where the
// child looks for it.
std::string ProgramFile(const std::string& program, const std::string& currentDir) {
    if (program.front() == '/' || currentDir.empty()) {
        return program;
    }
    return currentDir + "/" + program;
}

}  // namespace

StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                           bool /*showMinimized*/, bool wait,
                           const std::function<void()>& whileWaiting) {
    const std::vector<std::string> arguments = SplitCommandLine(commandLine);
    if (arguments.empty() || arguments[0].empty()) {
        return StartResult::Failed("no program named");
    }
    // Checked here, since a failed change of folder in the child reads like a missing program.
    struct stat folder {};
    if (!currentDir.empty() &&
        (::stat(currentDir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))) {
        return StartResult::Failed("working folder not found");
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const std::string& program = arguments[0];
    const bool hasFolder = program.find('/') != std::string::npos;
    int error = Spawn(program, !hasFolder, argv, currentDir, pid);
    bool throughWine = false;
    // A Windows program fails here unless the system hands such files to Wine by itself, and a
    // copy from Windows often lacks the execute permission too: start it through the loader then.
    if ((error == ENOEXEC || error == EACCES) && hasFolder &&
        IsWindowsProgram(ProgramFile(program, currentDir))) {
        const std::optional<std::string> loader = FindWineLoader();
        if (!loader) {
            return StartResult::Failed("a Windows program; install Wine to run it");
        }
        argv.insert(argv.begin(), const_cast<char*>(loader->c_str()));
        error = Spawn(*loader, false, argv, currentDir, pid);
        throughWine = true;
    }
    if (error != 0) {
        return StartResult::Failed(StartFailureReason(error));
    }
    if (wait) {
        WaitForExit(pid, whileWaiting);
    }
    StartResult started = StartResult::Ok();
    started.Wine32Bit = throughWine && Is32BitWindowsProgram(ProgramFile(program, currentDir));
    return started;
}

}  // namespace morvek
