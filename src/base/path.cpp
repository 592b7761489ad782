/*
 * Splits path names as plain text, without asking the file system, under the rules of either
 * style. FileNameStart() finds the border between folder and name, and the Extract functions and
 * ChangeFileExt() cut at or search from it. FoldersOnTheWay() works from the other end:
 * RootLength() measures the part that cannot be created, and the folders after it are listed top
 * down.
 */
#include "base/path.h"

#include "base/text.h"

namespace morvek {

namespace {

bool IsSeparator(char c, PathStyle style) {
    return style == PathStyle::Windows ? (c == '\\' || c == ':') : c == '/';
}

// Where the names after `from` end once `count` of them, each with the separator after it, are
// passed.
size_t AfterNames(std::string_view path, size_t from, int count) {
    // With "\\server\share\dir", from 2 and count 2, the first pass moves to 9 and the second to
    // 15, where "dir" starts. A path that ends early gives its full length.
    for (int i = 0; i < count && from < path.size(); ++i) {
        const size_t end = path.find('\\', from);
        from = end == std::string_view::npos ? path.size() : end + 1;
    }
    return from;
}

// The length of the part of `path` that names no folder one could make.
size_t RootLength(std::string_view path, PathStyle style) {
    if (style == PathStyle::Posix) {
        return path.starts_with('/') ? 1 : 0;
    }
    // The long forms hand the rest to the system as it stands: "\\?\C:\", "\\?\UNC\server\share\";
    // "\\.\" names a device the same way.
    if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) {
        // The long forms are tested before plain shares because they start with two backslashes as
        // well. "\\?\UNC\" is 8 characters long, and the server and share follow it.
        if (AsciiUpperCase(path.substr(4, 4)) == "UNC\\") {
            return AfterNames(path, 8, 2);
        }
        return AfterNames(path, 4, 1);
    }
    if (path.starts_with("\\\\")) {
        return AfterNames(path, 2, 2);
    }
    if (path.size() >= 2 && path[1] == ':') {
        // "C:\dir" has a root of 3, but "C:dir", relative to the drive's current folder, has one
        // of 2.
        return path.size() >= 3 && path[2] == '\\' ? 3 : 2;
    }
    return path.starts_with('\\') ? 1 : 0;
}

}  // namespace

bool IsAbsolutePath(std::string_view path, PathStyle style) {
    if (style == PathStyle::Posix) {
        return path.starts_with('/');
    }
    return path.starts_with('\\') || (path.size() >= 2 && path[1] == ':');
}

size_t FileNameStart(std::string_view path, PathStyle style) {
    // i stays one past the character tested, so the unsigned counter ends at 0 without wrapping.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1], style)) {
            return i;
        }
    }
    return 0;
}

std::string ExtractFileExt(std::string_view path, PathStyle style) {
    const size_t start = FileNameStart(path, style);
    const size_t dot = path.rfind('.');
    // A dot before the name belongs to a folder: in "a.b\c" the name starts at 4 and the dot is at
    // 1, so there is no extension.
    if (dot == std::string_view::npos || dot < start) {
        return {};
    }
    return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension, PathStyle style) {
    const size_t start = FileNameStart(path, style);
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < start) {
        dot = path.size();
    }
    std::string result(path.substr(0, dot));
    result.append(extension);
    return result;
}

std::string ExtractFilePath(std::string_view path, PathStyle style) {
    return std::string(path.substr(0, FileNameStart(path, style)));
}

std::string ExtractFileName(std::string_view path, PathStyle style) {
    return std::string(path.substr(FileNameStart(path, style)));
}

std::string ExtractFileDir(std::string_view path, PathStyle style) {
    const size_t start = FileNameStart(path, style);
    if (start == 0) {
        return {};
    }
    const char last = path[start - 1];
    const bool isBackslashLike = style == PathStyle::Windows ? last == '\\' : last == '/';
    // "C:\a\b.txt" has start 5 and gives "C:\a"; "C:\b.txt" has start 3 with the colon before the
    // backslash, so "C:\" stays whole.
    if (isBackslashLike && start >= 2 && !IsSeparator(path[start - 2], style)) {
        return std::string(path.substr(0, start - 1));
    }
    return std::string(path.substr(0, start));
}

std::vector<std::string> FoldersOnTheWay(std::string_view folder, PathStyle style) {
    const char separator = PathSeparator(style);
    const size_t root = RootLength(folder, style);
    std::vector<std::string> folders;
    // For "C:\a\b" the root is 3, and the stops at 4 and 6 give "C:\a" and "C:\a\b". The return on
    // npos comes before the step, so end + 1 is never computed from npos.
    for (size_t end = folder.find(separator, root);; end = folder.find(separator, end + 1)) {
        const size_t stop = end == std::string_view::npos ? folder.size() : end;
        // Two separators in a row name no folder between them.
        if (stop > root && folder[stop - 1] != separator) {
            folders.emplace_back(folder.substr(0, stop));
        }
        if (end == std::string_view::npos) {
            return folders;
        }
    }
}

std::string NativeRelative(std::string_view windowsRelative, PathStyle style) {
    std::string result(windowsRelative);
    if (style != PathStyle::Windows) {
        for (char& c : result) {
            if (c == '\\') {
                c = PathSeparator(style);
            }
        }
    }
    return result;
}

}  // namespace morvek
