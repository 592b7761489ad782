// The safe save, one algorithm for every system over the operations of safe_save_primitives.h.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/files.h"
#include "base/path.h"
#include "base/safe_save_primitives.h"

namespace morvek {

namespace {

const char* const kCannotCreate = "Datei kann nicht erstellt werden:";

[[noreturn]] void Fail(const std::string& path, SystemError error) {
    throw FileError(kCannotCreate, path, SystemErrorText(error));
}

// An open file that is closed when it goes out of scope.
class OpenFile {
  public:
    explicit OpenFile(SaveFile file) : file_(file) {}
    ~OpenFile() { Close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    SaveFile get() const { return file_; }
    bool open() const { return file_ != kNoSaveFile; }
    // Closes it now: 0, or the error the system reported (a late write error, for one).
    SystemError Close() {
        const SaveFile file = file_;
        file_ = kNoSaveFile;
        return file == kNoSaveFile ? 0 : SafeSaveClose(file);
    }

  private:
    SaveFile file_;
};

SystemError WriteAll(SaveFile file, std::uint64_t offset, std::string_view content) {
    while (!content.empty()) {
        size_t written = 0;
        if (const SystemError error =
                SafeSaveWrite(file, offset, content.data(), content.size(), written)) {
            return error;
        }
        offset += written;
        content.remove_prefix(written);
    }
    return 0;
}

// Collects small pieces into blocks and writes them one after the other; a large piece goes out as
// it is. After the first failed write it only remembers the error.
class BlockWriter {
  public:
    explicit BlockWriter(SaveFile file) : file_(file) { block_.reserve(kBlockSize); }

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
        } else {
            Write(piece);
        }
    }

    // 0, or the error of the first failed write.
    SystemError Finish() {
        Flush();
        return error_;
    }

  private:
    static constexpr size_t kBlockSize = 1 << 16;

    void Flush() {
        if (!block_.empty()) {
            Write(block_);
        }
        block_.clear();
    }

    void Write(std::string_view bytes) {
        if (error_ == 0) {
            error_ = WriteAll(file_, offset_, bytes);
            offset_ += bytes.size();
        }
    }

    SaveFile file_;
    std::uint64_t offset_ = 0;
    SystemError error_ = 0;
    std::string block_;
};

// The whole file; nothing when it cannot be read (it may have been opened for writing only).
std::optional<std::string> ReadWhole(SaveFile file) {
    std::string content;
    char buffer[65536];
    for (;;) {
        size_t got = 0;
        if (SafeSaveRead(file, content.size(), buffer, sizeof buffer, got) != 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, got);
    }
}

// Writes `content` over the file from its start, ends the file there and flushes it to the
// device: 0, or the error of the first step that failed.
SystemError Overwrite(SaveFile file, std::string_view content) {
    SystemError error = WriteAll(file, 0, content);
    if (error == 0) {
        error = SafeSaveTruncate(file, content.size());
    }
    if (error == 0) {
        error = SafeSaveFlush(file);
    }
    return error;
}

// The fallback where no file may be made beside the target but the target may be written: its own
// bytes are overwritten, which keeps what the system keeps with the file (permissions, owner,
// attributes, security, links). The content is made whole first and room for it is reserved before
// the first old byte changes, so a failing producer or a full device leave the old file as it was.
// A failure after that puts the old bytes back where the file could be read, through a new open
// when the failure came as it was closed; only when that fails as well is the file left damaged.
void WriteInPlace(const std::string& path, const SaveTarget& target,
                  const std::function<void(const ByteSink&)>& produce) {
    std::string content;
    produce([&content](std::string_view piece) { content.append(piece); });

    SaveFile raw = kNoSaveFile;
    if (const SystemError error = SafeSaveOpenExisting(target, raw)) {
        Fail(path, error);
    }
    OpenFile file(raw);
    const std::optional<std::string> old = ReadWhole(file.get());
    if (const SystemError error = SafeSaveReserve(file.get(), content.size())) {
        Fail(path, error);
    }

    SystemError failure = Overwrite(file.get(), content);
    if (failure == 0) {
        failure = file.Close();
    }
    if (failure == 0) {
        return;
    }
    if (old && !file.open()) {
        SaveFile again = kNoSaveFile;
        if (SafeSaveOpenExisting(target, again) == 0) {
            OpenFile reopened(again);
            Overwrite(reopened.get(), *old);
        }
    } else if (old) {
        Overwrite(file.get(), *old);
    }
    Fail(path, failure);
}

}  // namespace

void WriteFileSafely(const std::string& path, std::string_view content) {
    WriteFileSafely(path, [content](const ByteSink& sink) { sink(content); });
}

void WriteFileSafely(const std::string& path, const std::function<void(const ByteSink&)>& produce) {
    SaveTarget target;
    if (const SystemError error = SafeSaveInspect(path, target)) {
        Fail(path, error);
    }
    std::string temporary;
    SaveFile raw = kNoSaveFile;
    if (const SystemError error =
            SafeSaveCreateTemporary(ExtractFilePath(target.file), temporary, raw)) {
        // A folder that may not be written, holding a file that may: the file is written in place.
        // Only a regular file: writing into a pipe or a device is no save.
        if (target.exists && target.regular && SaveDenied(error)) {
            WriteInPlace(path, target, produce);
            return;
        }
        Fail(path, error);
    }

    OpenFile file(raw);
    BlockWriter writer(file.get());
    try {
        produce([&writer](std::string_view piece) { writer.Put(piece); });
    } catch (...) {
        file.Close();
        SafeSaveRemove(temporary);
        throw;
    }
    SystemError failure = writer.Finish();
    if (failure == 0) {
        failure = SafeSaveKeep(file.get(), target);
    }
    if (failure == 0) {
        failure = SafeSaveFlush(file.get());
    }
    if (failure == 0) {
        failure = file.Close();
    }
    if (failure == 0) {
        failure = SafeSaveReplace(temporary, target);
    }
    if (failure != 0) {
        file.Close();
        SafeSaveRemove(temporary);
        Fail(path, failure);
    }
}

}  // namespace morvek
