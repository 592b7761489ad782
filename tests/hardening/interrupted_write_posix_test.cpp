// The interrupted saves only POSIX can arrange: a small device that fills up, a folder that a user
// bound by permissions may not write, and a process killed while it saves. The old file stays
// whole (or, for the killed process, is the old or the new one).
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/path.h"
#include "interrupted_save.h"
#include "temp_dir.h"
#include "unprivileged.h"
#include "write_faults.h"

namespace morvek {
namespace {

using test::ExpectFailedSave;
using test::InjectedFault;
using test::kTargets;
using test::Label;
using test::Listing;
using test::Permissions;
using test::ReadAll;
using test::Save;
using test::TempDir;
using test::WriteFault;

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
    for (const auto target : kTargets) {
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

// The old file's bytes, permissions and folder after a failed save, and the error naming it.
void ExpectFailedSaveInPlace(const Save& save, const std::string& outcome,
                             const std::vector<std::string>& listing) {
    EXPECT_NE(outcome.find(save.file), std::string::npos) << outcome;
    EXPECT_EQ(ReadAll(save.file), save.old);
    EXPECT_EQ(Permissions(save.file), save.permissions);
    EXPECT_EQ(Listing(ExtractFilePath(save.file)), listing);
}

TEST(InterruptedWrite, InAFolderTheUserMayNotWriteAFailingSystemCallLeavesTheOldFileWhole) {
    const test::UnprivilegedUser user;
    if (!user.Unavailable().empty()) {
        GTEST_SKIP() << user.Unavailable();
    }
    for (const auto target : kTargets) {
        for (const auto& fault : test::kInPlaceFaults) {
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
            EXPECT_EQ(Permissions(save.file), save.permissions);
            EXPECT_EQ(Listing(folder), listing);
        }
    }
}

TEST(InterruptedWrite, InPlaceAFullDeviceLeavesTheOldFileWhole) {
    const test::UnprivilegedUser user;
    if (!user.Unavailable().empty()) {
        GTEST_SKIP() << user.Unavailable();
    }
    for (const auto target : kTargets) {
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
    for (const auto target : kTargets) {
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
