#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvek {

// A regular file (links followed); an empty name never matches. On Windows only a file whose time
// of last change reads as a date from 1980 to 2107, as the Windows file functions count files.
bool FileExists(const std::string& path);

// What tells one writing of a file from another: its size, its times of last change and, where
// the system has one, its file number. Nothing for a name that is no file.
struct FileVersion {
    std::uint64_t Size = 0;
    std::int64_t Modified = 0;  // the system's own units, finest it keeps
    std::int64_t Changed = 0;   // status change on POSIX, which no program can set back
    std::uint64_t Identity = 0;
    bool operator==(const FileVersion&) const = default;
};
std::optional<FileVersion> VersionOfFile(const std::string& path);

// An existing folder (links followed).
bool DirectoryExists(const std::string& path);

// The whole file as bytes. Throws FileError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// Replaces `path` with `content` so that a failure at any point leaves the old file whole: the
// bytes go to a temporary file with a short name in the same folder, which is flushed and renamed
// over the old one. A link is followed and its target replaced. The old file's permissions are
// kept. A file that exists but may not be written (no write permission, or no write bit at all)
// is refused as before. Where the folder may not be written but the file may, the file is written
// in place instead: the content is made whole and room for it reserved before the old bytes are
// overwritten and flushed, and a later failure puts the old bytes back where it can. Throws
// FileError naming the path and the reason.
void WriteFileSafely(const std::string& path, std::string_view content);

// The same, for content handed over in pieces: `produce` passes every piece to the sink it is
// given, so a large file is written without first being built whole in memory.
using ByteSink = std::function<void(std::string_view)>;
void WriteFileSafely(const std::string& path, const std::function<void(const ByteSink&)>& produce);

// Deletes a file; true when it was deleted.
bool DeleteFile(const std::string& path);

// The folder of the running executable, with its trailing separator.
std::string ExecutableFolder();

// `path` as it names a file from anywhere: a relative one is taken from the current folder, as
// the file functions above take it. Unchanged when it needs no folder to start from
// (IsAbsolutePath), or when the current folder cannot be learned.
std::string AbsolutePath(const std::string& path);

}  // namespace morvek
