#pragma once

// Shared by the stand-in outside programs: each call appends one record of its name, working
// folder, arguments and the first bytes of the files they name to the file named by MORVEK_TOOL_LOG
// (nothing when unset). Every text is written with its length, so that names holding line breaks or
// any other byte come back exactly. Built for Windows, the stand-ins record the arguments as the C
// runtime split them; the runtime hands them over in the ANSI code page, and the record turns them
// into UTF-8, the encoding of the names on Linux, so that a name that arrived unchanged reads back
// unchanged.

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace morvek_tools {

#ifdef _WIN32
inline std::string Utf8(const wchar_t* text, int length) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

inline std::string RecordedText(const char* ansi) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0) - 1;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), length + 1);
    return Utf8(wide.data(), length);
}

inline std::string CurrentFolder() {
    wchar_t buffer[8192];
    const DWORD length = ::GetCurrentDirectoryW(8192, buffer);
    return length > 0 && length < 8192 ? Utf8(buffer, static_cast<int>(length)) : std::string();
}
#else
inline std::string RecordedText(const char* text) {
    return text;
}

inline std::string CurrentFolder() {
    char buffer[8192];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}
#endif

inline void PutText(std::FILE* out, const char* tag, const std::string& text) {
    std::fprintf(out, "%s %zu:", tag, text.size());
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

inline void Record(const char* tool, int argc, char** argv) {
    const char* log = std::getenv("MORVEK_TOOL_LOG");
    if (log == nullptr || *log == '\0') {
        return;
    }
    std::FILE* out = std::fopen(log, "ab");
    if (out == nullptr) {
        return;
    }
    PutText(out, "call", tool);
    PutText(out, "cwd", CurrentFolder());
    for (int i = 0; i < argc; ++i) {
        PutText(out, "arg", RecordedText(argv[i]));
    }
    // What the tool finds in the files its arguments name, opened as it opens them: the first
    // bytes of each, after the number of its argument.
    for (int i = 1; i < argc; ++i) {
        if (std::FILE* file = std::fopen(argv[i], "rb")) {
            char bytes[256];
            const size_t length = std::fread(bytes, 1, sizeof bytes, file);
            std::fclose(file);
            PutText(out, "opened", std::to_string(i) + ":" + std::string(bytes, length));
        }
    }
    std::fputs("end\n", out);
    std::fclose(out);
}

// Writes a small file, as the real tools write their outputs.
inline bool WriteFile(const std::string& path, const std::string& content) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    std::fwrite(content.data(), 1, content.size(), out);
    return std::fclose(out) == 0;
}

// Whether the file name in `path` holds `word`: how a test picks what a stand-in does for one entry
// of a batch ("short.avi", "broken.avi").
inline bool NameHolds(const std::string& path, const char* word) {
    const size_t slash = path.find_last_of("/\\");
    return path.find(word, slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

}  // namespace morvek_tools
