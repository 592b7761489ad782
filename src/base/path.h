#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// Windows paths end a folder at "\" (and a drive at ":"); POSIX paths at "/". Actions use the
// native style; the Windows style keeps Windows examples testable as plain text.
enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// The separator that `style` writes between folders.
constexpr char PathSeparator(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}
inline constexpr char kPathSeparator = PathSeparator(kNativePathStyle);

// Whether `path` needs no folder to start from: it starts at a root ("\\…", "/…") or names a
// drive ("C:…").
bool IsAbsolutePath(std::string_view path, PathStyle style = kNativePathStyle);

// Where the file name starts: after the last separator (or drive colon).
size_t FileNameStart(std::string_view path, PathStyle style = kNativePathStyle);

// From the last dot of the file name to the end, dot included; empty when the name has no dot.
std::string ExtractFileExt(std::string_view path, PathStyle style = kNativePathStyle);

// Replaces the extension (or appends `extension` when there is none); an empty `extension`
// removes it.
std::string ChangeFileExt(std::string_view path, std::string_view extension,
                          PathStyle style = kNativePathStyle);

// Everything up to and including the last separator; empty when there is none.
std::string ExtractFilePath(std::string_view path, PathStyle style = kNativePathStyle);

// The file name without its folder.
std::string ExtractFileName(std::string_view path, PathStyle style = kNativePathStyle);

// The folder of `path` without its final separator, except where that separator follows another
// separator or a drive colon, or is the root itself ("C:\", "/"), so that roots keep it.
std::string ExtractFileDir(std::string_view path, PathStyle style = kNativePathStyle);

// The folders that lead to `folder`, from the top, `folder` itself last: each ends before a
// separator. The root, which no one can make, is left out: "/", a drive ("C:\"), a share
// ("\\server\share\", where redirected application data lives), and their long forms
// ("\\?\C:\", "\\?\UNC\server\share\").
std::vector<std::string> FoldersOnTheWay(std::string_view folder,
                                         PathStyle style = kNativePathStyle);

// Turns a relative name written with Windows separators ("Plugins\\Decomb.dll") into the form of
// `style`.
std::string NativeRelative(std::string_view windowsRelative, PathStyle style = kNativePathStyle);

}  // namespace morvek
