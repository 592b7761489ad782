/*
 * Finds a spelling of a path that an outside program can read: the path itself, else one built
 * from short names that the Desktop supplies. NameForTool answers nothing when no spelling passes
 * Readable. NameForAvisynth then falls back to the path, while NoNameForToolText words the refusal
 * for the user.
 */
#include "model/tool_names.h"

#include "base/files.h"
#include "base/path.h"

namespace morvek {

namespace {

bool Readable(std::string_view name, std::string_view forbidden) {
    return WindowsProgramsRead(name) && name.find_first_of(forbidden) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> NameForTool(const std::string& program, const std::string& path,
                                       FileUse use, Desktop& desktop, std::string_view forbidden) {
    if (Readable(path, forbidden)) {
        return path;
    }
    if (use == FileUse::Reads) {
        std::optional<std::string> shortName = desktop.ShortPathName(program, path);
        // The short name has to pass the same test, since it could still hold a forbidden
        // character.
        if (shortName && Readable(*shortName, forbidden)) {
            return shortName;
        }
        return std::nullopt;
    }
    const size_t nameStart = FileNameStart(path);
    const std::string name = path.substr(nameStart);
    // With no folder part the name is the whole path, which has already failed the test above.
    if (nameStart == 0 || !Readable(name, forbidden)) {
        return std::nullopt;
    }
    std::optional<std::string> folder = desktop.ShortPathName(program, path.substr(0, nameStart));
    // The test for empty also protects the call of back() below.
    if (!folder || folder->empty() || !Readable(*folder, forbidden)) {
        return std::nullopt;
    }
    // Without a separator at its end, the folder would run into the file name.
    if (folder->back() != kPathSeparator) {
        folder->push_back(kPathSeparator);
    }
    return *folder + name;
}

std::string NameForAvisynth(const std::string& path, Desktop& desktop) {
    return NameForTool(desktop.AvisynthReader(), path, FileUse::Reads, desktop).value_or(path);
}

std::string NoNameForToolText(const std::string& program, const std::string& path) {
    const std::string tool = ExtractFileName(program);
    std::string text = path + " cannot be given to " + tool +
                       ": the tools read file names in a Windows code page, that of Wine's "
                       "locale, which cannot hold every character of this name, and ";
    // The two endings differ because only a program that gets short names can have been refused
    // one.
    if (!GivesShortNames(program)) {
        return text + tool +
               " is no Windows program run through Wine, for which Wine would give the file a "
               "short name. Rename the file or its folder.";
    }
    return text +
           "Wine gives it no short name (a file still to be made has none). Rename the "
           "file or its folder.";
}

}  // namespace morvek
