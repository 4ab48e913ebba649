#include "tools/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

Result<InputFile> InputFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Error{std::strerror(errno)};
    InputFile file(fd, 0);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Error{std::strerror(errno)};
    if (S_ISDIR(info.st_mode)) return Error{std::strerror(EISDIR)};
    if (!S_ISREG(info.st_mode)) return Error{"not a regular file"};
    // A regular file never blocks; clearing the flag keeps libraries that
    // take the descriptor from seeing EAGAIN where they do not expect it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.size_ = static_cast<uint64_t>(info.st_size);
    return file;
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

int InputFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

Status InputFile::readInto(std::span<uint8_t> into) {
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t n =
            ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error{std::strerror(errno)};
        if (n == 0) return Error{"shorter than its size: changed while read"};
        done += static_cast<size_t>(n);
    }
    return {};
}

Result<Bytes> InputFile::readAll(uint64_t limit) {
    if (size_ > limit) return Error{std::strerror(EFBIG)};
    Bytes bytes(static_cast<size_t>(size_));
    const Status read = readInto(bytes);
    if (!read) return Error{read.error()};
    return bytes;
}

Result<Bytes> readFile(const std::filesystem::path& path, uint64_t limit) {
    Result<InputFile> file = InputFile::open(path);
    if (!file) return Error{file.error()};
    return file->readAll(limit);
}

Result<std::filesystem::path> pathInside(const std::filesystem::path& folder,
                                         const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path relative(name);
    if (name.empty()) return Error{"names no file"};
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return Error{"an absolute path; a manifest names files inside its folder only"};
    }
    const std::string outside =
        "leads outside the folder; a manifest names files inside its folder only";
    // Said even when the file outside does not exist.
    const fs::path normal = relative.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") return Error{outside};
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return Error{ec.message()};
    // Every link on the way is followed, so a link inside that points out is
    // caught as surely as a "..".
    const fs::path resolved = fs::canonical(folder / relative, ec);
    if (ec) return Error{ec.message()};
    const fs::path inside = resolved.lexically_relative(root);
    if (inside.empty() || *inside.begin() == ".." || inside == ".") {
        return Error{outside};
    }
    return folder / relative;
}

namespace {

// Closes the descriptor and removes the temporary file unless it was renamed.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        const std::filesystem::path folder =
            target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        std::string name(1, '.');
        name += target.filename().string();
        name += ".XXXXXX";
        name_ = (folder / name).string();
        // mkstemp creates the file with O_CREAT | O_EXCL: never someone else's file.
        fd_ = mkstemp(name_.data());
        exists_ = fd_ >= 0;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (exists_ && !renamed_) std::remove(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_ >= 0; }

    bool write(std::span<const uint8_t> bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool renameTo(const std::filesystem::path& target) {
        // mkstemp makes the file 0600; the target gets the usual mode.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!closed) return false;
        renamed_ = std::rename(name_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

  private:
    std::string name_;
    int fd_ = -1;
    bool exists_ = false;
    bool renamed_ = false;
};

}  // namespace

Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    errno = 0;
    TemporaryFile file(path);
    // errno still holds the failed step's reason: nothing has run since.
    if (!file.created() || !file.write(bytes) || !file.renameTo(path)) {
        return Error{std::strerror(errno != 0 ? errno : EIO)};
    }
    return {};
}
