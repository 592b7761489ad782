// A save that fails part way, or a process killed while it saves, leaves the old file whole for
// the three files Morvek replaces: a composed script, a source script that "Add to source script"
// rewrites, and Morvek.ini. The action reports the file error and leaves no stray file behind.
// That holds as well where the folder may not be written and the file is written in place, for
// every failure but a write error part way through its bytes.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/path.h"
#include "config/init.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/composer.h"
#include "temp_dir.h"
#include "unprivileged.h"
#include "write_faults.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using test::InjectedFault;
using test::ReadAll;
using test::TempDir;
using test::WriteFault;

enum class Target { Script, SourceScript, Settings };

const char* Label(Target target) {
    switch (target) {
        case Target::Script:
            return "script";
        case Target::SourceScript:
            return "source script";
        case Target::Settings:
            return "Morvek.ini";
    }
    return "";
}

// One file in `folder` with old content (mode 0640), and the action that replaces it. The fade
// length is `fadeLength` characters long: it goes into both scripts and into Morvek.ini, so it
// makes the new content as large as a test needs.
struct Save {
    Save(Target target, const std::string& folder, size_t fadeLength)
        : target(target), desktop(folder) {
        model.FadeLength.Text.assign(fadeLength, '7');
        model.FadeInOut.Checked = true;
        model.AddToAudio.Checked = true;
        const std::string source = folder + "film.avi";
        test::WriteAll(source, "RIFF");
        switch (target) {
            case Target::Script:
                file = folder + "film.avs";
                old = "AVISource(\"old.avi\")\r\n";
                model.Sources.Lines.Add(source);
                model.ScriptPath.Text = file;
                break;
            case Target::SourceScript:
                file = folder + "source.avs";
                old = "DirectShowSource(\"capture.ts\")\r\nConvertToYV12()\r\n";
                model.Sources.Lines.Add(file);
                model.AddToSourceScript.Checked = true;
                break;
            case Target::Settings:
                file = folder + "Morvek.ini";
                old = "[Common]\r\nVidPath=D:\\Video\\\r\n[Fading]\r\nIOFade=50\r\nXFade=25\r\n";
                model.SourceFolder = "E:\\New\\";
                break;
        }
        test::WriteAll(file, old);
        ::chmod(file.c_str(), 0640);
    }

    void Run() {
        if (target == Target::Settings) {
            SaveIni(model, desktop);
        } else {
            SaveAVS(model, desktop);
        }
    }

    Target target;
    WindowModel model;
    FakeDesktop desktop;
    std::string file;
    std::string old;
};

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t Mode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The failed save: the old bytes and mode, no stray file, the error raised, the audio list alone.
void ExpectFailedSave(Save& save, const std::string& folder) {
    const auto before = Listing(folder);
    if (save.target == Target::Settings) {
        EXPECT_THROW(save.Run(), ProfileWriteError);
    } else {
        EXPECT_THROW(save.Run(), FileError);
    }
    EXPECT_EQ(ReadAll(save.file), save.old);
    EXPECT_EQ(Mode(save.file), 0640u);
    EXPECT_EQ(Listing(folder), before);
    EXPECT_TRUE(save.model.AudioFiles.Lines.Empty());
}

TEST(InterruptedWrite, AFailingSystemCallLeavesTheOldFileWholeAndRaisesTheFileError) {
    const struct {
        const char* label;
        WriteFault fault;
        size_t bytes;
    } faults[] = {
        {"no space after 0 bytes", WriteFault::WriteFailsPartWay, 0},
        {"no space after 4096 bytes", WriteFault::WriteFailsPartWay, 4096},
        {"fsync fails", WriteFault::FsyncFails, 0},
        {"close fails", WriteFault::CloseFails, 0},
        {"rename fails", WriteFault::RenameFails, 0},
    };
    for (const Target target : {Target::Script, Target::SourceScript, Target::Settings}) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(Label(target)) + ": " + fault.label);
            TempDir tmp;
            Save save(target, tmp.Path(), 100000);
            {
                InjectedFault injected(fault.fault, fault.bytes);
                ExpectFailedSave(save, tmp.Path());
                EXPECT_TRUE(injected.Hit());
            }
            // Without the fault the same save goes through and keeps the file's mode.
            save.Run();
            EXPECT_NE(ReadAll(save.file), save.old);
            EXPECT_EQ(Mode(save.file), 0640u);
        }
    }
}

// Mounts a small memory file system on a folder, in a mount namespace of this process's own, and
// unmounts it at the end. Needs the right to mount; tests skip without it.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::string& folder, size_t bytes) : folder_(folder) {
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        const std::string size = "size=" + std::to_string(bytes);
        mounted_ = ownNamespace && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            ::umount(folder_.c_str());
        }
    }
    bool Mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_ = false;
};

TEST(InterruptedWrite, AFullDeviceLeavesTheOldFileWholeAndRaisesTheFileError) {
    for (const Target target : {Target::Script, Target::SourceScript, Target::Settings}) {
        SCOPED_TRACE(Label(target));
        TempDir tmp;
        const std::string folder = tmp.MakeDir("small") + "/";
        SmallFileSystem device(folder, 64 * 1024);
        if (!device.Mounted()) {
            GTEST_SKIP() << "mounting a file system is not permitted here";
        }
        Save save(target, folder, 200000);
        ExpectFailedSave(save, folder);
    }
}

