/*
 * Reads and writes whole files for the tools and reports failures as error texts. InputFile owns
 * one descriptor from open until release or destruction; open accepts regular files only and
 * records the size that readAll later checks against the caller's limit. pathInside vets a file
 * name taken from a manifest before it is joined to its folder.
 */
#include "tools/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "common/file_writer.h"

Result<InputFile> InputFile::open(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, so that fstat below
    // gets the chance to refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Error{std::strerror(errno)};
    // From here the descriptor has an owner, so each early return below closes it.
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

// Hands the descriptor to the caller, who must close it; the -1 left behind keeps the destructor
// from closing it too.
int InputFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

Status InputFile::readInto(std::span<uint8_t> into) {
    size_t done = 0;
    while (done < into.size()) {
        // pread takes its own offset, so the descriptor's file position does not move. It may
        // deliver fewer bytes than asked, hence the loop.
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
    // The limit is inclusive, and it is tested before the buffer is allocated.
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
    // Normalising folds inner steps first: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b" and is refused.
    if (!normal.empty() && *normal.begin() == "..") return Error{outside};
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return Error{ec.message()};
    // Every link on the way is followed, so a link inside that points out is
    // caught as surely as a "..".
    const fs::path resolved = fs::canonical(folder / relative, ec);
    if (ec) return Error{ec.message()};
    const fs::path inside = resolved.lexically_relative(root);
    // "." means that the name resolves to the folder itself, which is not a file in it.
    if (inside.empty() || *inside.begin() == ".." || inside == ".") {
        return Error{outside};
    }
    return folder / relative;
}

Status writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    int reason = 0;
    if (!writeFileReplacing(path, bytes, &reason)) return Error{std::strerror(reason)};
    return {};
}
