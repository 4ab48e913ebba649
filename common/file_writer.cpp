#include "common/file_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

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
        // mkstemp makes the file 0600; the target gets the usual mode. In the
        // browser build umask is a stub answering 0777, which would leave the
        // file unreadable; 0600 suits its in-memory files.
#ifndef __EMSCRIPTEN__
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
#endif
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

bool writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        int* reason) {
    errno = 0;
    int failure = 0;
    {
        TemporaryFile file(path);
        if (file.created() && file.write(bytes) && file.renameTo(path)) return true;
        // Taken before the temporary file's removal can change it.
        failure = errno != 0 ? errno : EIO;
    }
    if (reason != nullptr) *reason = failure;
    return false;
}
