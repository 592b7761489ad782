#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/fd_posix.h"
#include "base/files.h"
#include "base/path.h"

namespace morvek {

namespace {

const char* const kCannotCreate = "Datei kann nicht erstellt werden:";

// Short and fixed, so that the temporary name fits wherever the target's own name does.
const char* const kTemporaryName = ".morvek-XXXXXX";

bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// The file a link finally points to, so that replacing it keeps the link.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (length < 0 || static_cast<size_t>(length) >= buffer.size()) {
            return current;
        }
        std::string target(buffer.data(), static_cast<size_t>(length));
        current =
            (!target.empty() && target[0] == '/') ? target : ExtractFilePath(current) + target;
    }
    return current;
}

// Collects small pieces into blocks and writes them; a large piece goes out as it is. After the
// first failed write it only remembers the error.
class BlockWriter {
  public:
    explicit BlockWriter(int fd) : fd_(fd) { block_.reserve(kBlockSize); }

    void Put(std::string_view piece) {
        if (error_ != 0) {
            return;
        }
        if (block_.size() + piece.size() <= kBlockSize) {
            block_.append(piece);
            return;
        }
        Flush();
        if (piece.size() < kBlockSize) {
            block_.append(piece);
        } else if (error_ == 0 && !WriteAll(fd_, piece)) {
            error_ = errno;
        }
    }

    // 0, or the errno of the first failed write.
    int Finish() {
        Flush();
        return error_;
    }

  private:
    static constexpr size_t kBlockSize = 1 << 16;

    void Flush() {
        if (error_ == 0 && !block_.empty() && !WriteAll(fd_, block_)) {
            error_ = errno;
        }
        block_.clear();
    }

    int fd_;
    int error_ = 0;
    std::string block_;
};

// Reads what is left from `fd`; nothing when it cannot be read.
std::optional<std::string> ReadRest(int fd) {
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
}

// Writes `content` over the file from its start, cuts it there and flushes it to the device: 0, or
// the errno of the first step that failed.
int Overwrite(int fd, std::string_view content) {
    if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, content) ||
        ::ftruncate(fd, static_cast<off_t>(content.size())) != 0 || ::fsync(fd) != 0) {
        return errno;
    }
    return 0;
}

// The fallback where no file may be made beside the target but the target may be written: its own
// bytes are overwritten, which keeps its permissions, owner and links. The content is made whole
// first and room for it is reserved before the first old byte changes, so a failing producer or a
// full device leave the old file as it was. A failure after that puts the old bytes back where the
// file could be read; only when that fails as well is the file left damaged.
void WriteInPlace(const std::string& path, const std::string& target,
                  const std::function<void(const ByteSink&)>& produce) {
    std::string content;
    produce([&content](std::string_view piece) { content.append(piece); });

    int raw = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (raw < 0 && errno == EACCES) {
        raw = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    }
    Fd fd(raw);
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        throw FileError(kCannotCreate, path, errno);
    }
    const std::optional<std::string> old = ReadRest(fd.get());
    const auto size = static_cast<off_t>(content.size());
    if (size > st.st_size && ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        throw FileError(kCannotCreate, path, errno);
    }

    int failure = Overwrite(fd.get(), content);
    if (failure == 0 && ::close(fd.release()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        if (old && fd.get() >= 0) {
            Overwrite(fd.get(), *old);
        } else if (old) {
            const Fd again(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
            if (again.get() >= 0) {
                Overwrite(again.get(), *old);
            }
        }
        throw FileError(kCannotCreate, path, failure);
    }
}

}  // namespace

void WriteFileSafely(const std::string& path, std::string_view content) {
    WriteFileSafely(path, [content](const ByteSink& sink) { sink(content); });
}

void WriteFileSafely(const std::string& path, const std::function<void(const ByteSink&)>& produce) {
    if (path.empty()) {
        throw FileError(kCannotCreate, path, ENOENT);
    }
    const std::string target = ResolveLinks(path);
    mode_t mode = 0666;
    bool existed = false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            throw FileError(kCannotCreate, path, EISDIR);
        }
        // A read-only file stays read-only, also for a user who could override its permissions.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            throw FileError(kCannotCreate, path, EACCES);
        }
        mode = st.st_mode & 07777;
        existed = true;
    } else if (errno != ENOENT) {
        throw FileError(kCannotCreate, path, errno);
    }

    std::string temp = ExtractFilePath(target) + kTemporaryName;
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        // A folder that may not be written, holding a file that may: the file is written in place.
        // Only a regular file: writing into a pipe or a device is no save.
        if (existed && S_ISREG(st.st_mode) && (error == EACCES || error == EPERM)) {
            WriteInPlace(path, target, produce);
            return;
        }
        throw FileError(kCannotCreate, path, error);
    }
    if (!existed) {
        // A new file gets the usual permissions for the user's umask, not mkstemp's 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    BlockWriter writer(fd.get());
    try {
        produce([&writer](std::string_view piece) { writer.Put(piece); });
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    int failure = writer.Finish();
    if (failure == 0 && ::fchmod(fd.get(), mode) != 0) {
        failure = errno;
    }
    if (failure == 0 && ::fsync(fd.get()) != 0) {
        failure = errno;
    }
    if (failure == 0 && ::close(fd.release()) != 0) {
        failure = errno;
    }
    if (failure == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(temp.c_str());
        throw FileError(kCannotCreate, path, failure);
    }
}

}  // namespace morvek