// Runs the save as `user`: "hit" or "missed" for the armed fault, then the error's text ("saved"
// when there was none).
std::string SaveAs(const test::UnprivilegedUser& user, Save& save, WriteFault fault = {},
                   size_t bytes = 0) {
    return user.Run([&] {
        InjectedFault injected(fault, bytes);
        std::string outcome = "saved";
        try {
            save.Run();
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        return std::string(injected.Hit() ? "hit " : "missed ") + outcome;
    });
}

// The old file's bytes, mode and folder after a failed save, and the error naming it.
void ExpectFailedSaveInPlace(const Save& save, const std::string& outcome,
                             const std::vector<std::string>& listing) {
    EXPECT_NE(outcome.find(save.file), std::string::npos) << outcome;
    EXPECT_EQ(ReadAll(save.file), save.old);
    EXPECT_EQ(Mode(save.file), 0640u);
    EXPECT_EQ(Listing(ExtractFilePath(save.file)), listing);
}

TEST(InterruptedWrite, InPlaceAFailingSystemCallLeavesTheOldFileWhole) {
    const test::UnprivilegedUser user;
    if (!user.Unavailable().empty()) {
        GTEST_SKIP() << user.Unavailable();
    }
    const struct {
        const char* label;
        WriteFault fault;
    } faults[] = {
        {"no space at the first write", WriteFault::WriteFailsPartWay},
        {"fsync fails", WriteFault::FsyncFails},
        {"close fails", WriteFault::CloseFails},
    };
    for (const Target target : {Target::Script, Target::SourceScript, Target::Settings}) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(Label(target)) + ": " + fault.label);
            TempDir tmp;
            const std::string folder = tmp.MakeDir("locked") + "/";
            Save save(target, folder, 100000);
            user.Own(tmp.Path());
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
            const auto listing = Listing(folder);

            const std::string outcome = SaveAs(user, save, fault.fault);
            EXPECT_EQ(outcome.rfind("hit ", 0), 0u) << outcome;
            ExpectFailedSaveInPlace(save, outcome, listing);
            // Without the fault the same save goes through, in place.
            EXPECT_EQ(SaveAs(user, save), "missed saved");
            EXPECT_NE(ReadAll(save.file), save.old);
            EXPECT_EQ(Mode(save.file), 0640u);
            EXPECT_EQ(Listing(folder), listing);
        }
    }
}

TEST(InterruptedWrite, InPlaceAFullDeviceLeavesTheOldFileWhole) {
    const test::UnprivilegedUser user;
    if (!user.Unavailable().empty()) {
        GTEST_SKIP() << user.Unavailable();
    }
    for (const Target target : {Target::Script, Target::SourceScript, Target::Settings}) {
        SCOPED_TRACE(Label(target));
        TempDir tmp;
        const std::string folder = tmp.MakeDir("small") + "/";
        SmallFileSystem device(folder, 64 * 1024);
        if (!device.Mounted()) {
            GTEST_SKIP() << "mounting a file system is not permitted here";
        }
        Save save(target, folder, 200000);
        user.Own(tmp.Path());
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        const auto listing = Listing(folder);
        ExpectFailedSaveInPlace(save, SaveAs(user, save), listing);
    }
}

TEST(InterruptedWrite, AProcessKilledWhileSavingLeavesTheOldOrTheNewFile) {
    for (const Target target : {Target::Script, Target::SourceScript, Target::Settings}) {
        SCOPED_TRACE(Label(target));
        TempDir tmp;
        // The new content, from a save that was let finish; how long it took spreads the kills
        // over the whole save.
        Save finished(target, tmp.Path(), 256 << 10);
        const auto start = std::chrono::steady_clock::now();
        finished.Run();
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        const std::string fresh = ReadAll(finished.file);

        constexpr int kRounds = 8;
        int killed = 0;
        for (int round = 0; round <= kRounds; ++round) {
            Save save(target, tmp.Path(), 256 << 10);
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(ready[0]);
                char go = 1;
                (void)::write(ready[1], &go, 1);
                try {
                    save.Run();
                } catch (...) {
                    ::_exit(2);
                }
                ::_exit(0);
            }
            ::close(ready[1]);
            char go = 0;
            (void)::read(ready[0], &go, 1);
            ::close(ready[0]);
            // The last round lets the save finish.
            if (round < kRounds) {
                ::usleep(static_cast<useconds_t>(took.count() * round / (kRounds / 2)));
                ::kill(child, SIGKILL);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            killed += WIFSIGNALED(status) ? 1 : 0;

            const std::string now = ReadAll(save.file);
            ASSERT_TRUE(now == save.old || now == fresh)
                << "round " << round << ": " << now.size() << " bytes";
            if (round == kRounds) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                EXPECT_EQ(now, fresh);
            }
        }
        EXPECT_GT(killed, 0);
    }
}

}  // namespace
}  // namespace morvek
