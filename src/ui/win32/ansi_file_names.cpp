#include "ui/win32/ansi_file_names.h"

#include <string_view>

#include "base/wide_text.h"
#include "model/program_name.h"

namespace morvek {

namespace {

std::optional<std::wstring> ShortPath(const std::wstring& path) {
    const DWORD size = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring result(size, L'\0');
    const DWORD length = ::GetShortPathNameW(path.c_str(), result.data(), size);
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    result.resize(length);
    return result;
}

std::vector<std::wstring_view> Names(std::wstring_view path) {
    std::vector<std::wstring_view> names;
    for (;;) {
        const size_t end = path.find(L'\\');
        names.push_back(path.substr(0, end));
        if (end == std::wstring_view::npos) {
            return names;
        }
        path.remove_prefix(end + 1);
    }
}

// The long path with only the names the code page cannot hold taken from the short one, so that
// the folders the user knows keep the names they know (the script is written beside the first
// source). The short path whole where the two do not name their folders one for one.
std::wstring OnlyNeededShortNames(const std::wstring& longPath, const std::wstring& shortPath) {
    const std::vector<std::wstring_view> longNames = Names(longPath);
    const std::vector<std::wstring_view> shortNames = Names(shortPath);
    if (longNames.size() != shortNames.size()) {
        return shortPath;
    }
    std::wstring path;
    for (size_t i = 0; i < longNames.size(); ++i) {
        if (i > 0) {
            path += L'\\';
        }
        path += SystemTextHolds(longNames[i]) ? longNames[i] : shortNames[i];
    }
    return path;
}

}  // namespace

std::optional<std::string> AnsiFileName(const std::wstring& path) {
    if (SystemTextHolds(path)) {
        return SystemTextFromWide(path);
    }
    // Where the drive keeps no short names the system gives the long name back, which the code
    // page does not hold either.
    const std::optional<std::wstring> shortPath = ShortPath(path);
    if (!shortPath) {
        return std::nullopt;
    }
    const std::wstring name = OnlyNeededShortNames(path, *shortPath);
    if (!SystemTextHolds(name)) {
        return std::nullopt;
    }
    return SystemTextFromWide(name);
}

std::vector<std::string> TakeFileNames(HWND owner, const std::vector<std::wstring>& paths) {
    std::vector<std::string> taken;
    std::wstring refused;
    for (const std::wstring& path : paths) {
        if (std::optional<std::string> name = AnsiFileName(path)) {
            taken.push_back(std::move(*name));
        } else {
            refused += L"\n" + path;
        }
    }
    if (!refused.empty()) {
        // MessageBoxW shows the names as they are, which the 8-bit text could not.
        const std::wstring text =
            L"Not taken: the tools and AviSynth read file names in this system's code page (" +
            std::to_wstring(::GetACP()) +
            L"), which cannot hold these names, and the system gives no short name to use in "
            L"their place (their drive may keep none). Rename them, or move them to a drive "
            L"with short names:" +
            refused;
        ::MessageBoxW(owner, text.c_str(), WideFromSystemText(kProgramName).c_str(), MB_OK);
    }
    return taken;
}

}  // namespace morvek
