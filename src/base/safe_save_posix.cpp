// The safe save's file operations on POSIX (safe_save_primitives.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/path.h"
#include "base/safe_save_primitives.h"

namespace morvek {

namespace {

// Short and fixed, so that the temporary name fits wherever the target's own name does.
const char* const kTemporaryName = ".morvek-XXXXXX";

int Descriptor(SaveFile file) {
    return static_cast<int>(file);
}

SystemError LastError() {
    return static_cast<SystemError>(errno);
}

// The file a link finally points to, so that replacing it keeps the link.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    // The limit ends a circle of links; the stat in SafeSaveInspect then reports the error for the
    // path returned here.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A missing file also ends the walk, so a link to nothing yields the name it points to,
        // and the save creates that file.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        // One byte more than the link's reported length shows whether the text was cut off: a full
        // buffer means it may have been. Some file systems report length 0, hence PATH_MAX.
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (length < 0 || static_cast<size_t>(length) >= buffer.size()) {
            return current;
        }
        std::string target(buffer.data(), static_cast<size_t>(length));
        // A relative link counts from the folder that holds it: "/a/link" pointing to "b/c"
        // becomes "/a/b/c".
        current =
            (!target.empty() && target[0] == '/') ? target : ExtractFilePath(current) + target;
    }
    return current;
}

}  // namespace

std::string SystemErrorText(SystemError error) {
    return std::strerror(static_cast<int>(error));
}

bool SaveDenied(SystemError error) {
    // In WriteFileSafely only these errors can lead to writing in place; others, such as a full
    // device, fail the save.
    return error == EACCES || error == EPERM;
}

extern "C" {

SystemError SafeSaveInspect(const std::string& path, SaveTarget& target) {
    if (path.empty()) {
        return ENOENT;
    }
    target.file = ResolveLinks(path);
    struct stat st {};
    if (::stat(target.file.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            return LastError();
        }
        // A new file gets the usual permissions for the user's umask, not mkstemp's 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a umask of 022 this gives 0644. exists and regular keep their false defaults, which
        // rules out the in-place fallback for a new file.
        target.kept = 0666 & ~mask;
        return 0;
    }
    if (S_ISDIR(st.st_mode)) {
        return EISDIR;
    }
    // A read-only file stays read-only, also for a user who could override its permissions.
    if ((st.st_mode & 0222) == 0 || ::access(target.file.c_str(), W_OK) != 0) {
        // WriteFileSafely fails at once on an error from here, so this EACCES does not start the
        // in-place fallback.
        return EACCES;
    }
    target.exists = true;
    target.regular = S_ISREG(st.st_mode);
    // The mask drops the file type and keeps the permission bits along with setuid, setgid and
    // sticky.
    target.kept = st.st_mode & 07777;
    return 0;
}

SystemError SafeSaveCreateTemporary(const std::string& folder, std::string& name, SaveFile& file) {
    // The folder arrives with its final separator from ExtractFilePath, so none is added. Using
    // the target's own folder matters because rename cannot move a file across file systems.
    name = folder + kTemporaryName;
    // mkostemp writes the chosen characters over the X's, so name then holds the real file name
    // that the later rename or removal needs.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return LastError();
    }
    file = fd;
    return 0;
}

SystemError SafeSaveOpenExisting(const SaveTarget& target, SaveFile& file) {
    // Not blocking, so that a pipe put in the file's place cannot hold the save; the check below
    // refuses it.
    int fd = ::open(target.file.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // A file with mode 0200 can be written but not read. The second open still lets it be saved,
    // but ReadWhole then returns nothing and no old bytes can be put back.
    if (fd < 0 && errno == EACCES) {
        fd = ::open(target.file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    }
    if (fd < 0) {
        return LastError();
    }
    struct stat st {};
    SystemError error = 0;
    if (::fstat(fd, &st) != 0) {
        error = LastError();
    } else if (!S_ISREG(st.st_mode)) {
        error = EACCES;
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = LastError();
    }
    // The descriptor passes to the caller only on success; here it is closed and `file` stays
    // unchanged.
    if (error != 0) {
        ::close(fd);
        return error;
    }
    file = fd;
    return 0;
}

SystemError SafeSaveRead(SaveFile file, std::uint64_t offset, char* data, size_t size,
                         size_t& got) {
    for (;;) {
        const ssize_t read = ::pread(Descriptor(file), data, size, static_cast<off_t>(offset));
        // Zero bytes is a success that marks the end of the file, and ReadWhole stops on it. Only
        // a call interrupted by a signal is repeated.
        if (read >= 0) {
            got = static_cast<size_t>(read);
            return 0;
        }
        if (errno != EINTR) {
            return LastError();
        }
    }
}

SystemError SafeSaveWrite(SaveFile file, std::uint64_t offset, const char* data, size_t size,
                          size_t& written) {
    for (;;) {
        const ssize_t wrote = ::pwrite(Descriptor(file), data, size, static_cast<off_t>(offset));
        if (wrote > 0) {
            written = static_cast<size_t>(wrote);
            return 0;
        }
        // WriteAll loops until its content is used up, so a success with no progress would keep it
        // going forever.
        if (wrote == 0) {
            return ENOSPC;
        }
        if (errno != EINTR) {
            return LastError();
        }
    }
}

SystemError SafeSaveReserve(SaveFile file, std::uint64_t size) {
    struct stat st {};
    if (::fstat(Descriptor(file), &st) != 0) {
        return LastError();
    }
    // Content no longer than the file needs no new room. FALLOC_FL_KEEP_SIZE reserves blocks
    // without moving the end of the file, so the old length still holds if the save stops here.
    if (size <= static_cast<std::uint64_t>(st.st_size) ||
        ::fallocate(Descriptor(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0 ||
        errno == EOPNOTSUPP || errno == ENOSYS) {
        return 0;
    }
    return LastError();
}

SystemError SafeSaveTruncate(SaveFile file, std::uint64_t size) {
    return ::ftruncate(Descriptor(file), static_cast<off_t>(size)) == 0 ? 0 : LastError();
}

// fchmod ignores the umask, which is why SafeSaveInspect has already applied it to the mode of a
// new file.
SystemError SafeSaveKeep(SaveFile file, const SaveTarget& target) {
    return ::fchmod(Descriptor(file), static_cast<mode_t>(target.kept)) == 0 ? 0 : LastError();
}

// The save calls this before the rename, so that the target's name does not pass to a file whose
// bytes have not yet been sent to the device.
SystemError SafeSaveFlush(SaveFile file) {
    return ::fsync(Descriptor(file)) == 0 ? 0 : LastError();
}

// An interrupted close is not retried: on Linux the descriptor is already released, and its number
// may belong to another file by then.
SystemError SafeSaveClose(SaveFile file) {
    return ::close(Descriptor(file)) == 0 ? 0 : LastError();
}

// rename swaps the name in one step, so another program opening it finds either the old file or
// the new one.
SystemError SafeSaveReplace(const std::string& temporary, const SaveTarget& target) {
    return ::rename(temporary.c_str(), target.file.c_str()) == 0 ? 0 : LastError();
}

void SafeSaveRemove(const std::string& temporary) {
    ::unlink(temporary.c_str());
}

}  // extern "C"

}  // namespace morvek
