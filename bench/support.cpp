/*
 * Supplies what the benchmarks stand on: temporary folders and files, a desktop that answers
 * without a user, a generated AVI, a Wine prefix, and a way to run a program and read its wait
 * status and peak memory. TempFolder, WriteFile and PrepareWinePrefix end the program through
 * Fail, so their callers carry on without checking, while RunQuietly reports failure as -1.
 * PrepareWinePrefix changes this process's environment, which child programs inherit, so it has to
 * come before anything that runs Wine in that prefix. WineScene calls it before filling its
 * folder.
 */
#include "support.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "runner/execute.h"
#include "runner/wine.h"

extern char** environ;

namespace morvek::bench {

TempFolder::TempFolder(const std::string& base) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The chosen parent must already exist, since mkdtemp creates
    // only the last folder.
    const std::string parent = !base.empty() ? base : (tmp && *tmp ? tmp : "/tmp");
    std::string pattern = parent + "/morvek-bench-XXXXXX";
    // mkdtemp writes the real name over the six X characters, so pattern has to be modifiable and
    // holds the final path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        Fail("cannot create a temporary folder: " + std::string(std::strerror(errno)));
    }
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail("cannot create " + path + ": " + std::strerror(errno));
    }
    size_t done = 0;
    while (done < content.size()) {
        // write may take fewer bytes than asked, so each round goes on from done: after 4096 of
        // 10000 bytes, the next asks for 5904.
        const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
        if (written <= 0) {
            Fail("cannot write " + path + ": " + std::strerror(errno));
        }
        done += static_cast<size_t>(written);
    }
    ::close(fd);
}

std::optional<std::vector<std::string>> BenchDesktop::ShowOpenDialog(const OpenDialog&) {
    if (Chosen.empty()) {
        return std::nullopt;
    }
    return Chosen;
}

void BenchDesktop::ShowMessage(const std::string& caption, const std::string& text) {
    // Recorded instead of shown, so no box waits for a user.
    Messages.push_back(caption + ": " + text);
}

StartResult BenchDesktop::ExecuteAndWait(const std::string& commandLine,
                                         const std::string& currentDir, bool showMinimized,
                                         bool wait) {
    // The qualified name reaches the free function; without it the call would find this method
    // again and recurse without end.
    return morvek::ExecuteAndWait(commandLine, currentDir, showMinimized, wait);
}

namespace {

// Builds RIFF data in memory. Open leaves a zero size and returns its position, and Close patches
// it from the current end, so nested chunks must be closed innermost first.
class RiffWriter {
  public:
    void Tag(const char* fourcc) { bytes_.append(fourcc, 4); }
    void U32(uint32_t value) {
        // Least significant byte first, whatever the host's byte order: 0x10 becomes 10 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<char>((value >> shift) & 0xff));
        }
    }
    void U16(uint16_t value) {
        bytes_.push_back(static_cast<char>(value & 0xff));
        bytes_.push_back(static_cast<char>(value >> 8));
    }
    // Opens a chunk ("RIFF"/"LIST" with a form type, or a plain chunk); Close fills in its size.
    size_t Open(const char* fourcc, const char* form = nullptr) {
        Tag(fourcc);
        const size_t sizeAt = bytes_.size();
        U32(0);
        if (form != nullptr) {
            Tag(form);
        }
        return sizeAt;
    }
    void Close(size_t sizeAt) {
        // The size leaves out the four-character code and the size field itself, hence the 4.
        const auto size = static_cast<uint32_t>(bytes_.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) {
            bytes_[sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xff);
        }
        // RIFF chunks start at even offsets. The pad byte is added after the size is taken, so it
        // counts in the enclosing chunk but not in this one.
        if (bytes_.size() % 2 != 0) {
            bytes_.push_back('\0');
        }
    }
    void Zeros(size_t count) { bytes_.append(count, '\0'); }
    std::string& Bytes() { return bytes_; }

  private:
    std::string bytes_;
};

}  // namespace

