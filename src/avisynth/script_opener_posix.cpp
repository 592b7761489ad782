/*
 * Finds the user's AviSynth in their Wine prefix and asks it about one script through a 32-bit
 * child program run by Wine. A script's path is first turned into one a Windows program can open,
 * then built into a command line, run with a time limit, and its output parsed as the answer.
 * Problems with a name come back as NotChecked text, while a missing Wine or a failed start is
 * thrown. The path conversion and the reading of a wait status also serve the opener of script
 * lists.
 */
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "avisynth/script_list_child.h"
#include "avisynth/script_opener.h"
#include "avisynth/wine_child.h"
#include "base/files.h"
#include "runner/child_output.h"
#include "runner/short_name.h"
#include "runner/wine.h"

namespace morvek {

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether `folder` holds a file `name` in any letter case, as Wine finds a DLL.
bool HoldsFileInAnyCase(const std::string& folder, const char* name) {
    // A folder that is missing or cannot be read counts as one without the file.
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        if (::strcasecmp(entry->d_name, name) == 0) {
            struct stat info {};
            // An entry of the right name may be a folder or a dead link, so it must lead to a
            // regular file. The search goes on after a mismatch, since another entry may differ
            // from it only in case.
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
    // so syswow64 must be tried first.
    for (const char* folder : {"syswow64", "system32"}) {
        if (IsFolder(windows + folder)) {
            return windows + folder;
        }
    }
    return std::nullopt;
}

std::string ChildProgram(const std::string& program) {
    return program.empty() ? ExecutableFolder() + kAvisynthChild : program;
}

// Keeps the slash: "/opt/m/child.exe" gives "/opt/m/", and a bare "child.exe" gives the current
// folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The drive by which Wine shows this system's root folder ("Z:" by default).
std::optional<std::string> RootDrive(const std::string& prefix) {
    const std::string devices = prefix + "/dosdevices/";
    for (char letter = 'z'; letter >= 'a'; --letter) {
        const std::string link = devices + letter + ":";
        // Two bytes are needed to tell the root from a longer target. readlink cuts off what does
        // not fit, so with one byte a link to "/home" would also return 1 and "/"; here it returns
        // 2 and is passed over.
        char target[2];
        if (::readlink(link.c_str(), target, sizeof target) == 1 && target[0] == '/') {
            return std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":";
        }
    }
    return std::nullopt;
}

}  // namespace

std::string AvisynthReader(const std::string& program) {
    return ChildProgram(program);
}

// Looks for the child and the loader first, then the prefix, then the DLL beside the child and
// last in the system folder. It only reads the file system, so a prefix that does not exist yet is
// not created.
bool AvisynthInstalled(const std::string& program) {
    const std::string child = ChildProgram(program);
    if (!IsWindowsProgram(child) || !FindWineLoader()) {
        return false;
    }
    const std::optional<std::string> prefix = WinePrefix();
    if (!prefix || !IsFolder(*prefix + "/drive_c")) {
        return false;
    }
    if (HoldsFileInAnyCase(FolderOf(child), "AviSynth.dll")) {
        return true;
    }
    const std::optional<std::string> system = SystemFolderOf32BitPrograms(*prefix);
    return system && HoldsFileInAnyCase(*system, "AviSynth.dll");
}

// Repeats the checks of AvisynthInstalled in the same order, so the text names the first thing
// that is missing. Once the child, Wine and the prefix are there, only the DLL is left to blame.
std::string AvisynthMissingText(const std::string& program) {
    const std::string child = ChildProgram(program);
    if (!IsWindowsProgram(child)) {
        return "The program that asks AviSynth, " + child +
               ", is missing. Install Morvek again, with it beside the program.";
    }
    if (!FindWineLoader()) {
        return "Your AviSynth is a Windows program, run through Wine, and Wine is not installed. "
               "Install it (sudo apt-get install wine wine32:i386), then install AviSynth in "
               "Wine.";
    }
    const std::optional<std::string> prefix = WinePrefix();
    if (!prefix || !IsFolder(*prefix + "/drive_c")) {
        return "There is no Wine prefix at " + prefix.value_or("~/.wine") +
               ". Install AviSynth in Wine (the prefix is made then), or set WINEPREFIX to the "
               "prefix that holds it.";
    }
    const std::optional<std::string> system = SystemFolderOf32BitPrograms(*prefix);
    return "No AviSynth.dll was found in the Wine prefix " + *prefix + " (in " +
           system.value_or(*prefix + "/drive_c/windows/syswow64") + ") or beside " + child +
           ". Install the 32-bit AviSynth in Wine, or set WINEPREFIX to the prefix that holds "
           "it.";
}

// Throws when Wine or the prefix cannot be found, as that would stop every script. What concerns
// this script's name, or the drive it is reached by, is returned in NotChecked, so a list can go
// on with its other scripts.
ChildScriptPath ScriptPathForChild(const std::string& program, const std::string& scriptPath,
                                   const std::function<void()>& whileWaiting) {
    const std::optional<std::string> prefix = WinePrefix();
    if (!FindWineLoader() || !prefix) {
        throw std::runtime_error("AviSynth cannot be asked: Wine is not installed");
    }
    ChildScriptPath child;
    const std::optional<std::string> drive = RootDrive(*prefix);
    if (!drive) {
        child.NotChecked = "Wine shows no drive for the root folder";
        return child;
    }
    if (scriptPath.empty() || scriptPath[0] != '/') {
        child.NotChecked = "the script's path does not start at the root folder";
        return child;
    }
    std::optional<std::string> path = scriptPath;
    // Wine is asked for a short name only when the name needs one, because that starts a program.
    // The short name is tested as well, since the folders in it may still hold characters that
    // cannot be passed.
    if (!WindowsProgramsRead(scriptPath)) {
        path = ShortPathName(ChildProgram(program), scriptPath, whileWaiting);
        if (!path || !WindowsProgramsRead(*path)) {
            child.NotChecked =
                "the Windows code page of Wine's locale cannot hold every character of this name, "
                "and Wine gives it no short name";
            return child;
        }
    }
    const std::optional<std::string> windowsPath = PathUnderWine(*path, *drive);
    if (!windowsPath) {
        child.NotChecked = "a Windows program cannot open a name with \\ : * ? \" < > |";
        return child;
    }
    child.Path = *windowsPath;
    return child;
}

WineChildCommand WineChildCommandFor(const std::string& program, const std::string& scriptPath,
                                     const std::vector<std::string>& mode,
                                     const std::function<void()>& whileWaiting) {
    WineChildCommand command;
    const ChildScriptPath path = ScriptPathForChild(program, scriptPath, whileWaiting);
    if (!path.NotChecked.empty()) {
        command.NotChecked = path.NotChecked;
        return command;
    }
    // ScriptPathForChild has already thrown if there is no loader, which is why the result is
    // dereferenced unchecked. For a single script the command is the loader, the child,
    // "--open-script", "-" and the path; callers rely on the child being at index 1 when they name
    // it.
    command.Arguments = {*FindWineLoader(), ChildProgram(program)};
    command.Arguments.insert(command.Arguments.end(), mode.begin(), mode.end());
    command.Arguments.push_back(path.Path);
    return command;
}

// The status must be that of a child that has ended. An exit with 3 gives 3; an end by signal 9
// gives 128 + 9 = 137.
unsigned long ExitCodeOf(int status) {
    return WIFEXITED(status) ? static_cast<unsigned long>(WEXITSTATUS(status))
                             : 128ul + static_cast<unsigned>(WTERMSIG(status));
}

// Both conditions are needed for NoWine32: a child that wrote something did run, and one that
// failed or was killed has an exit code worth reporting.
ScriptOpening EndedWithoutAnswer(int status, bool wroteNothing) {
    ScriptOpening opening;
    // The child writes its answer before it ends; a Wine without its 32-bit part "runs" it, does
    // nothing and ends with success.
    if (wroteNothing && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        opening.Result = ScriptOpening::Outcome::NoWine32;
        opening.Error =
            "Wine did not run the 32-bit program that asks AviSynth about the script. Install "
            "Wine's 32-bit part:\n\n    sudo dpkg --add-architecture i386\n    sudo apt-get "
            "update\n    sudo apt-get install wine32:i386\n\nand, for a Wine prefix made before "
            "that, run `wineboot -u` once.";
        return opening;
    }
    opening.Result = ScriptOpening::Outcome::NoAnswer;
    opening.ExitCode = ExitCodeOf(status);
    return opening;
}

ScriptOpening OpenScriptInChild(const std::string& program, const std::string& scriptPath,
                                int limitSeconds, const std::function<void()>& whileWaiting) {
    ScriptOpening opening;
    const WineChildCommand command = WineChildCommandFor(
        program, scriptPath, {kOpenScriptArgument, kAnswerOnStandardOutput}, whileWaiting);
    if (!command.NotChecked.empty()) {
        opening.Result = ScriptOpening::Outcome::NotChecked;
        opening.Error = command.NotChecked;
        return opening;
    }
    ChildOutput run;
    try {
        run = RunForOutput(command.Arguments, static_cast<int64_t>(limitSeconds) * 1000,
                           kMaxAvisynthAnswer, whileWaiting);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string("AviSynth cannot be asked: ") + error.what());
    }
    // After a timeout the output is not parsed, even if part of an answer came.
    if (run.TimedOut) {
        opening.Result = ScriptOpening::Outcome::TimedOut;
        opening.LimitSeconds = limitSeconds;
        if (run.NotStopped != 0) {
            opening.NotStopped = NotStoppedText(command.Arguments[1], run.NotStopped);
        }
        return opening;
    }
    // A readable answer counts whatever the exit status was. The status is looked at only when the
    // output holds no answer, and empty output is then what separates a Wine that ran nothing from
    // a child that broke off.
    opening = ReadAvisynthAnswer(run.Output);
    if (opening.Result != ScriptOpening::Outcome::NoAnswer) {
        return opening;
    }
    return EndedWithoutAnswer(run.Status, run.Output.empty());
}

}  // namespace morvek
