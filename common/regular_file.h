#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Which file an open file is, as fstat gave it: the same identity means the
// same bytes, unless the file was written without its time changing.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;  // 0 on Windows, where the size and time tell
    int64_t size = 0;
    int64_t modifiedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// A file opened for reading only when it is a regular file. The open does not
// block (a FIFO or a device named like an issue would otherwise hang the caller
// before anything is shown), and the type and size come from fstat on the open
// descriptor, so a name swapped between a check and the open cannot slip
// through. Directories, FIFOs, sockets and devices are refused.
class RegularFile {
  public:
    explicit RegularFile(const std::string& path);

    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    RegularFile(RegularFile&&) = default;
    RegularFile& operator=(RegularFile&&) = default;

    explicit operator bool() const { return file_ != nullptr; }
    // The open stream, positioned at the start; null when the open was refused.
    std::FILE* get() const { return file_.get(); }
    // The size fstat gave, 0 when refused.
    int64_t size() const { return size_; }
    const FileIdentity& identity() const { return identity_; }
    // Why it was refused: the system's errno, or EISDIR / EINVAL for an entry
    // that opened but is a directory / not a regular file. 0 when open.
    int error() const { return error_; }

    // Reads `count` bytes at `offset` into `out`; false unless all of them arrive.
    bool readAt(int64_t offset, uint8_t* out, int64_t count) const;

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    int64_t size_ = 0;
    int error_ = 0;
    FileIdentity identity_;
};

// The whole of the file at `path` when it is a regular file of at most
// `maxBytes`, judged by fstat's size before anything is read; nothing otherwise.
std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, int64_t maxBytes);
