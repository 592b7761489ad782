#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures.h"
#include "model/desktop.h"

namespace morvek::bench {

// A fresh folder on the same disk as the system's temporary files, removed at the end.
class TempFolder {
  public:
    // Below `base` when given, else below $TMPDIR or /tmp.
    explicit TempFolder(const std::string& base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its trailing separator.
    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

  private:
    std::string path_;
};

// Writes `content` with plain open, write, close; aborts the benchmark program on failure.
void WriteFile(const std::string& path, std::string_view content);

// A Desktop whose file dialogs always choose the same files and which starts programs for real.
class BenchDesktop : public Desktop {
  public:
    explicit BenchDesktop(std::string programFolder) : programFolder_(std::move(programFolder)) {}

    std::vector<std::string> Chosen;  // what every dialog answers; empty: cancelled
    std::vector<std::string> Messages;
    bool TerminateRequested = false;

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog&) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void Terminate() override { TerminateRequested = true; }
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override;
    void ReportProgress(const Progress&) override {}
    void ReportIdle() override {}
    std::string ProgramFolder() override { return programFolder_; }

  private:
    std::string programFolder_;
};

// The bytes of a small complete AVI file: one uncompressed 24-bit video frame of the given size,
// with its main header, one stream header and format, the movie list and the index.
std::string SmallAvi(int32_t width, int32_t height);

// Ends the benchmark program with a message: a fixture that is not what the benchmark needs
// would make every figure meaningless.
[[noreturn]] void Fail(const std::string& message);

// The full path of `program` found on PATH, or the empty text.
std::string FindOnPath(const std::string& program);

// Makes `prefix` this process's Wine prefix (WINEPREFIX, Wine's messages off), made once by Wine
// itself on its first use; the prefix's folder of the system's 32-bit DLLs. Fails the program
// without Wine on PATH or when Wine cannot make the prefix.
std::string PrepareWinePrefix(const std::string& prefix);

// What the benchmarks of Morvek's 32-bit child under Wine start from: `prefix` made this
// process's Wine prefix (PrepareWinePrefix), and a fresh folder holding the files of
// `avisynthFolder` (the 32-bit core) beside copies of `child` and, when given, of `bare` (the
// bare program measured against it), which load the core from there.
struct WineScene {
    WineScene(const std::string& prefix, const std::string& avisynthFolder,
              const std::string& child, const std::string& bare = {});

    TempFolder folder;
    std::string child;
    std::string bare;  // empty without one
};

// RunBenchmarks with one Wine server kept for the whole run, as for a user whose Wine programs
// run meanwhile, and ended after it.
int RunWithOneWineServer(int argc, char** argv, const std::vector<Ratio>& ratios);

// Starts `argv` (argv[0] a full path) with stdout and stderr sent to /dev/null and `extraEnv`
// ("NAME=value") added to the caller's environment; waits for it and returns its wait status.
// With `peakKilobytes`, also gives the process's peak resident memory. Gives -1 when it could not
// be started or did not end within `timeoutMs`.
int RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
               long* peakKilobytes = nullptr, int timeoutMs = 60000);

}  // namespace morvek::bench
