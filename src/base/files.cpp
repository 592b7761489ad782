/*
 * Reads files whole and replaces them by way of a temporary file, turning errno into a FileError.
 * A write resolves links to the real target, checks that it may be replaced, and streams the
 * content through a BlockWriter into a new file beside it. Once the mode is set, the data flushed
 * and the descriptor closed, a rename puts it in place; until then the old file is untouched.
 */
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "base/errors.h"
#include "base/path.h"

namespace morvek {

namespace {

const char* const kCannotCreate = "Datei kann nicht erstellt werden:";
const char* const kCannotOpen = "Datei kann nicht geöffnet werden:";

// Closes the descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// write() may take fewer bytes than asked, so the rest is offered again: of 10 bytes with 4
// written, 6 are left. On false, errno still holds the reason, which BlockWriter reads at once.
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
    // The limit ends a ring of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // lstat looks at the link itself. A missing name ends the walk too, so a dangling link
        // yields the path where its target is to be created.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        // One byte more than the link's length: a buffer filled to the end means the text may be
        // cut off, and is not used.
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (length < 0 || static_cast<size_t>(length) >= buffer.size()) {
            return current;
        }
        std::string target(buffer.data(), static_cast<size_t>(length));
        // A relative target counts from the link's own folder: /a/link pointing to b.txt gives
        // /a/b.txt.
        current =
            (!target.empty() && target[0] == '/') ? target : ExtractFilePath(current) + target;
    }
    return current;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadFileBytes(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw FileError(kCannotOpen, path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        throw FileError(kCannotOpen, path, EISDIR);
    }
    std::string content;
    // The size only spares reallocations; the loop reads until read() gives 0, so a file that
    // reports size 0 is still read to its end.
    if (st.st_size > 0) {
        content.reserve(static_cast<size_t>(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(kCannotOpen, path, errno);
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

namespace {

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
        // What is held goes out first, which keeps the bytes in order: with 40000 bytes held, a
        // piece of 30000 would pass 65536, so the 40000 are written and the 30000 begin the next
        // block.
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
        // The rename brings in a new file, so the old permission bits have to be carried over.
        mode = st.st_mode & 07777;
        existed = true;
    } else if (errno != ENOENT) {
        throw FileError(kCannotCreate, path, errno);
    }

    // The same folder keeps the rename within one file system. For /a/film.avs the pattern is
    // /a/.film.avs.XXXXXX, and mkostemp writes the chosen name over the X's in `temp`.
    std::string temp = ExtractFilePath(target) + "." + ExtractFileName(target) + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        throw FileError(kCannotCreate, path, errno);
    }
    if (!existed) {
        // A new file gets the usual permissions for the user's umask, not mkstemp's 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a umask of 022, 0666 becomes 0644.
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
    // Flushed before the rename, or a crash could leave the name pointing to data that never
    // reached the disk.
    if (failure == 0 && ::fsync(fd.get()) != 0) {
        failure = errno;
    }
    // close() can report a late write error, so its result counts; release() keeps the destructor
    // from closing the number again.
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

bool DeleteFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::string ExecutableFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return "./";
    }
    return ExtractFilePath(std::string(buffer.data(), static_cast<size_t>(length)));
}

}  // namespace morvek
