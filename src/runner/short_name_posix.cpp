#include "runner/short_name.h"

#include <sys/wait.h>

#include <stdexcept>

#include "runner/child_output.h"
#include "runner/wine.h"
#include "runner/wine_code_page.h"

namespace morvek {

namespace {

// Wine makes the user's prefix on its first start, which takes a while; an answer that takes
// longer than this is not coming.
constexpr int64_t kAnswerLimitMs = 120'000;
// One path, even a long one.
constexpr size_t kMaxAnswer = 64 * 1024;

}  // namespace

std::optional<std::string> ShortPathName(const std::string& program, const std::string& path,
                                         const std::function<void()>& whileWaiting) {
    if (!IsWindowsProgram(program)) {
        return std::nullopt;
    }
    const std::optional<std::string> loader = FindWineLoader();
    if (!loader) {
        return std::nullopt;
    }
    ChildOutput run;
    try {
        run = RunForOutput({*loader, "winepath.exe", "-s", path}, kAnswerLimitMs, kMaxAnswer,
                           whileWaiting);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    if (run.TimedOut || !WIFEXITED(run.Status) || WEXITSTATUS(run.Status) != 0) {
        return std::nullopt;
    }
    // One line for the one path; Wine ends it with a line feed.
    std::string shortName = run.Output.substr(0, run.Output.find_first_of("\r\n"));
    if (shortName.empty()) {
        return std::nullopt;
    }
    return shortName;
}

bool WindowsProgramsRead(std::string_view text) {
    return CodePageHolds(WineCodePageOf(WineLocale()), text);
}

bool GivesShortNames(const std::string& program) {
    return IsWindowsProgram(program) && FindWineLoader().has_value();
}

}  // namespace morvek
