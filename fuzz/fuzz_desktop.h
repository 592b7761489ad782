#pragma once

// A Desktop for fuzz targets: the open dialog answers with one fixed file, nothing is ever
// started, and the program folder is a scratch folder on a memory file system.

#include <stdlib.h>

#include <cstdio>
#include <string>

#include "model/desktop.h"

namespace morvek::fuzz {

class FuzzDesktop : public Desktop {
  public:
    explicit FuzzDesktop(std::string programFolder) : programFolder_(std::move(programFolder)) {}

    std::string Answer;

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog&) override {
        return std::vector<std::string>{Answer};
    }
    void ShowMessage(const std::string&, const std::string&) override {}
    void Terminate() override {}
    StartResult ExecuteAndWait(const std::string&, const std::string&, bool, bool) override {
        return StartResult::Failed("not found");
    }
    void ReportProgress(const Progress&) override {}
    void ReportIdle() override {}
    std::string ProgramFolder() override { return programFolder_; }

  private:
    std::string programFolder_;
};

// A fresh folder on /dev/shm (a memory file system) for the files a target writes, with its
// trailing separator. It lives as long as the fuzzer process.
inline std::string ScratchFolder() {
    char pattern[] = "/dev/shm/morvek-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return std::string(pattern) + "/";
}

// Writes a whole file or ends the run: a scratch file that cannot be written is no finding.
inline void PutFile(const std::string& path, const std::string& content) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(content.data(), 1, content.size(), out) != content.size() ||
        std::fclose(out) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

// Ends the run with a message: a broken property is a finding like a crash.
[[noreturn]] inline void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace morvek::fuzz
