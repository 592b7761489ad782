// A save that fails part way leaves the old file whole for the three files Morvek replaces: a
// composed script, a source script that "Add to source script" rewrites, and Morvek.ini. The action
// reports the file error and leaves no stray file behind. That holds as well where no file may be
// made beside the old one and the file is written in place, for every failure but a write error
// part way through its bytes. The faults are injected between the save and the system
// (write_faults.h), so they meet the same algorithm on every system; what only POSIX can arrange
// (a full device, a user bound by permissions, a killed process) is in
// interrupted_write_posix_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "interrupted_save.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "write_faults.h"

namespace morvek {
namespace {

using test::ExpectFailedSave;
using test::InjectedFault;
using test::kTargets;
using test::Label;
using test::Listing;
using test::LockedFolder;
using test::Permissions;
using test::ReadAll;
using test::Save;
using test::TempDir;
using test::WriteFault;

TEST(InterruptedWrite, AFailingSystemCallLeavesTheOldFileWholeAndRaisesTheFileError) {
    const test::NamedFault faults[] = {
        {"no space after 0 bytes", WriteFault::WriteFailsPartWay, 0},
        {"no space after 4096 bytes", WriteFault::WriteFailsPartWay, 4096},
        {"the flush fails", WriteFault::FlushFails, 0},
        {"the close fails", WriteFault::CloseFails, 0},
        {"the replace fails", WriteFault::ReplaceFails, 0},
    };
    for (const auto target : kTargets) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(Label(target)) + ": " + fault.label);
            TempDir tmp;
            Save save(target, tmp.Path(), 100000);
            {
                InjectedFault injected(fault.fault, fault.bytes);
                ExpectFailedSave(save, tmp.Path());
                EXPECT_TRUE(injected.Hit());
            }
            // Without the fault the same save goes through and keeps the file's permissions.
            save.Run();
            EXPECT_NE(ReadAll(save.file), save.old);
            EXPECT_EQ(Permissions(save.file), save.permissions);
        }
    }
}

TEST(InterruptedWrite, InPlaceAFailingSystemCallLeavesTheOldFileWholeAndRaisesTheFileError) {
    for (const auto target : kTargets) {
        for (const auto& fault : test::kInPlaceFaults) {
            SCOPED_TRACE(std::string(Label(target)) + ": " + fault.label);
            TempDir tmp;
            Save save(target, tmp.Path(), 100000);
            const LockedFolder locked;
            {
                InjectedFault injected(fault.fault);
                ExpectFailedSave(save, tmp.Path());
                EXPECT_TRUE(injected.Hit());
            }
            // Without the fault the same save goes through, in place.
            const auto listing = Listing(tmp.Path());
            save.Run();
            EXPECT_NE(ReadAll(save.file), save.old);
            EXPECT_EQ(Permissions(save.file), save.permissions);
            EXPECT_EQ(Listing(tmp.Path()), listing);
            EXPECT_TRUE(locked.Hit());
        }
    }
}

TEST(InterruptedWrite, InPlaceOnlyARegularFileIsWritten) {
    TempDir tmp;
    // A named pipe without a reader or writer: an open or a read of it would wait forever.
    const test::WriterlessPipe pipe(tmp.Path());
    const LockedFolder locked;
    try {
        WriteFileSafely(pipe.Path(), "new");
        ADD_FAILURE() << "wrote into " << pipe.Path();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(pipe.Path()), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace morvek
