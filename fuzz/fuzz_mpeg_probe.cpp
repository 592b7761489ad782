// The MPEG readers: the first byte chooses the sequence-header probe (even) or the indexer's
// project reader (odd, with one of a few project paths); the rest is the data.
// Sequence header: a found size is 1..4095 each way; bytes after a found header never change
// it; a valid header appended to data without one is always found; the file probe gives the
// same answer as the bytes in memory.
// Project: an answer needs the format line and a file line; it is that line itself or, for a
// relative name, the project's folder and the line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_desktop.h"
#include "script/mpeg_probe.h"

namespace {

using morvek::FrameSize;
using morvek::PathStyle;
using morvek::fuzz::Fail;

const std::string kValidHeader("\0\0\1\xB3\x01\x00\x10\x13\xFF\xFF\xE0", 11);  // 16x16

std::string Show(const std::optional<FrameSize>& size) {
    return size ? std::to_string(size->Width) + "x" + std::to_string(size->Height) : "none";
}

void CheckSequenceHeader(std::string_view bytes) {
    static const std::string scratch = morvek::fuzz::ScratchFolder();
    const auto size = morvek::ParseMpegFrameSize(bytes);
    if (size &&
        (size->Width < 1 || size->Width > 4095 || size->Height < 1 || size->Height > 4095)) {
        Fail("a frame size has 12 bits each way and is never 0", Show(size));
    }
    const auto extended = morvek::ParseMpegFrameSize(std::string(bytes) + kValidHeader);
    if (size ? extended != size : !extended) {
        Fail("the first valid header wins; an appended one is found when none came before",
             Show(size) + " then " + Show(extended));
    }
    // 0xFF bytes can be no part of a start code.
    if (morvek::ParseMpegFrameSize(std::string(7, '\xFF') + std::string(bytes)) != size) {
        Fail("bytes before the stream change nothing");
    }
    const std::string path = scratch + "stream.mpg";
    morvek::fuzz::PutFile(path, std::string(bytes));
    if (morvek::ProbeMpegFrameSize(path) != size) {
        Fail("the file probe agrees with the bytes in memory");
    }
}

struct Project {
    const char* path;
    PathStyle style;
    const char* folder;
};
constexpr Project kProjects[] = {
    {"D:\\Work\\film.D2V", PathStyle::Windows, "D:\\Work\\"},
    {"/work/film.D2V", PathStyle::Posix, "/work/"},
    {"film.D2V", PathStyle::Windows, ""},
    {"\\\\server\\share\\film.D2V", PathStyle::Windows, "\\\\server\\share\\"},
};

// Lines end at LF, with a CR before it dropped.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

void CheckProject(std::string_view text, const Project& project) {
    const auto file = morvek::ProjectFirstFile(text, project.path, project.style);
    if (!file) {
        return;
    }
    const auto lines = Lines(text);
    if (!text.starts_with("DGIndexProjectFile") || lines.size() < 3 || lines[2].empty()) {
        Fail("an answer needs the format line and a file line", *file);
    }
    const std::string& listed = lines[2];
    const bool absolute =
        project.style == PathStyle::Posix
            ? listed.starts_with('/')
            : listed.starts_with('\\') || (listed.size() >= 2 && listed[1] == ':');
    if (*file != (absolute ? listed : project.folder + listed)) {
        Fail("the first listed file, relative to the project's folder", *file);
    }
    // Once the file's line is ended, what follows is no part of the answer.
    if (std::count(text.begin(), text.end(), '\n') >= 3 &&
        morvek::ProjectFirstFile(std::string(text) + "more.mpg\r\n", project.path, project.style) !=
            file) {
        Fail("lines after the first file change nothing", *file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        CheckSequenceHeader(rest);
    } else {
        CheckProject(rest, kProjects[(data[0] >> 1) % std::size(kProjects)]);
    }
    return 0;
}
