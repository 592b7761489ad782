#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace morvek {

// A regular file (links followed); an empty name never matches.
bool FileExists(const std::string& path);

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

}  // namespace morvek
