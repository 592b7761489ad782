#include "base/path.h"

namespace morvek {

namespace {

bool IsSeparator(char c, PathStyle style) {
    return style == PathStyle::Windows ? (c == '\\' || c == ':') : c == '/';
}

}  // namespace

bool IsAbsolutePath(std::string_view path, PathStyle style) {
    if (style == PathStyle::Posix) {
        return path.starts_with('/');
    }
    return path.starts_with('\\') || (path.size() >= 2 && path[1] == ':');
}

size_t FileNameStart(std::string_view path, PathStyle style) {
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
    if (isBackslashLike && start >= 2 && !IsSeparator(path[start - 2], style)) {
        return std::string(path.substr(0, start - 1));
    }
    return std::string(path.substr(0, start));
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