std::string SmallAvi(int32_t width, int32_t height) {
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, so 5
    // by 2 gives 32.
    const uint32_t frameBytes = ((w * 3 + 3) / 4 * 4) * h;
    RiffWriter avi;
    const size_t riff = avi.Open("RIFF", "AVI ");
    const size_t hdrl = avi.Open("LIST", "hdrl");
    const size_t avih = avi.Open("avih");
    // 40000 microseconds per frame matches the 25 frames a second that the stream header gives as
    // rate 25 over scale 1.
    for (uint32_t value : {40000u, frameBytes * 25, 0u, 0x10u /* has index */, 1u, 0u, 1u,
                           frameBytes, w, h, 0u, 0u, 0u, 0u}) {
        avi.U32(value);
    }
    avi.Close(avih);
    const size_t strl = avi.Open("LIST", "strl");
    const size_t strh = avi.Open("strh");
    avi.Tag("vids");
    avi.Tag("DIB ");
    for (uint32_t value :
         {0u, 0u /* priority, language */, 0u, 1u, 25u, 0u, 1u, frameBytes, 0xffffffffu, 0u}) {
        avi.U32(value);
    }
    for (uint16_t value :
         {uint16_t{0}, uint16_t{0}, static_cast<uint16_t>(w), static_cast<uint16_t>(h)}) {
        avi.U16(value);
    }
    avi.Close(strh);
    const size_t strf = avi.Open("strf");
    // 40 is the size of this format block itself: three 32-bit values, two 16-bit ones, then six
    // more 32-bit ones.
    for (uint32_t value : {40u, w, h}) {
        avi.U32(value);
    }
    avi.U16(1);
    avi.U16(24);
    for (uint32_t value : {0u, frameBytes, 0u, 0u, 0u, 0u}) {
        avi.U32(value);
    }
    avi.Close(strf);
    avi.Close(strl);
    avi.Close(hdrl);
    const size_t movi = avi.Open("LIST", "movi");
    const size_t frame = avi.Open("00db");
    avi.Zeros(frameBytes);
    avi.Close(frame);
    avi.Close(movi);
    const size_t idx1 = avi.Open("idx1");
    avi.Tag("00db");
    avi.U32(0x10);  // key frame
    avi.U32(4);     // offset of the chunk from the movi form type
    avi.U32(frameBytes);
    avi.Close(idx1);
    avi.Close(riff);
    return avi.Bytes();
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "benchmark fixture: %s\n", message.c_str());
    std::exit(2);
}

std::string PrepareWinePrefix(const std::string& prefix) {
    ::setenv("WINEPREFIX", prefix.c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    if (!FindWineLoader()) {
        Fail("Wine is not on PATH");
    }
    const std::string systemFolder = prefix + "/drive_c/windows/syswow64";
    if (!std::filesystem::exists(systemFolder)) {
        // The semicolon drops wineboot's exit status, so the folder is looked for again
        // afterwards. wineserver -w waits until the server has ended.
        const std::string command = "wineboot -i >/dev/null 2>&1; wineserver -w";
        if (std::system(command.c_str()) != 0 || !std::filesystem::exists(systemFolder)) {
            Fail("Wine could not make the prefix " + prefix);
        }
    }
    return systemFolder;
}

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        // An empty entry between two colons stands for the current folder.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

int RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               long* peakKilobytes, int timeoutMs) {
    std::vector<char*> args;
    for (const auto& argument : argv) {
        // The pointers borrow from argv, which must stay unchanged until posix_spawn has returned.
        args.push_back(const_cast<char*>(argument.c_str()));
    }
    args.push_back(nullptr);
    // The given entries replace the caller's of the same names (a QT_QPA_PLATFORM of the
    // caller's session must not pick another platform than the one measured).
    const auto replaced = [&extraEnv](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        return std::any_of(extraEnv.begin(), extraEnv.end(), [name](const std::string& extra) {
            // The '=' must follow the name directly: an extra QT_QPA_PLATFORM=offscreen replaces
            // the caller's QT_QPA_PLATFORM but leaves QT_QPA_PLATFORMTHEME alone.
            return extra.size() > name.size() && extra.compare(0, name.size(), name) == 0 &&
                   extra[name.size()] == '=';
        });
    };
    std::vector<char*> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!replaced(*entry)) {
            env.push_back(*entry);
        }
    }
    for (const auto& entry : extraEnv) {
        env.push_back(const_cast<char*>(entry.c_str()));
    }
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return -1;
    }
    // The pidfd becomes readable when the child exits, which gives a wait with a timeout and
    // leaves the child unreaped for wait4 below.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd entry{pidfd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, timeoutMs);
        ::close(pidfd);
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
    }
    int status = 0;
    rusage usage{};
    // wait4 also delivers the usage of just this child; a signal that interrupts it only repeats
    // the wait.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (peakKilobytes != nullptr) {
        *peakKilobytes = usage.ru_maxrss;
    }
    return status;
}

WineScene::WineScene(const std::string& prefix, const std::string& avisynthFolder,
                     const std::string& childProgram, const std::string& bareProgram) {
    PrepareWinePrefix(prefix);
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(avisynthFolder)) {
        // copy_file throws when the target exists, so a program copied below must not share a name
        // with one of these files.
        fs::copy_file(entry.path(), folder / entry.path().filename().string());
    }
    const auto copy = [this](const std::string& program) {
        const std::string copied = folder / fs::path(program).filename().string();
        fs::copy_file(program, copied);
        return copied;
    };
    child = copy(childProgram);
    bare = bareProgram.empty() ? std::string() : copy(bareProgram);
}

int RunWithOneWineServer(int argc, char** argv, const std::vector<Ratio>& ratios) {
    // -p keeps the server alive between the programs, so that later runs do not each start one; -k
    // ends it after the last benchmark. Both act on the prefix in WINEPREFIX, which must be set by
    // then.
    std::system("wineserver -p >/dev/null 2>&1");
    const int status = RunBenchmarks(argc, argv, ratios, {});
    std::system("wineserver -k >/dev/null 2>&1");
    return status;
}

}  // namespace morvek::bench
