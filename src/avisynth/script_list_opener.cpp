#include <utility>

#include "avisynth/script_list_child.h"
#include "avisynth/script_opener.h"

namespace morvek {

std::vector<ScriptOpening> OpenScriptsInChild(
    const std::string& program, const std::vector<std::string>& scriptPaths, int limitSeconds,
    const std::function<void()>& whileWaiting,
    const std::function<void(size_t, const ScriptOpening&)>& answered) {
    std::vector<ScriptOpening> openings(scriptPaths.size());
    const auto give = [&](size_t number, ScriptOpening opening) {
        openings[number] = std::move(opening);
        if (answered) {
            answered(number, openings[number]);
        }
    };
    // The scripts handed to the child, by their number in the list, and the names it gets.
    std::vector<size_t> asked;
    std::vector<std::string> childPaths;
    for (size_t number = 0; number < scriptPaths.size(); ++number) {
        const std::string& path = scriptPaths[number];
        // The list holds one name a line.
        const ChildScriptPath childPath =
            path.find_first_of("\r\n") != std::string::npos
                ? ChildScriptPath{{}, "a name with a line break cannot be handed over"}
                : ScriptPathForChild(program, path, whileWaiting);
        if (!childPath.NotChecked.empty()) {
            ScriptOpening opening;
            opening.Result = ScriptOpening::Outcome::NotChecked;
            opening.Error = childPath.NotChecked;
            give(number, std::move(opening));
            continue;
        }
        asked.push_back(number);
        childPaths.push_back(childPath.Path);
    }
    size_t done = 0;
    while (done < asked.size()) {
        std::optional<ScriptOpening> failed = OpenScriptsInOneChild(
            program, std::span<const std::string>(childPaths).subspan(done), limitSeconds,
            whileWaiting, [&](ScriptOpening opening) { give(asked[done++], std::move(opening)); });
        if (!failed) {
            if (done == asked.size()) {
                break;
            }
            failed.emplace();  // a child that claims an end it did not reach answered nothing
        }
        give(asked[done++], *failed);
        // A Wine that runs no 32-bit program runs none for the scripts after it either.
        if (failed->Result == ScriptOpening::Outcome::NoWine32) {
            while (done < asked.size()) {
                give(asked[done++], *failed);
            }
        }
    }
    return openings;
}

}  // namespace morvek
