/*
 * Opens a path and keeps the stream only once the open descriptor has proved to be a regular file.
 * The constructor opens, asks fstat, checks the type and wraps the descriptor in that order; a
 * failed step records its error and leaves the object empty. Later reads are bounded by the size
 * taken at the open, and the whole-file reader is built on them.
 */
#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using Stat = struct _stat64;
int statFd(int fd, Stat* st) { return _fstat64(fd, st); }
#else
using Stat = struct stat;
int statFd(int fd, Stat* st) { return fstat(fd, st); }
#endif

int openForReading(const char* path) {
#ifdef _WIN32
    // Windows has no FIFOs to block on; binary mode keeps the bytes as stored.
    return _open(path, _O_RDONLY | _O_BINARY);
#else
    // O_NOCTTY keeps a terminal opened by name from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor out of programs started by exec.
    return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
}

void closeFd(int fd) {
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
}

}  // namespace

RegularFile::RegularFile(const std::string& path) {
    const int fd = openForReading(path.c_str());
    if (fd < 0) {
        error_ = errno;
        return;
    }
    Stat st{};
    if (statFd(fd, &st) != 0) {
        // Saved before closeFd, which may overwrite errno.
        error_ = errno;
        closeFd(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        closeFd(fd);
        return;
    }
#ifndef _WIN32
    // Reads of a regular file never block; the flag only mattered for the open.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
#endif
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        error_ = errno;
        closeFd(fd);
        return;
    }
    // From here the stream owns the descriptor: fclose closes it, so closeFd must not be called on
    // it as well.
    file_.reset(file);
    size_ = static_cast<int64_t>(st.st_size);
    identity_.device = static_cast<uint64_t>(st.st_dev);
    identity_.inode = static_cast<uint64_t>(st.st_ino);
    identity_.size = size_;
#if defined(_WIN32)
    // Whole seconds only: two writes of equal size within one second give the same identity here.
    identity_.modifiedNs = static_cast<int64_t>(st.st_mtime) * 1000000000;
#elif defined(__APPLE__)
    identity_.modifiedNs =
        static_cast<int64_t>(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    identity_.modifiedNs =
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
}

bool RegularFile::readAt(int64_t offset, uint8_t* out, int64_t count) const {
    // Compared by subtraction, so that offset + count cannot overflow. With a size of 100, offset
    // 90 and count 20 fail because 20 > 10; a count of 0 at offset 100 passes.
    if (!file_ || offset < 0 || count < 0 || offset > size_ || count > size_ - offset) {
        return false;
    }
#ifdef _WIN32
    if (_fseeki64(file_.get(), offset, SEEK_SET) != 0) return false;
#else
    if (fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
#endif
    return std::fread(out, 1, static_cast<size_t>(count), file_.get()) ==
           static_cast<size_t>(count);
}

std::optional<std::vector<uint8_t>> readRegularFile(const std::string& path, int64_t maxBytes) {
    const RegularFile file(path);
    if (!file || file.size() > maxBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
    // A file that has shrunk since the open gives a short read, and so nothing rather than part of
    // it.
    if (!file.readAt(0, bytes.data(), file.size())) return std::nullopt;
    return bytes;
}
