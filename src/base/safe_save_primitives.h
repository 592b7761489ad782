#pragma once

// The few file operations the safe save (safe_save.cpp) is built from, one set per system
// (safe_save_posix.cpp, safe_save_win32.cpp). The algorithm, and every decision in it, is the one
// in safe_save.cpp; these only do what they are asked and report the system's own error.
//
// The operations that touch files have C names, so that a test program can stand between the
// algorithm and the system with the linker's --wrap and make any of them fail
// (tests/hardening/write_faults.h): what fails there is the algorithm both systems run.

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvek {

// The system's error number: errno on POSIX, a Windows error code on Windows; 0 for none.
using SystemError = unsigned long;

// An open file: a descriptor or a handle, as the system gives it.
using SaveFile = std::intptr_t;
inline constexpr SaveFile kNoSaveFile = -1;

// The file a save replaces, as it was found before anything was written.
struct SaveTarget {
    std::string file;        // the file itself: where links lead on POSIX, the name on Windows
    bool exists = false;     // there is a file to replace
    bool regular = false;    // a plain file on a disk, the only kind that may be written in place
    unsigned long kept = 0;  // what the new file takes over: the mode (POSIX), attributes (Windows)
};

// The system's text for `error`.
std::string SystemErrorText(SystemError error);

// Whether `error` says that no file may be made in the folder: then a file that may be written
// is written in place.
bool SaveDenied(SystemError error);

extern "C" {

// Finds what `path` names and refuses what may not be replaced: an empty name, a folder, a file
// that is read-only or may not be written, one that another program holds locked.
SystemError SafeSaveInspect(const std::string& path, SaveTarget& target);

// Makes a new, empty file with a short name in `folder` (empty: the current folder), open for
// writing; `name` is its full name.
SystemError SafeSaveCreateTemporary(const std::string& folder, std::string& name, SaveFile& file);

// Opens the existing target to write it in place, for reading too where it may be read. Anything
// but a regular file is refused with the error SaveDenied() knows.
SystemError SafeSaveOpenExisting(const SaveTarget& target, SaveFile& file);

// Reads up to `size` bytes from `offset`; `got` is 0 at the end of the file.
SystemError SafeSaveRead(SaveFile file, std::uint64_t offset, char* data, size_t size, size_t& got);

// Writes up to `size` bytes at `offset`; `written` is at least 1 when it succeeds.
SystemError SafeSaveWrite(SaveFile file, std::uint64_t offset, const char* data, size_t size,
                          size_t& written);

// Asks for room for a file of `size` bytes before its first byte changes, so that a full device
// says so while the file is still whole. 0 also where the file system reserves no room.
SystemError SafeSaveReserve(SaveFile file, std::uint64_t size);

// Ends the file after `size` bytes.
SystemError SafeSaveTruncate(SaveFile file, std::uint64_t size);

// Gives the new file what it keeps from the old one (SaveTarget::kept).
SystemError SafeSaveKeep(SaveFile file, const SaveTarget& target);

// Sends what was written to the device.
SystemError SafeSaveFlush(SaveFile file);

// Closes the file; it is closed also when a late error is reported.
SystemError SafeSaveClose(SaveFile file);

// Puts the closed file `temporary` in the target's place in one step.
SystemError SafeSaveReplace(const std::string& temporary, const SaveTarget& target);

// Deletes the temporary file of a save that failed.
void SafeSaveRemove(const std::string& temporary);

}  // extern "C"

}  // namespace morvek
